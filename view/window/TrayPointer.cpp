/*
 * Follows the pointer over the system tray icon's window by filtering every event of the
 * application. Entering, leaving, pressing and releasing become calls to optional callbacks, and
 * unset callbacks are skipped. The pop-up timer starts on entry and stops on the other three. The
 * colour depth is checked on leaving. drawState gets 1 on leaving, 2 on entering or release, and 3
 * on a left press.
 */
#include "view/window/TrayPointer.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <cstring>

TTrayPointer::TTrayPointer(QObject *parent) : QObject(parent)
{
    // The icon's window is made when the icon is first shown, and again when
    // the tray comes back: watched wherever it appears.
    if (qApp)
        qApp->installEventFilter(this);
}

TTrayPointer::~TTrayPointer()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TTrayPointer::IsTrayIconWindow(const QObject *o)
{
    // Either the class name or the object name is enough to match; a null or non-widget object
    // never matches.
    static const char kName[] = "QSystemTrayIconSys";
    return o && o->isWidgetType() &&
           (std::strcmp(o->metaObject()->className(), kName) == 0 || o->objectName() == QLatin1String(kName));
}

void TTrayPointer::MouseEnter()
{
    if (startPopupTimer)
        startPopupTimer();
    if (drawState)
        drawState(2);
}

void TTrayPointer::MouseExit()
{
    if (stopPopupTimer)
        stopPopupTimer();
    if (checkColourDepth)
        checkColourDepth();
    if (drawState)
        drawState(1);
}

void TTrayPointer::MouseDown(Qt::MouseButton button)
{
    if (stopPopupTimer)
        stopPopupTimer();
    // Any button stops the timer, but only the left button draws state 3.
    if (button == Qt::LeftButton && drawState)
        drawState(3);
}

void TTrayPointer::MouseUp(Qt::MouseButton)
{
    if (stopPopupTimer)
        stopPopupTimer();
    if (drawState)
        drawState(2);
}

bool TTrayPointer::eventFilter(QObject *watched, QEvent *event)
{
    // The cheap type test comes first because the filter sees every event of the application, and
    // only these four types need the name check.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    if (!IsTrayIconWindow(watched))
        return false;
    switch (event->type()) {
    case QEvent::Enter: MouseEnter(); break;
    case QEvent::Leave: MouseExit(); break;
    case QEvent::MouseButtonPress: MouseDown(static_cast<QMouseEvent *>(event)->button()); break;
    case QEvent::MouseButtonRelease: MouseUp(static_cast<QMouseEvent *>(event)->button()); break;
    default: break;
    }
    return false; // the icon's own handling (its menu, its activation) goes on
}
