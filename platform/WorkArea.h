#pragma once
#include <QRect>

class QScreen;

namespace platform {

// The part of a screen that panels leave free, in global pixels: under X11 the
// window manager's _NET_WORKAREA (a tray host's panel along the bottom raises
// its bottom edge), cut to the screen. Without a window manager, or offscreen,
// the whole screen. Null screen: the primary one.
QRect WorkArea(const QScreen *screen = nullptr);

// The line pop-ups stand on: the top of a panel along the bottom of the
// screen, else the screen's bottom edge (one past its last row).
int BottomBaseLine(const QRect &screen, const QRect &workArea);

} // namespace platform
