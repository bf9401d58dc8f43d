// SPDX-License-Identifier: GPL-3.0-or-later
// VideoDevices: the cameras and capture devices the video chooser offers, as the video
// monitor reports them.
//
// Each device has its path (the chooser's id) and its display name (the chooser's text).
// "add" and "init" list a device not yet known and make it active; "remove" unlists a known
// one and makes the first entry active.
// Each report is logged as "GST: ..."; with the VIDEO debug flag the whole list follows.
// The window's video combo mirrors the model on signal_changed(). Main loop only.
#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class VideoDevices {
 public:
  struct Device {
    std::string path;
    std::string name;
  };

  // `debug` says whether the list is logged after each report.
  explicit VideoDevices(std::function<bool()> debug) : debug_(std::move(debug)) {}

  // The video monitor's "source-changed": action "add", "init" or "remove".
  void source_changed(std::string_view action, std::string_view name, std::string_view path);

  const std::vector<Device>& devices() const { return devices_; }
  // The active device's position, -1 when none.
  int active() const { return active_; }
  sigc::signal<void()>& signal_changed() { return changed_; }

 private:
  int find_path(std::string_view path) const;

  std::function<bool()> debug_;
  std::vector<Device> devices_;
  int active_ = -1;
  sigc::signal<void()> changed_;
};
