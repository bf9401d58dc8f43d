// SPDX-License-Identifier: GPL-3.0-or-later
#include "bluez_stand_in.hpp"

#include "link/discovery/bluez_adapter_bus.hpp"
#include "link/discovery/bluez_device_bus.hpp"
#include "link/discovery/dbus_object_manager.hpp"
#include "link/discovery/dbus_properties.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <future>

namespace discoverytest {
namespace {

// Serves a small in-memory BlueZ on a private bus, from a thread with its own GLib main loop. One
// State maps object paths to interfaces and their properties; the exported Manager, Props and
// Adapter objects answer D-Bus calls by reading and changing it. The test's operations reach the
// same State through run(), which hands a function to that loop and waits, so State needs no lock.
// Property changes go through State::set(), which stores the value and then announces it. Setup
// ends once the name request is answered, and teardown drops the exports on the loop's thread
// before the loop stops.
Glib::VariantBase text(const std::string& s) { return Glib::Variant<Glib::ustring>::create(s); }
Glib::VariantBase boolean(bool b) { return Glib::Variant<bool>::create(b); }
Glib::VariantBase u32(guint32 v) { return Glib::Variant<guint32>::create(v); }
Glib::VariantBase strv(const std::vector<std::string>& v) {
  return Glib::Variant<std::vector<Glib::ustring>>::create({v.begin(), v.end()});
}

}  // namespace

// State holds these only through unique_ptr, so the names suffice until the classes are defined
// below.
class Manager;
class Props;
class Adapter;
class Device;

// Everything the stand-in holds; touched on its thread only.
struct BluezStandIn::State {
  // Taken from the bus in the constructor and closed and released in the destructor; null means
  // that there was no connection and no thread was started.
  GDBusConnection* connection = nullptr;
  bluez::ObjectMap objects;
  // props is set for each object that add() exports, and then either adapter or device, so the
  // other one is null.
  struct Exported {
    std::unique_ptr<Props> props;
    std::unique_ptr<Adapter> adapter;
    std::unique_ptr<Device> device;
  };
  std::map<std::string, Exported> exported;
  std::unique_ptr<Manager> manager;
  std::vector<std::string> calls;

  // Looks up without creating anything: a missing path, interface or property gives null. The
  // pointer refers into the map and is good only until that entry is erased.
  Glib::VariantBase* find(const std::string& path, const std::string& iface,
                          const std::string& name) {
    auto o = objects.find(path);
    if (o == objects.end()) return nullptr;
    auto i = o->second.find(iface);
    if (i == o->second.end()) return nullptr;
    auto p = i->second.find(name);
    return p == i->second.end() ? nullptr : &p->second;
  }
  // A property that is missing or not a boolean counts as false, so an adapter whose "Powered" was
  // removed behaves as if it were off.
  bool flag(const std::string& path, const std::string& name) {
    auto* v = find(path, bluez::adapter_interface, name);
    return v && bluez::as_bool(*v).value_or(false);
  }
  void log(const std::string& call, bool ok) { calls.push_back(call + (ok ? "" : " refused")); }
  void set(const std::string& path, const std::string& iface, const std::string& name,
           const Glib::VariantBase& value);
  void add(const std::string& path, const bluez::InterfaceMap& interfaces, bool adapter);
};

class Manager : public DBusObjectManager {
 public:
  explicit Manager(BluezStandIn::State& s) : s_(s) {}
  // Returns a copy of the whole tree, so the reply does not change with later updates.
  std::optional<bluez::ObjectMap> get_managed_objects(std::string*) override { return s_.objects; }

 private:
  BluezStandIn::State& s_;
};

class Props : public DBusProperties {
 public:
  Props(BluezStandIn::State& s, std::string path) : s_(s), path_(std::move(path)) {}

  bool set(const std::string& iface, const std::string& name, const Glib::VariantBase& val,
           std::string* error) override {
    Glib::VariantBase* old = s_.find(path_, iface, name);
    // The new value must have the type of the stored one: a string for the boolean "Powered" is
    // refused just like an unknown property, and with the same error text.
    const bool ok = old && old->get_type_string() == val.get_type_string();
    // Logged before the change is made, so refused attempts show up in calls() too, for example
    // "/org/bluez/hci0 Set Alias refused".
    s_.log(path_ + " Set " + name, ok);
    if (!ok) {
      if (error) *error = "org.bluez.Error.InvalidArguments: no such property " + name;
      return false;
    }
    s_.set(path_, iface, name, val);
    return true;
  }

  std::optional<bluez::PropMap> get_all(const std::string& iface, std::string* error) override {
    auto o = s_.objects.find(path_);
    if (o != s_.objects.end()) {
      auto i = o->second.find(iface);
      if (i != o->second.end()) return i->second;
    }
    if (error) *error = "No such interface " + iface;
    return std::nullopt;
  }

