// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_windows.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace xwindows {

namespace {

// The first viewable top-level window with the title, 0 for none.
Window titled(Display* x, const std::string& title) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  // Asks for the root's direct children only, so a window nested inside another is not found by
  // its title.
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes attrs;
    // A window that cannot be queried or is not viewable is passed over, and the search goes on.
    if (!XGetWindowAttributes(x, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    XTextProperty prop;
    if (XGetWMName(x, children[i], &prop) && prop.value) {
      // The whole title must match byte for byte; a partial title finds nothing.
      if (title == reinterpret_cast<const char*>(prop.value)) found = children[i];
      XFree(prop.value);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

bool mapped_window_titled(GdkDisplay* display, const std::string& title) {
  return titled(gdk_x11_display_get_xdisplay(display), title) != 0;
}

bool focus_window_titled(GdkDisplay* display, const std::string& title) {
  Display* x = gdk_x11_display_get_xdisplay(display);
  const Window w = titled(x, title);
  if (!w) return false;
  XRaiseWindow(x, w);
  XSetInputFocus(x, w, RevertToParent, CurrentTime);
  // Waits until the server has handled both requests, so the focus change has been processed when
  // this returns.
  XSync(x, False);
  return true;
}

bool save_window_titled(GdkDisplay* display, const std::string& title, const std::string& png) {
  const Window w = titled(gdk_x11_display_get_xdisplay(display), title);
  if (!w) return false;
  // Wraps the other program's window in a GdkWindow so that GDK can read its pixels; the wrapper
  // is released at the end.
  GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, w);
  if (!foreign) return false;
  GdkPixbuf* pix = gdk_pixbuf_get_from_window(foreign, 0, 0, gdk_window_get_width(foreign),
                                              gdk_window_get_height(foreign));
  // A window not drawn yet is one colour.
  bool drawn = false;
  if (pix) {
    const guchar* px = gdk_pixbuf_read_pixels(pix);
    const gsize n = gdk_pixbuf_get_byte_length(pix);
    // Each byte is compared with the first pixel's byte at i % 3, for example byte 7 with byte 1,
    // and the first difference ends the scan.
    for (gsize i = 3; i < n && !drawn; ++i) drawn = px[i] != px[i % 3];
  }
  // Nothing is written unless a difference was found, which also keeps a null pix out of the save;
  // a failed write gives false too.
  const bool saved = drawn && gdk_pixbuf_save(pix, png.c_str(), "png", nullptr, nullptr);
  if (pix) g_object_unref(pix);
  g_object_unref(foreign);
  return saved;
}

}  // namespace xwindows
