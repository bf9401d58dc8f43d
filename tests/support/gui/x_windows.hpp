// SPDX-License-Identifier: GPL-3.0-or-later
// The top-level windows of the test's X display, as another program's window is seen
// from outside: by its title. Kept apart from the test files, whose names clash with
// Xlib's macros.
#pragma once

#include <gdk/gdk.h>

#include <string>

namespace xwindows {

// Whether a mapped top-level window (of any program) carries this title.
bool mapped_window_titled(GdkDisplay* display, const std::string& title);
// Raises that window and gives it the keyboard, as a click on it would; false when no
// mapped window carries the title.
bool focus_window_titled(GdkDisplay* display, const std::string& title);
// Saves a picture of that window as PNG; false when there is no such window or it is not
// drawn yet (one colour).
bool save_window_titled(GdkDisplay* display, const std::string& title, const std::string& png);

}  // namespace xwindows