 private:
  BluezStandIn::State& s_;
  std::string path_;
};

// Adds nothing to its base; an instance exists so that the device interface is exported at the
// device's path.
class Device : public BluezDeviceBus {};

class Adapter : public BluezAdapterBus {
 public:
  Adapter(BluezStandIn::State& s, std::string path) : s_(s), path_(std::move(path)) {}

  bool remove_device(const std::string& device, std::string* error) override {
    // rfind() at position 0 tests for a prefix. The added "/" keeps ".../hci1" from matching a
    // device below ".../hci10".
    const bool ok = device.rfind(path_ + "/", 0) == 0 && s_.objects.count(device) != 0;
    s_.log(path_ + " RemoveDevice " + device, ok);
    if (!ok) return refuse(error, "org.bluez.Error.DoesNotExist");
    // The device's own exports go with it; this adapter's stay.
    s_.exported.erase(device);
    s_.objects.erase(device);
    return true;
  }
  bool start_discovery(std::string* error) override {
    // A second start while discovering gets the same NotReady error as a start on an unpowered
    // adapter.
    const bool ok = s_.flag(path_, "Powered") && !s_.flag(path_, "Discovering");
    s_.log(path_ + " StartDiscovery", ok);
    if (!ok) return refuse(error, "org.bluez.Error.NotReady");
    // Going through State::set() makes clients see "Discovering" change by signal, as well as in
    // later reads.
    s_.set(path_, bluez::adapter_interface, "Discovering", boolean(true));
    return true;
  }
  bool stop_discovery(std::string* error) override {
    const bool ok = s_.flag(path_, "Discovering");
    s_.log(path_ + " StopDiscovery", ok);
    if (!ok) return refuse(error, "org.bluez.Error.Failed: No discovery started");
    s_.set(path_, bluez::adapter_interface, "Discovering", boolean(false));
    return true;
  }

 private:
  // Returns false so that a caller can refuse in one statement; a null error pointer just drops
  // the text.
  static bool refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
  }
  BluezStandIn::State& s_;
  std::string path_;
};

void BluezStandIn::State::set(const std::string& path, const std::string& iface,
                              const std::string& name, const Glib::VariantBase& value) {
  // Stored before the signal goes out, so a reader that reacts to the signal finds the new value.
  // Missing levels of the map are created, and equal values are not filtered out.
  objects[path][iface][name] = value;
  auto e = exported.find(path);
  // Without an export at this path the value is only stored and nothing is announced.
  if (e != exported.end())
    e->second.props->signal_properties_changed().emit(iface, {{name, value}}, {});
}

void BluezStandIn::State::add(const std::string& path, const bluez::InterfaceMap& interfaces,
                              bool adapter) {
  // The order matters: the data is stored, then the interfaces are registered, and InterfacesAdded
  // comes last, so a client that calls the new object on hearing of it finds it served.
  objects[path] = interfaces;
  Exported& e = exported[path];
  std::string error;
  e.props = std::make_unique<Props>(*this, path);
  // A registration id of 0 means failure. EXPECT_NE marks the test as failed but lets the setup go
  // on.
  EXPECT_NE(e.props->register_object(connection, path, &error), 0u) << error;
  if (adapter) {
    e.adapter = std::make_unique<Adapter>(*this, path);
    EXPECT_NE(e.adapter->register_object(connection, path, &error), 0u) << error;
  } else {
    e.device = std::make_unique<Device>();
    EXPECT_NE(e.device->register_object(connection, path, &error), 0u) << error;
  }
  manager->signal_interfaces_added().emit(path, interfaces);
}

BluezStandIn::BluezStandIn(const testsupport::PrivateBus& bus) : state_(std::make_unique<State>()) {
  // Objects are served in the main context that is the thread's default when they are
  // registered: the stand-in's, on its thread.
  state_->connection = bus.connect();
  // Leaves ok_ false and the thread unstarted, which the destructor recognises by joinable().
  if (!state_->connection) return;
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<bool> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, &ready] {
    g_main_context_push_thread_default(context_);
    // The manager is registered before the name is requested, so whoever sees "org.bluez" appear
    // can already call "/".
    state_->manager = std::make_unique<Manager>(*state_);
    std::string error;
    EXPECT_NE(state_->manager->register_object(state_->connection, "/", &error), 0u) << error;
    // DBUS_NAME_FLAG_DO_NOT_QUEUE; 1: the primary owner.
    GError* e = nullptr;
    GVariant* r = g_dbus_connection_call_sync(
        state_->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.bluez", 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
    // Stays 0 when the call fails. If the name already has another owner the bus answers 3, and in
    // both cases ok() is false.
    guint32 reply = 0;
    if (r) {
      g_variant_get(r, "(u)", &reply);
      g_variant_unref(r);
    } else {
      ADD_FAILURE() << "stand-in: " << e->message;
      g_error_free(e);
    }
    // Releases the constructor before the loop runs. Work that run() queues in between waits in
    // the context until the loop picks it up.
    ready.set_value(reply == 1);
    g_main_loop_run(loop_);
    // GDBus releases an unregistered object's data from an idle of this context: run what
    // is still pending so nothing is left unreleased when the thread ends.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
  });
  ok_ = started.get();
}

