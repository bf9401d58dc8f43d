// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_windows.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace xwindows {

bool mapped_window_titled(GdkDisplay* display, const std::string& title) {
  Display* x = gdk_x11_display_get_xdisplay(display);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n)) return false;
  bool found = false;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(x, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    XTextProperty prop;
    if (XGetWMName(x, children[i], &prop) && prop.value) {
      found = title == reinterpret_cast<const char*>(prop.value);
      XFree(prop.value);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace xwindows
