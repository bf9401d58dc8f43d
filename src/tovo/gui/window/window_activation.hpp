// SPDX-License-Identifier: GPL-3.0-or-later
// window_activation: the first activation's own work before the window is built: loading
// the three UI files into a new builder and writing the start-up report to the log.
#pragma once

#include <gtkmm.h>

#include "core/startup/activation.hpp"

namespace window_activation {

// The builder with the three UI files, found by the configuration lookup. Null when one
// is missing ("No UI definition file") or cannot be loaded ("Builder: <error>"); that line
// goes to the log and to standard error.
Glib::RefPtr<Gtk::Builder> load_ui_files();

// The display the toolkit opened, as the report names it.
activation::Display current_display();

// "buildinfo:", "toolinfo:", "version:", the host line, "WM:", "GL:" and "hypervisor:".
void write_report(const activation::Display& display);

}  // namespace window_activation
