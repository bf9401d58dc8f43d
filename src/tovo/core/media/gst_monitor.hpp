// SPDX-License-Identifier: GPL-3.0-or-later
// GstMonitor: the host's cameras and capture devices as they come and go.
//
// A GStreamer device monitor filtered to "Video/Source" devices with raw video or JPEG
// caps, its bus watched on the main loop. The devices present at the start are reported as
// "init", later ones as "add" and "remove". A device is reported by its node path
// ("api.v4l2.path", else "device.path"; a device with neither is not reported) and by the
// first of its name properties that holds a text, else "?Camera?". The monitor is kept for
// the object's life. Main loop only.
#pragma once

#include <gst/gst.h>
#include <sigc++/sigc++.h>

#include <optional>
#include <string>
#include <string_view>

class GstMonitor {
 public:
  struct VideoDev {
    std::string path;  // the camera's id
    std::string name;
  };

  GstMonitor() = default;
  ~GstMonitor();
  GstMonitor(const GstMonitor&) = delete;
  GstMonitor& operator=(const GstMonitor&) = delete;

  // Reports the devices present and starts watching; false when the monitor cannot start.
  bool setup_device_monitor();

  // (action, device): action "init", "add" or "remove".
  sigc::signal<void(std::string_view, const VideoDev&)>& signal_source_changed() {
    return source_changed_;
  }

  // The record of a device; none for a device without a node path.
  static std::optional<VideoDev> video_dev(GstDevice* device);

 private:
  static gboolean on_bus(GstBus* bus, GstMessage* msg, gpointer self);
  void report(std::string_view action, GstDevice* device);

  GstDeviceMonitor* monitor_ = nullptr;
  guint watch_ = 0;
  sigc::signal<void(std::string_view, const VideoDev&)> source_changed_;
};
