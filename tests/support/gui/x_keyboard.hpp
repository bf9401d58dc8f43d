// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard of the test's X display, pressed through the X server's test extension,
// so key events arrive as a user's would. Kept apart from the test files, whose names
// clash with Xlib's macros.
#pragma once

#include <gdk/gdk.h>

#include <initializer_list>

namespace xkeyboard {

// Presses or releases the key that types `keyval` (a GDK key value) on the display's
// keymap; false when no key does.
bool key(GdkDisplay* display, guint keyval, bool press);
// Presses each modifier in turn, taps the key, and releases them in reverse.
bool chord(GdkDisplay* display, std::initializer_list<guint> modifiers, guint keyval);

}  // namespace xkeyboard
