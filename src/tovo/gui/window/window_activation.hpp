// SPDX-License-Identifier: GPL-3.0-or-later
// window_activation: the first activation's own work before the window is built: loading
// the three UI files into a new builder and writing the start-up report to the log.
#pragma once

#include <gtkmm.h>

#include <future>
#include <string>

#include "core/startup/activation.hpp"

namespace window_activation {

// The builder with the three UI files, found by the configuration lookup, less the objects
// `ui_objects::deferred` names (their users add them as they first open). Null when one
// is missing ("No UI definition file") or cannot be loaded ("Builder: <error>"); that line
// goes to the log and to standard error.
Glib::RefPtr<Gtk::Builder> load_ui_files();

// The display the toolkit opened, as the report names it.
activation::Display current_display();

// Starts the hypervisor probe for this host's kernel. Started before the UI files are
// loaded, its outside programs run meanwhile instead of holding up the first frame.
std::future<std::string> start_hypervisor_probe();

// "buildinfo:", "toolinfo:", "version:", the host line, "WM:", "GL:" and "hypervisor:",
// the last with the answer of `hypervisor` (waited for there, when it is not in yet).
void write_report(const activation::Display& display, std::future<std::string> hypervisor);

}  // namespace window_activation
