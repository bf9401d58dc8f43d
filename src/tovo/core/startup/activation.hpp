// SPDX-License-Identifier: GPL-3.0-or-later
// activation: what the first activation decides before the main window is built: the
// texts of the start-up report, the display and desktop names, and the hypervisor the
// program runs on.
//
// The functions take the values they read (environment, display type, kernel name) as
// arguments, so every branch, the ones of hosts this program is not built for included,
// is tested with chosen values. Only find_hypervisor runs outside programs, each within
// probe::kTimeoutMs; start_hypervisor_probe runs it on a thread of its own, so that the
// programs run while the main loop's thread goes on with the start.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace activation {

// The three UI definition files, in the order they are loaded.
inline constexpr const char* kUiFiles[] = {"tovo.ui", "menubar.ui", "tovosc.ui"};

// "tovo <build> <id>".
std::string version_text(std::string_view build, std::string_view id);
// "GL: <vendor> / <renderer>", with "Unknown" and "Unsupported" for what is missing.
std::string gl_text(const std::optional<std::string>& vendor,
                    const std::optional<std::string>& renderer);

struct Display {
  std::string name;  // "Wayland", "XWayland" or "Xlib"
  bool wayland;      // the program draws on a Wayland display
};
// From whether WAYLAND_DISPLAY is set and whether the toolkit's display is an X11 one.
Display display(bool wayland_display_set, bool default_display_is_x11);

// The first of XDG_SESSION_DESKTOP, DESKTOP_SESSION and XDG_CURRENT_DESKTOP that is set
// (read through `getenv`), else "Unknown DE".
std::string desktop(const std::function<const char*(const char*)>& getenv);

// The probe command for the kernel's name: systemd-detect-virt on Linux, sysctl on
// FreeBSD, none elsewhere.
std::optional<std::vector<std::string>> hypervisor_command(std::string_view kernel);
// The answer the probe's output gives, or nothing to go on to the kernel messages.
std::optional<std::string> hypervisor_from_probe(std::string_view kernel, std::string_view out);
// The answer of the first kernel message line that names the hypervisor, else nothing.
std::optional<std::string> hypervisor_from_dmesg(std::string_view out);
// The whole probe: the command, then "dmesg"; "none" when neither tells.
std::string find_hypervisor(std::string_view kernel);
// find_hypervisor on a worker thread, started now; the answer is taken where the report
// logs it. Dropping the future waits for the probe, which is bounded as above.
std::future<std::string> start_hypervisor_probe(std::string kernel);

}  // namespace activation
