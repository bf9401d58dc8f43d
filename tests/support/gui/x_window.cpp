// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_window.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace xwindow {

void send_delete(GdkWindow* window) {
  Display* x = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
  const Window w = gdk_x11_window_get_xid(window);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &ev);
  XFlush(x);
}

}  // namespace xwindow
