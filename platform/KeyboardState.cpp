#include "KeyboardState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, Bool, Status, KeyPress...) clash with Qt's names: the
// X headers come last and stay inside this file.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Display *x11Display()
{
    if (qGuiApp) {
        // The offscreen platform may answer as an X11 application too, with no display.
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->display())
            return x11->display();
    }
    // Not on the xcb platform (tests run offscreen): talk to the X server of
    // the session ourselves when there is one.
    static Display *own = [] {
        return qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
    }();
    return own;
}

QByteArray rulesNames(Display *display)
{
    const Atom atom = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (atom == 0)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    QByteArray result;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 8)
        result = QByteArray(reinterpret_cast<const char *>(data), int(items));
    if (data)
        XFree(data);
    return result;
}

} // namespace

QStringList LayoutsFromRulesNames(const QByteArray &property)
{
    const QList<QByteArray> fields = property.split('\0');
    if (fields.size() < 3)
        return {};
    QStringList layouts;
    for (const QByteArray &name : fields[2].split(','))
        layouts << QString::fromLatin1(name.trimmed());
    return layouts;
}

QString KeyboardLayoutTag(const QString &xkbLayout)
{
    const QString name = xkbLayout.trimmed().toLower();
    if (name == QLatin1String("us") || name.startsWith(QLatin1String("us(")))
        return QStringLiteral("EN");
    if (name == QLatin1String("ru") || name.startsWith(QLatin1String("ru(")))
        return QStringLiteral("RU");
    return {};
}

KeyboardStateInfo ReadKeyboardState()
{
    KeyboardStateInfo info;
    Display *display = x11Display();
    if (!display)
        return info;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return info;
    info.capsKnown = true;
    info.capsLock = (state.locked_mods & LockMask) != 0;
    const QStringList layouts = LayoutsFromRulesNames(rulesNames(display));
    if (state.group < layouts.size()) {
        info.layoutKnown = true;
        info.layout = layouts[state.group];
    }
    return info;
}
