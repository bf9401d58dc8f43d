// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/video_devices.hpp"

#include "base/tovo_log.hpp"

// Keeps a device list keyed by path and signals when a report has altered it. Adding a known path
// or removing an unknown one changes nothing, not even the stored name.
int VideoDevices::find_path(std::string_view path) const {
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].path == path) return static_cast<int>(i);
  }
  return -1;
}

void VideoDevices::source_changed(std::string_view action, std::string_view name,
                                  std::string_view path) {
  // Copies, because a string_view need not end in a NUL, which the %s of the log calls requires.
  const std::string a(action), n(name), p(path);
  bool changed = false;
  if (action == "add" || action == "init") {
    if (find_path(path) < 0) {
      devices_.push_back({p, n});
      active_ = static_cast<int>(devices_.size()) - 1;
      TovoLog::message("GST: \"%s\" <%s> <%s>\n", a.c_str(), n.c_str(), p.c_str());
      changed = true;
    }
  } else if (action == "remove") {
    const int at = find_path(path);
    if (at >= 0) {
      devices_.erase(devices_.begin() + at);
      active_ = devices_.empty() ? -1 : 0;
      TovoLog::message("GST: \"%s\" <%s> <%s>\n", a.c_str(), n.c_str(), p.c_str());
      changed = true;
    }
  }
  if (debug_ && debug_()) {
    for (const auto& d : devices_) {
      TovoLog::message("VideoDevs <%s> <%s>\n", d.name.c_str(), d.path.c_str());
    }
  }
  // Emitted last, when the list and the active position agree again, so handlers can read both.
  if (changed) changed_.emit();
}
