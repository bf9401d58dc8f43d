// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/dev_manager.hpp"

#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/tovo_log.hpp"

#include <gudev/gudev.h>

#include <algorithm>

namespace {

// The Serial Port Profile's assigned number, as it stands in the Bluetooth base UUID.
constexpr const char* spp_uuid_part = "00001101";

constexpr const char* kTtyClass = "/sys/class/tty";

bool is_usb(GUdevDevice* device) {
  const char* bus = g_udev_device_get_property(device, "ID_BUS");
  return bus && std::string_view(bus) == "usb";
}

const char* prop_or_empty(GUdevDevice* device, const char* key) {
  const char* v = g_udev_device_get_property(device, key);
  return v ? v : "";
}

}  // namespace

DevManager::Ptr DevManager::create(DevMask mask) { return Ptr(new DevManager(mask)); }

DevManager::DevManager(DevMask mask) : mask_(mask), cancellable_(Gio::Cancellable::create()) {
  const char* subsystems[] = {"tty", nullptr};
  udev_ = g_udev_client_new(subsystems);
  g_signal_connect(udev_, "uevent", G_CALLBACK(&DevManager::on_uevent), this);
  evince_bt_devices();
}

DevManager::~DevManager() {
  // A pending enumeration must not come back to a manager that is gone.
  cancellable_->cancel();
  g_signal_handlers_disconnect_by_data(udev_, this);
  g_object_unref(udev_);
}

void DevManager::on_uevent(GUdevClient*, const char* action, GUdevDevice* device, gpointer data) {
  auto* self = static_cast<DevManager*>(data);
  if (!action || !device || !is_usb(device) || !has(self->mask_, DevMask::USB)) return;
  const char* node = g_udev_device_get_device_file(device);
  if (!node) return;  // nothing the link could open
  const std::string path(node);
  const std::string_view what(action);
  if (what == "add") {
    self->print_device(device);
    self->device_added_.emit(path);
  } else if (what == "remove") {
    self->device_removed_.emit(path);
  }
}

bool DevManager::below_usb_bus(std::string_view path) {
  for (auto at = path.find("/usb"); at != std::string_view::npos; at = path.find("/usb", at + 1)) {
    size_t end = at + 4;
    while (end < path.size() && g_ascii_isdigit(path[end])) ++end;
    if (end > at + 4 && (end == path.size() || path[end] == '/')) return true;
  }
  return false;
}

std::vector<std::string> DevManager::get_serial_devices() {
  std::vector<std::string> out;
  auto devices = usb_ttys();
  for (GUdevDevice* device : devices) {
    const char* node = g_udev_device_get_device_file(device);
    if (!is_usb(device) || !node) continue;
    print_device(device);
    out.emplace_back(node);
  }
  for (GUdevDevice* device : devices) g_object_unref(device);
  return out;
}

std::vector<GUdevDevice*> DevManager::usb_ttys() {
  std::vector<GUdevDevice*> found;
  // udev can only tell a USB port by its record, and reading the record of every console
  // and pseudo-terminal took the window's start about 10 ms. The kernel puts the tty of a
  // USB device below its USB bus (".../usb1/1-2/1-2:1.0/ttyUSB0"), which its class link
  // shows: only those are asked of udev, which still has the last word.
  if (GDir* dir = g_dir_open(kTtyClass, 0, nullptr)) {
    std::vector<std::pair<std::string, std::string>> below_usb;  // sysfs path, name
    while (const char* name = g_dir_read_name(dir)) {
      gobj::Str link{g_build_filename(kTtyClass, name, nullptr)};
      gobj::Str target{g_file_read_link(link.get(), nullptr)};
      if (target && below_usb_bus(target.get())) below_usb.emplace_back(target.get(), name);
    }
    g_dir_close(dir);
    // In the order of their sysfs paths, as udev's own enumeration lists them.
    std::sort(below_usb.begin(), below_usb.end());
    for (const auto& [path, name] : below_usb)
      if (GUdevDevice* d = g_udev_client_query_by_subsystem_and_name(udev_, "tty", name.c_str()))
        found.push_back(d);
    return found;
  }
  // Without the class folder (no sysfs to read) udev's enumeration is asked for them all.
  GUdevEnumerator* usb = g_udev_enumerator_new(udev_);
  g_udev_enumerator_add_match_subsystem(usb, "tty");
  g_udev_enumerator_add_match_property(usb, "ID_BUS", "usb");
  GList* devices = g_udev_enumerator_execute(usb);
  g_object_unref(usb);
  for (GList* l = devices; l; l = l->next) found.push_back(static_cast<GUdevDevice*>(l->data));
  g_list_free(devices);
  return found;
}

