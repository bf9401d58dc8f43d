// SPDX-License-Identifier: GPL-3.0-or-later
// A mock BlueZ for the Bluetooth discovery tests: python3-dbusmock's bluez5 template on
// the test program's private system bus, driven through GIO's system bus connection.
// The bus is made before anything in the process touches the system bus and kept for
// the life of the process, since GIO keeps its system bus connection.
#pragma once

#include <giomm/dbusconnection.h>
#include <glibmm/variant.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "private_bus.hpp"

namespace discoverytest {

class BluezMock {
 public:
  static constexpr const char* spp = "00001101-0000-1000-8000-00805f9b34fb";
  static constexpr const char* a2dp = "0000110b-0000-1000-8000-00805f9b34fb";

  // Starts the mock on `bus` and waits until it owns "org.bluez".
  explicit BluezMock(const testsupport::PrivateBus& bus);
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
  Glib::VariantBase get(const std::string& path, const std::string& iface, const std::string& name);

  static Glib::RefPtr<Gio::DBus::Connection> bus();

 private:
  Glib::VariantContainerBase call(const std::string& path, const std::string& iface,
                                  const std::string& method,
                                  const Glib::VariantContainerBase& params);
  const testsupport::PrivateBus& bus_;
  std::unique_ptr<testsupport::ChildProcess> mock_;
  bool ok_ = false;
};

}  // namespace discoverytest
