#pragma once

class QWindow;

// Shows or hides a top-level window's button in the desktop's task bar (the
// window manager's "skip taskbar" state; Qt has no call for it). A window not
// on the screen gets the state for its next showing; one on the screen (also
// minimized) asks the window manager. Nothing happens outside X11.
void SetTaskbarButtonVisible(QWindow *window, bool visible);
