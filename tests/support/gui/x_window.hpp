// SPDX-License-Identifier: GPL-3.0-or-later
// A window manager's requests to a top-level window, sent through the X server as a window
// manager sends them. Kept apart from the test files, whose names clash with Xlib's macros.
#pragma once

#include <gdk/gdk.h>

#include <string>

namespace xwindow {

// The WM_DELETE_WINDOW message of the close button in the title bar.
void send_delete(GdkWindow* window);
// The same to the mapped top-level window of another process, found on the display named
// by DISPLAY by its _NET_WM_PID. False when that process shows no such window yet.
bool send_delete_to_pid(int pid);
// The title (_NET_WM_NAME) of that window; empty when there is no such window yet.
std::string title_of_pid(int pid);

}  // namespace xwindow
