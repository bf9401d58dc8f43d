// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_window.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <X11/Xatom.h>

namespace xwindow {

namespace {

// Another program's windows come and go while the tree is walked: a window gone between the
// query and the read is an error reply, which Xlib's default handler answers by ending the
// process. While a walk runs, such errors count as "no such window".
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(Display* x) : x_(x) {
    XSync(x_, False);
    previous_ = XSetErrorHandler(ignore_x_error);
  }
  ~ErrorsIgnored() {
    XSync(x_, False);
    XSetErrorHandler(previous_);
  }
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  Display* x_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

void send_delete_to(Display* x, Window w) {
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

bool has_pid(Display* x, Window w, long pid) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom prop = XInternAtom(x, "_NET_WM_PID", False);
  bool match = false;
  if (XGetWindowProperty(x, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data && n == 1 && format == 32) {
    match = *reinterpret_cast<long*>(data) == pid;
  }
  if (data) XFree(data);
  return match;
}

// The first mapped window below `w` that belongs to the process and that a window manager
// would manage: override-redirect windows (a splash, pop-up menus) never get its requests.
Window find(Display* x, Window w, long pid) {
  XWindowAttributes attrs{};
  if (has_pid(x, w, pid) && XGetWindowAttributes(x, w, &attrs) && attrs.map_state == IsViewable &&
      !attrs.override_redirect)
    return w;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(x, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = find(x, children[i], pid);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

void send_delete(GdkWindow* window) {
  send_delete_to(gdk_x11_display_get_xdisplay(gdk_window_get_display(window)),
                 gdk_x11_window_get_xid(window));
}

bool send_delete_to_pid(int pid) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return false;
  Window w = 0;
  {
    ErrorsIgnored guard(x);
    w = find(x, DefaultRootWindow(x), pid);
    if (w) send_delete_to(x, w);
  }
  XCloseDisplay(x);
  return w != 0;
}

std::string title_of_pid(int pid) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return {};
  std::string title;
  {
    ErrorsIgnored guard(x);
    if (const Window w = find(x, DefaultRootWindow(x), pid)) {
      Atom type = None;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                             XInternAtom(x, "UTF8_STRING", False), &type, &format, &n, &after,
                             &data) == Success &&
          data && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), n);
      }
      if (data) XFree(data);
    }
  }
  XCloseDisplay(x);
  return title;
}

}  // namespace xwindow
