#include "platform/TaskbarButton.h"

#include <QGuiApplication>
#include <QWindow>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <vector>

void SetTaskbarButtonVisible(QWindow *window, bool visible)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display || !window)
        return;
    const ::Window id = ::Window(window->winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skip = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    if (window->isVisible()) {
        // A managed window: the window manager owns the state and changes it
        // on request (remove 0, add 1; source 1: an application).
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = id;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = visible ? 0 : 1;
        e.xclient.data.l[1] = long(skip);
        e.xclient.data.l[3] = 1;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        // A window not yet mapped: the property the window manager reads when
        // it maps it. Qt adds its own states to it then and keeps the others.
        std::vector<Atom> atoms;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success && data) {
            if (type == XA_ATOM && format == 32)
                atoms.assign(reinterpret_cast<Atom *>(data), reinterpret_cast<Atom *>(data) + count);
            XFree(data);
        }
        atoms.erase(std::remove(atoms.begin(), atoms.end(), skip), atoms.end());
        if (!visible)
            atoms.push_back(skip);
        XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(atoms.data()), int(atoms.size()));
    }
    XFlush(display);
}
