// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer of the test's X display, moved and pressed through the X server's test
// extension, so the events arrive as a user's would. Kept apart from the test files,
// whose names clash with Xlib's macros.
#pragma once

#include <gdk/gdk.h>

namespace xpointer {

// Moves the pointer to a point of the screen.
void move_to(GdkDisplay* display, int root_x, int root_y);
// Presses or releases a mouse button where the pointer is.
void button(GdkDisplay* display, unsigned button, bool press);
// Presses and releases the key of an X keysym (digits, '.', '-', Return, Escape...) on the
// window that has the keyboard focus.
void key(GdkDisplay* display, unsigned long keysym);
// Gives the keyboard focus to a window, as a window manager would on a click.
void focus(GdkWindow* window);

}  // namespace xpointer
