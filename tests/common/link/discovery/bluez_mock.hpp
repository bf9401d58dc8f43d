// SPDX-License-Identifier: GPL-3.0-or-later
// A private system bus and a mock BlueZ on it, for the Bluetooth discovery tests.
//
// PrivateSystemBus runs dbus-daemon on a unix socket in the test's temporary folder and
// points DBUS_SYSTEM_BUS_ADDRESS at it; make it before anything in the process touches
// the system bus, and keep it for the life of the process (GIO keeps its system bus
// connection). BluezMock runs python3-dbusmock's bluez5 template on that bus and drives it.
#pragma once

#include <giomm/dbusconnection.h>
#include <glibmm/variant.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace discoverytest {

class PrivateSystemBus {
 public:
  PrivateSystemBus();
  ~PrivateSystemBus();
  PrivateSystemBus(const PrivateSystemBus&) = delete;
  PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  bool ok_ = false;
};

class BluezMock {
 public:
  static constexpr const char* spp = "00001101-0000-1000-8000-00805f9b34fb";
  static constexpr const char* a2dp = "0000110b-0000-1000-8000-00805f9b34fb";

  BluezMock();  // starts the mock and waits until it owns "org.bluez"
  ~BluezMock();
  BluezMock(const BluezMock&) = delete;
  BluezMock& operator=(const BluezMock&) = delete;
  bool ok() const { return ok_; }
  // Ends the mock and waits until the name is gone.
  void stop();

  std::string add_adapter(const std::string& name, const std::string& system_name);
  std::string add_device(const std::string& adapter, const std::string& address,
                         const std::string& alias);
  void set_uuids(const std::string& path, const std::vector<std::string>& uuids);
  void pair_device(const std::string& adapter, const std::string& address);
  void remove_device(const std::string& adapter_path, const std::string& device_path);
  // Changes properties of `iface` on `path` and lets the mock announce them.
  void update(const std::string& path, const std::string& iface,
              const std::map<std::string, Glib::VariantBase>& props);
  void add_property(const std::string& path, const std::string& iface, const std::string& name,
                    const Glib::VariantBase& value);
  // Adds an object with one interface; the mock announces it with InterfacesAdded.
  void add_object(const std::string& path, const std::string& iface,
                  const std::map<std::string, Glib::VariantBase>& props);
  // Properties.Get straight from the mock.
  Glib::VariantBase get(const std::string& path, const std::string& iface,
                        const std::string& name);

  static Glib::RefPtr<Gio::DBus::Connection> bus();

 private:
  Glib::VariantContainerBase call(const std::string& path, const std::string& iface,
                                  const std::string& method,
                                  const Glib::VariantContainerBase& params);
  pid_t pid_ = -1;
  bool ok_ = false;
};

}  // namespace discoverytest