void DevManager::print_device(GUdevDevice* device) {
  if (!is_usb(device)) return;
  const char* node = g_udev_device_get_device_file(device);
  TovoLog::message(
      "Registered serial device: %s [%s:%s], Vendor: %s, Model: %s, Serial: %s, "
      "Driver: %s\n",
      node ? node : "", prop_or_empty(device, "ID_VENDOR_ID"), prop_or_empty(device, "ID_MODEL_ID"),
      prop_or_empty(device, "ID_VENDOR"), prop_or_empty(device, "ID_MODEL"),
      prop_or_empty(device, "ID_SERIAL_SHORT"), prop_or_empty(device, "ID_USB_DRIVER"));
}

void DevManager::evince_bt_devices() {
  // Both callbacks are dropped once the cancellable is cancelled, so `this` is alive in them.
  DBusObjectManagerProxy::create(
      bluez::bus_name, "/", cancellable_,
      [this](DBusObjectManagerProxy::Ptr proxy, const std::string& error) {
        if (!proxy) {
          bt_failed(error);
          return;
        }
        object_manager_ = std::move(proxy);
        object_manager_->get_managed_objects(
            cancellable_, [this](std::optional<bluez::ObjectMap> objects, const std::string& e) {
              on_objects(std::move(objects), e);
            });
      });
}

void DevManager::bt_failed(const std::string& error) {
  TovoLog::message("%s\n", error.c_str());
  bt_pending_ = false;
}

void DevManager::on_objects(std::optional<bluez::ObjectMap> objects, const std::string& error) {
  if (!objects) {
    bt_failed(error);
    return;
  }
  objects_ = std::move(*objects);
  for (const auto& [path, interfaces] : objects_) {
    auto it = interfaces.find(bluez::adapter_interface);
    if (it != interfaces.end()) adapter_ = BluezAdapterProperties::create(path, it->second);
  }
  find_devices();
  bt_pending_ = false;
}

void DevManager::find_devices() {
  for (const auto& [path, interfaces] : objects_) {
    auto it = interfaces.find(bluez::device_interface);
    if (it != interfaces.end()) add_device(path, it->second);
  }
}

void DevManager::add_device(const std::string&, const bluez::PropMap& props) {
  const auto uuids = bluez::prop_strv(props, "UUIDs");
  // The profile may stand anywhere in the list: devices list their services in any order.
  const bool serial = std::any_of(uuids.begin(), uuids.end(), [](const std::string& u) {
    return u.find(spp_uuid_part) != std::string::npos;
  });
  if (!serial) return;
  const std::string address = bluez::prop_string(props, "Address");
  if (address.empty()) return;  // the link could not connect to it
  std::string alias = bluez::prop_string(props, "Alias");
  if (alias.empty()) alias = address;  // as BlueZ itself names a device without a name
  std::string entry = address + " " + alias;
  if (std::find(bt_devices_.begin(), bt_devices_.end(), entry) != bt_devices_.end()) return;
  bt_devices_.push_back(entry);
  if (has(mask_, DevMask::BT)) device_added_.emit(entry);
}

void DevManager::on_interfaces_added(const std::string& path,
                                     const bluez::InterfaceMap& interfaces) {
  TOVO_RETURN_IF_FAIL(!path.empty());
  objects_.insert_or_assign(path, interfaces);
  auto it = interfaces.find(bluez::device_interface);
  if (it != interfaces.end()) add_device(path, it->second);
}
