/*
 * Gives the program a monotonic millisecond clock and two ways to learn when the user last gave
 * input, both on that clock. CreateSystemIdleSource first tries the X server's screensaver
 * extension, which reports an idle duration that lastInputMs turns into a timestamp by subtracting
 * it from the clock's now. Without an X display or the extension, an application-wide event filter
 * stamps the time of each input event the program itself receives.
 */
#include "IdleTime.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
// Xlib's event names clash with Qt's event types below.
#undef KeyPress
#undef KeyRelease

qint64 SteadyClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

IMonotonicClock &SystemMonotonicClock()
{
    static SteadyClock clock;
    return clock;
}

// ---- X11 ----

std::unique_ptr<X11IdleSource> X11IdleSource::open(IMonotonicClock &clock)
{
    // Without DISPLAY no connection to an X server is attempted.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        // Closed here because no source object will own this connection.
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11IdleSource>(new X11IdleSource(display, clock));
}

X11IdleSource::X11IdleSource(void *display, IMonotonicClock &clock)
    : m_display(display), m_clock(clock)
{
}

X11IdleSource::~X11IdleSource()
{
    // The source owns the connection that open made.
    XCloseDisplay(static_cast<Display *>(m_display));
}

qint64 X11IdleSource::lastInputMs()
{
    auto *display = static_cast<Display *>(m_display);
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return -1;
    qint64 result = -1;
    // info->idle is the time since the last input in milliseconds: at a clock reading of 100000
    // and an idle of 2500 the result is 97500. A failed query leaves -1.
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        result = m_clock.nowMs() - qint64(info->idle);
    XFree(info);
    return result;
}

// ---- input filter ----

InputEventIdleSource::InputEventIdleSource(IMonotonicClock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_lastInput(clock.nowMs())
{
    // With no application object no filter is installed, and lastInputMs keeps reporting the
    // creation time.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool InputEventIdleSource::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        noteInput();
        break;
    default:
        break;
    }
    // The filter only watches: the base class does not consume the event, so it still reaches its
    // target.
    return QObject::eventFilter(watched, event);
}

std::unique_ptr<IIdleSource> CreateSystemIdleSource(IMonotonicClock &clock)
{
    if (auto x11 = X11IdleSource::open(clock))
        return x11;
    return std::make_unique<InputEventIdleSource>(clock);
}
