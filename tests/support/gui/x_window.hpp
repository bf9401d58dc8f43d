// SPDX-License-Identifier: GPL-3.0-or-later
// A window manager's requests to a top-level window, sent through the X server as a window
// manager sends them. Kept apart from the test files, whose names clash with Xlib's macros.
#pragma once

#include <gdk/gdk.h>

namespace xwindow {

// The WM_DELETE_WINDOW message of the close button in the title bar.
void send_delete(GdkWindow* window);

}  // namespace xwindow
