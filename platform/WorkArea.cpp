#include "platform/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

// Qt's xcb platform reads _NET_WORKAREA from the root window and follows its
// changes, so the available geometry is the window manager's work area.
QRect WorkArea(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 1024, 768);
    const QRect area = screen->availableGeometry() & screen->geometry();
    return area.isEmpty() ? screen->geometry() : area;
}

int BottomBaseLine(const QRect &screen, const QRect &workArea)
{
    // A panel at the top or a side leaves the bottom edge where it is.
    const int bottom = screen.bottom() + 1;
    const int areaBottom = workArea.bottom() + 1;
    return workArea.isEmpty() || areaBottom > bottom ? bottom : areaBottom;
}

} // namespace platform
