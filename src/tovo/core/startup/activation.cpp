// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/activation.hpp"

#include <glib.h>

#include "base/gobj.hpp"
#include "base/text.hpp"
#include "core/startup/bounded_probe.hpp"

namespace activation {

namespace {

// Returns a shorter view of the same characters, so the caller's text has to outlive it.
std::string_view rstrip(std::string_view s) {
  while (!s.empty() && text::is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string version_text(std::string_view build, std::string_view id) {
  std::string t = "tovo ";
  t += build;
  t += ' ';
  t += id;
  return t;
}

std::string gl_text(const std::optional<std::string>& vendor,
                    const std::optional<std::string>& renderer) {
  return "GL: " + vendor.value_or("Unknown") + " / " + renderer.value_or("Unsupported");
}

Display display(bool wayland_display_set, bool default_display_is_x11) {
  if (!wayland_display_set) return {"Xlib", false};
  // A Wayland session with an X11 toolkit display means that drawing goes through XWayland, so the
  // flag is false.
  if (default_display_is_x11) return {"XWayland", false};
  return {"Wayland", true};
}

std::string desktop(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "XDG_CURRENT_DESKTOP"}) {
    // A variable that is set but empty still counts as set and ends the search.
    if (const char* v = getenv(name)) return v;
  }
  return "Unknown DE";
}

std::optional<std::vector<std::string>> hypervisor_command(std::string_view kernel) {
  const char* line = nullptr;
  if (kernel == "Linux") line = "systemd-detect-virt";
  if (kernel == "FreeBSD") line = "sysctl kern.vm_guest";
  if (!line) return std::nullopt;
  int argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(line, &argc, &argv, nullptr)) return std::nullopt;
  // The words are copied before the C array is freed.
  std::vector<std::string> words(argv, argv + argc);
  g_strfreev(argv);
  return words;
}

std::optional<std::string> hypervisor_from_probe(std::string_view kernel, std::string_view out) {
  std::string_view t = rstrip(out);
  if (t.empty()) return std::nullopt;
  std::string answer;
  if (kernel == "FreeBSD") {
    constexpr std::string_view prefix = "kern.vm_guest: ";
    // "kern.vm_guest: bhyve" gives "bhyve"; output without the prefix gives nothing, which sends
    // the caller on to dmesg.
    const auto at = t.find(prefix);
    if (at == std::string_view::npos) return std::nullopt;
    answer = std::string(t.substr(at + prefix.size()));
  } else {
    answer = std::string(t);
  }
  if (answer.empty()) answer = "none";
  return answer;
}

std::optional<std::string> hypervisor_from_dmesg(std::string_view out) {
  for (std::string_view line : text::lines(out)) {
    line = rstrip(line);
    const auto at = line.find("Hypervisor");
    // Cuts off what precedes the word, such as a time stamp: "[0.0] Hypervisor detected: KVM"
    // gives "Hypervisor detected: KVM". The search is case-sensitive.
    if (at != std::string_view::npos) return std::string(line.substr(at));
  }
  return std::nullopt;
}

std::string find_hypervisor(std::string_view kernel) {
  if (auto cmd = hypervisor_command(kernel)) {
    probe::Result r = probe::run(*cmd);
    // Only a normal exit is required, not status 0: systemd-detect-virt prints "none" with a
    // failure status when it finds no virtualisation, and that is still an answer.
    if (r.exited) {
      if (auto answer = hypervisor_from_probe(kernel, r.out)) return *answer;
    }
  }
  probe::Result r = probe::run({"dmesg"});
  // A probe that was killed at the time limit has exited false, so its partial output is not used.
  if (r.exited) {
    if (auto answer = hypervisor_from_dmesg(r.out)) return *answer;
  }
  return "none";
}

std::future<std::string> start_hypervisor_probe(std::string kernel) {
  // The async policy forces a thread; a deferred call would run only when the answer is asked for.
  // The closure owns the kernel name, so the view passed to find_hypervisor stays valid
  // throughout.
  return std::async(std::launch::async,
                    [kernel = std::move(kernel)] { return find_hypervisor(kernel); });
}

}  // namespace activation
