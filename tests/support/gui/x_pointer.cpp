// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_pointer.hpp"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace xpointer {

// Injects pointer and key events and sets the input focus through GDK's own X connection, flushing
// after each call because Xlib buffers requests.
void move_to(GdkDisplay* display, int root_x, int root_y) {
  Display* x = gdk_x11_display_get_xdisplay(display);
  // Screen -1 means the screen the pointer is on.
  XTestFakeMotionEvent(x, -1, root_x, root_y, CurrentTime);
  XFlush(x);
}

void button(GdkDisplay* display, unsigned b, bool press) {
  Display* x = gdk_x11_display_get_xdisplay(display);
  XTestFakeButtonEvent(x, b, press ? True : False, CurrentTime);
  XFlush(x);
}

void key(GdkDisplay* display, unsigned long keysym) {
  Display* x = gdk_x11_display_get_xdisplay(display);
  // The keycode names a physical key without Shift, so a shifted symbol types the key's plain one.
  const KeyCode code = XKeysymToKeycode(x, keysym);
  XTestFakeKeyEvent(x, code, True, CurrentTime);
  XTestFakeKeyEvent(x, code, False, CurrentTime);
  XFlush(x);
}

void focus(GdkWindow* window) {
  Display* x = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
  // RevertToParent hands the focus to the parent should this window stop being viewable.
  XSetInputFocus(x, gdk_x11_window_get_xid(window), RevertToParent, CurrentTime);
  XFlush(x);
}

}  // namespace xpointer
