// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_keyboard.hpp"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <vector>

namespace xkeyboard {

// Turns key values into keycodes and injects them as fake key events; chord() builds on key().
bool key(GdkDisplay* display, guint keyval, bool press) {
  Display* x = gdk_x11_display_get_xdisplay(display);
  const KeyCode code = XKeysymToKeycode(x, static_cast<KeySym>(keyval));
  if (code == 0) return false;
  XTestFakeKeyEvent(x, code, press ? True : False, CurrentTime);
  // Xlib buffers requests, so without the flush the event could stay in this process.
  XFlush(x);
  return true;
}

bool chord(GdkDisplay* display, std::initializer_list<guint> modifiers, guint keyval) {
  std::vector<guint> held;
  bool ok = true;
  for (guint m : modifiers) {
    if (!key(display, m, true)) ok = false;
    held.push_back(m);
  }
  // The call stands before "&& ok" so that the key is still tapped after a modifier failed.
  ok = key(display, keyval, true) && ok;
  ok = key(display, keyval, false) && ok;
  // Runs even after a failure, so no modifier stays down for later input.
  for (auto it = held.rbegin(); it != held.rend(); ++it) key(display, *it, false);
  return ok;
}

}  // namespace xkeyboard
