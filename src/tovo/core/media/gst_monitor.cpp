// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/media/gst_monitor.hpp"

namespace {

// The properties tried for a device's name, in order.
constexpr const char* kNameProperties[] = {"api.v4l2.cap.card", "node.description",
                                           "device.product.name", "v4l2.device.card",
                                           "device.serial"};

}  // namespace

// The watch goes first, because on_bus() holds a bare pointer to this object and must not run once
// it is gone. Both members are still zero when setup_device_monitor() never ran, and then nothing
// is released.
GstMonitor::~GstMonitor() {
  if (watch_) g_source_remove(watch_);
  if (monitor_) {
    gst_device_monitor_stop(monitor_);
    gst_object_unref(monitor_);
  }
}

std::optional<GstMonitor::VideoDev> GstMonitor::video_dev(GstDevice* device) {
  GstStructure* props = gst_device_get_properties(device);
  if (!props) return std::nullopt;
  std::optional<VideoDev> dev;
  const char* path = gst_structure_get_string(props, "api.v4l2.path");
  if (!path) path = gst_structure_get_string(props, "device.path");
  if (path) {
    // path and name point into props, which is freed below, so VideoDev takes its own copies as
    // strings.
    dev = VideoDev{path, "?Camera?"};
    for (const char* p : kNameProperties) {
      // A property that is absent or not a string yields null, and the next one is tried.
      if (const char* name = gst_structure_get_string(props, p)) {
        dev->name = name;
        break;
      }
    }
  }
  gst_structure_free(props);
  return dev;
}

void GstMonitor::report(std::string_view action, GstDevice* device) {
  if (auto dev = video_dev(device)) source_changed_.emit(action, *dev);
}

gboolean GstMonitor::on_bus(GstBus*, GstMessage* msg, gpointer data) {
  auto* self = static_cast<GstMonitor*>(data);
  GstDevice* device = nullptr;
  switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_DEVICE_ADDED:
      gst_message_parse_device_added(msg, &device);
      self->report("add", device);
      break;
    case GST_MESSAGE_DEVICE_REMOVED:
      gst_message_parse_device_removed(msg, &device);
      self->report("remove", device);
      break;
    default: break;
  }
  // The parse calls hand over a reference to the device, which is dropped here after the signal
  // handlers have run.
  if (device) gst_object_unref(device);
  return G_SOURCE_CONTINUE;
}

bool GstMonitor::setup_device_monitor() {
  // A second call adds no further watch and does not repeat the "init" reports.
  if (monitor_) return true;
  // The program starts GStreamer with its toolkit; a caller without one gets it here.
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  monitor_ = gst_device_monitor_new();
  GstBus* bus = gst_device_monitor_get_bus(monitor_);
  watch_ = gst_bus_add_watch(bus, &GstMonitor::on_bus, this);
  gst_object_unref(bus);
  GstCaps* caps = gst_caps_from_string("video/x-raw; image/jpeg");
  gst_device_monitor_add_filter(monitor_, "Video/Source", caps);
  gst_caps_unref(caps);
  // The "init" signals are emitted inside this call, so a listener must be connected before it.
  // The list holds a reference to each device, released together with the list.
  GList* devices = gst_device_monitor_get_devices(monitor_);
  for (GList* d = devices; d; d = d->next) report("init", GST_DEVICE(d->data));
  g_list_free_full(devices, gst_object_unref);
  return gst_device_monitor_start(monitor_);
}
