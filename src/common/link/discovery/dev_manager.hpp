// SPDX-License-Identifier: GPL-3.0-or-later
// DevManager: finds the devices a flight controller can be reached over.
//
// USB serial ports come from udev, listed on request and watched for hot-plugging;
// Bluetooth devices that offer the Serial Port Profile come from BlueZ, enumerated once,
// without waiting, when the manager is made. Both are reported as device strings the link
// accepts: a node path such as "/dev/ttyUSB0", or "<address> <alias>". Main loop only.
#pragma once

#include "link/discovery/bluez_adapter_properties.hpp"
#include "link/discovery/bluez_maps.hpp"
#include "link/discovery/dbus_object_manager_proxy.hpp"
#include "link/discovery/dev_mask.hpp"

#include <giomm/cancellable.h>
#include <sigc++/sigc++.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GUdevClient GUdevClient;
typedef struct _GUdevDevice GUdevDevice;

class DevManager {
 public:
  using Ptr = std::shared_ptr<DevManager>;

  // Starts watching udev and starts the Bluetooth enumeration; returns before it is done.
  // Signals are emitted only for the kinds in `mask`.
  static Ptr create(DevMask mask);
  ~DevManager();
  DevManager(const DevManager&) = delete;
  DevManager& operator=(const DevManager&) = delete;

  // The USB serial ports present now, each also written to the program log.
  std::vector<std::string> get_serial_devices();
  // Whether a sysfs path passes through a USB bus's folder ("usb" and the bus number), as
  // the path of every USB device's tty does.
  static bool below_usb_bus(std::string_view sysfs_path);
  // The Bluetooth serial devices found so far; empty until the enumeration has run.
  const std::vector<std::string>& get_bt_serial_devices() const { return bt_devices_; }
  // Records one object that BlueZ announced and treats it like an enumerated one.
  void on_interfaces_added(const std::string& path, const bluez::InterfaceMap& interfaces);

  // True until the Bluetooth enumeration has finished, successfully or not.
  bool bt_enumeration_pending() const { return bt_pending_; }
  // The adapter met last by the enumeration, or null.
  const BluezAdapterProperties* adapter() const { return adapter_.get(); }
  DevMask mask() const { return mask_; }

  // A device string: a USB port's node path, or a Bluetooth device's address and alias.
  sigc::signal<void(const std::string&)>& signal_device_added() { return device_added_; }
  // A USB serial port went away.
  sigc::signal<void(const std::string&)>& signal_device_removed() { return device_removed_; }

 private:
  explicit DevManager(DevMask mask);
  // The tty devices that may be USB ports, new references, in the order of their sysfs paths.
  std::vector<GUdevDevice*> usb_ttys();
  static void on_uevent(GUdevClient* client, const char* action, GUdevDevice* device,
                        gpointer self);
  void print_device(GUdevDevice* device);
  void evince_bt_devices();
  void on_objects(std::optional<bluez::ObjectMap> objects, const std::string& error);
  void find_devices();
  void add_device(const std::string& path, const bluez::PropMap& props);
  void bt_failed(const std::string& error);

  DevMask mask_;
  GUdevClient* udev_ = nullptr;
  Glib::RefPtr<Gio::Cancellable> cancellable_;
  DBusObjectManagerProxy::Ptr object_manager_;
  std::unique_ptr<BluezAdapterProperties> adapter_;
  bluez::ObjectMap objects_;
  std::vector<std::string> bt_devices_;
  bool bt_pending_ = true;
  sigc::signal<void(const std::string&)> device_added_;
  sigc::signal<void(const std::string&)> device_removed_;
};
