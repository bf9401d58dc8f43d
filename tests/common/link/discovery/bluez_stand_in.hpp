// SPDX-License-Identifier: GPL-3.0-or-later
// BluezStandIn: a BlueZ of the test's own, exported under "org.bluez" on the private system
// bus through the export side of the discovery's interface types (DBusObjectManager at
// "/", DBusProperties and BluezAdapterBus or BluezDeviceBus at each object's path).
//
// It runs on a thread of its own, with its own bus connection and main context, so that
// the synchronous calls that the wrappers make from the test's thread are answered while
// that thread waits. Every public operation runs on the stand-in's thread and returns
// when it is done there. Like BlueZ it refuses StartDiscovery on an adapter that is not
// powered or already discovering, StopDiscovery on one that is not discovering, a
// RemoveDevice of a device it does not have, and a Set of a property it does not have;
// a refusal changes nothing.
#pragma once

#include "link/discovery/bluez_maps.hpp"

#include "private_bus.hpp"

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace discoverytest {

class BluezStandIn {
 public:
  // Starts the thread on a connection of its own to `bus` and waits until it owns
  // "org.bluez".
  explicit BluezStandIn(const testsupport::PrivateBus& bus);
  ~BluezStandIn();
  BluezStandIn(const BluezStandIn&) = delete;
  BluezStandIn& operator=(const BluezStandIn&) = delete;
  bool ok() const { return ok_; }

  // An adapter "/org/bluez/<name>" with BlueZ's usual properties, powered and not
  // discovering; announced with InterfacesAdded.
  std::string add_adapter(const std::string& name, const std::string& address,
                          const std::string& alias);
  // A device below the adapter, named after its address; announced with InterfacesAdded.
  std::string add_device(const std::string& adapter, const std::string& address,
                         const std::string& alias, const std::vector<std::string>& uuids);
  // Changes a property as BlueZ would, announcing it with PropertiesChanged (also when
  // the value stays the same, as BlueZ sometimes does).
  void change(const std::string& path, const std::string& iface, const std::string& name,
              const Glib::VariantBase& value);
  // Forgets a property, so that a Set of it is refused.
  void remove_property(const std::string& path, const std::string& iface, const std::string& name);

  // What the stand-in holds now.
  bool has_object(const std::string& path);
  Glib::VariantBase property(const std::string& path, const std::string& iface,
                             const std::string& name);
  // The method calls that reached it, in order, as "<path> <member> [<argument>]", failed
  // ones marked " refused".
  std::vector<std::string> calls();

  // Runs `fn` on the stand-in's thread and waits for it.
  void run(const std::function<void()>& fn);

  // What the exported objects share, on the stand-in's thread.
  struct State;

 private:
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::unique_ptr<State> state_;
  bool ok_ = false;
};

}  // namespace discoverytest