BluezStandIn::~BluezStandIn() {
  if (!thread_.joinable()) return;
  // The exports are destroyed on the thread whose context serves them, and before the connection
  // they were registered on is closed.
  run([this] {
    state_->exported.clear();
    state_->manager.reset();
    if (state_->connection) {
      g_dbus_connection_close_sync(state_->connection, nullptr, nullptr);
      g_object_unref(state_->connection);
      state_->connection = nullptr;
    }
  });
  // A quit before g_main_loop_run() would be lost. The run() above has completed inside the loop,
  // so the loop is known to be running.
  g_main_loop_quit(loop_);
  thread_.join();
  // Only after the join, since the thread uses the loop and the context until its last line.
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void BluezStandIn::run(const std::function<void()>& fn) {
  struct Task {
    const std::function<void()>* fn;
    // The task lives on the caller's stack and is passed by pointer; waiting on this promise keeps
    // it and everything fn captures by reference alive while fn runs.
    std::promise<void> done;
  } task{&fn, {}};
  auto done = task.done.get_future();
  g_main_context_invoke(
      context_,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<Task*>(data);
        // An exception must not unwind through GLib's C frames, so it travels in the promise and
        // is thrown again by done.get() in the caller.
        try {
          (*t->fn)();
          t->done.set_value();
        } catch (...) {
          t->done.set_exception(std::current_exception());
        }
        return G_SOURCE_REMOVE;
      },
      &task);
  done.get();
}

std::string BluezStandIn::add_adapter(const std::string& name, const std::string& address,
                                      const std::string& alias) {
  // The name becomes the last path element: "hci0" gives "/org/bluez/hci0".
  const std::string path = "/org/bluez/" + name;
  run([&] {
    state_->add(path,
                {{bluez::adapter_interface,
                  {{"Address", text(address)},
                   {"Name", text(alias)},
                   {"Alias", text(alias)},
                   {"Class", u32(0x0c010c)},
                   {"Powered", boolean(true)},
                   {"Discoverable", boolean(false)},
                   {"Pairable", boolean(true)},
                   {"PairableTimeout", u32(0)},
                   {"DiscoverableTimeout", u32(180)},
                   {"Discovering", boolean(false)},
                   {"UUIDs", strv({"00001200-0000-1000-8000-00805f9b34fb"})}}}},
                true);
  });
  return path;
}

std::string BluezStandIn::add_device(const std::string& adapter, const std::string& address,
                                     const std::string& alias,
                                     const std::vector<std::string>& uuids) {
  std::string path = adapter + "/dev_" + address;
  // D-Bus path elements allow only letters, digits and underscores. For adapter "/org/bluez/hci0"
  // the address "AA:BB:CC:DD:EE:FF" gives "/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF", while the
  // "Address" property keeps its colons.
  for (char& c : path)
    if (c == ':') c = '_';
  run([&] {
    // The types given here are the ones Props::set() later insists on, so "Appearance" must stay a
    // 16-bit value and "Adapter" an object path. The device starts out paired but not connected.
    state_->add(path,
                {{bluez::device_interface,
                  {{"Address", text(address)},
                   {"Name", text(alias)},
                   {"Alias", text(alias)},
                   {"Icon", text("computer")},
                   {"Class", u32(0x1f00)},
                   {"Appearance", Glib::Variant<guint16>::create(0)},
                   {"UUIDs", strv(uuids)},
                   {"Paired", boolean(true)},
                   {"Connected", boolean(false)},
                   {"Trusted", boolean(false)},
                   {"Blocked", boolean(false)},
                   {"Adapter", Glib::Variant<Glib::DBusObjectPathString>::create(adapter)},
                   {"LegacyPairing", boolean(false)}}}},
                false);
  });
  return path;
}

void BluezStandIn::remove_property(const std::string& path, const std::string& iface,
                                   const std::string& name) {
  // Erased without a signal, so clients are not told; a later Props::set() finds no old value and
  // refuses.
  run([&] { state_->objects[path][iface].erase(name); });
}

void BluezStandIn::change(const std::string& path, const std::string& iface,
                          const std::string& name, const Glib::VariantBase& value) {
  // Skips the checks and the log of Props::set(): the value may change type or be new, and calls()
  // does not list it.
  run([&] { state_->set(path, iface, name, value); });
}

bool BluezStandIn::has_object(const std::string& path) {
  bool has = false;
  run([&] { has = state_->objects.count(path) != 0; });
  return has;
}

Glib::VariantBase BluezStandIn::property(const std::string& path, const std::string& iface,
                                         const std::string& name) {
  // Stays an empty variant if the property does not exist, so check it before reading a value from
  // it.
  Glib::VariantBase v;
  run([&] {
    if (auto* p = state_->find(path, iface, name)) v = *p;
  });
  return v;
}

std::vector<std::string> BluezStandIn::calls() {
  std::vector<std::string> out;
  run([&] { out = state_->calls; });
  return out;
}

}  // namespace discoverytest
