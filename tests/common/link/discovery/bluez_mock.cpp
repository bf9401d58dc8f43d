// SPDX-License-Identifier: GPL-3.0-or-later
#include "bluez_mock.hpp"

#include "main_loop.hpp"

#include <giomm/init.h>
#include <glib.h>

namespace discoverytest {
namespace {

// Fakes a BlueZ daemon for tests by running a mock service as a child process and steering it over
// D-Bus. The constructor starts the process and records whether "org.bluez" has an owner, while
// stop() ends it and waits for the name to vanish. In between, operations pack their arguments
// into a tuple and go through call(), one blocking request on GIO's system bus connection.
// Adapters, devices and paired state are made through the mock's own interfaces, while
// RemoveDevice and Properties.Get use the regular ones.
Glib::VariantBase props_variant(const std::map<std::string, Glib::VariantBase>& props) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [k, v] : props)
    g_variant_builder_add(&b, "{sv}", k.c_str(), const_cast<GVariant*>(v.gobj()));
  return Glib::VariantBase(g_variant_builder_end(&b));
}

Glib::VariantBase str(const std::string& s) { return Glib::Variant<Glib::ustring>::create(s); }

}  // namespace

Glib::RefPtr<Gio::DBus::Connection> BluezMock::bus() {
  // Gio::init() has to come before giomm wraps any GIO object. It runs on each call here, and a
  // repeat has no effect.
  Gio::init();
  return Gio::DBus::Connection::get_sync(Gio::DBus::BUS_TYPE_SYSTEM);
}

BluezMock::BluezMock(const testsupport::PrivateBus& bus) : bus_(bus) {
  mock_ = testsupport::start_mock(bus_, "org.bluez", "bluez5");
  // This is a single reading: ok() keeps returning it even after stop() has taken the name away.
  ok_ = bus_.has_owner("org.bluez");
}

BluezMock::~BluezMock() { stop(); }

void BluezMock::stop() {
  // The destructor calls stop() too, so this may run twice. The second time the pointer is already
  // null and the wait ends as soon as the name is seen to have no owner.
  mock_.reset();
  testsupport::pump_until([this] { return !bus_.has_owner("org.bluez"); });
  testsupport::drain();
}

// Blocks until the reply arrives. An error reply is thrown as a Glib::Error, so a failed step
// surfaces in the test that made it.
Glib::VariantContainerBase BluezMock::call(const std::string& path, const std::string& iface,
                                           const std::string& method,
                                           const Glib::VariantContainerBase& params) {
  return bus()->call_sync(path, iface, method, params, "org.bluez");
}

std::string BluezMock::add_adapter(const std::string& name, const std::string& system_name) {
  auto r = call("/", "org.bluez.Mock", "AddAdapter",
                Glib::VariantContainerBase::create_tuple({str(name), str(system_name)}));
  // The reply is a tuple even for one value, so the path is its child 0.
  Glib::Variant<Glib::ustring> path;
  r.get_child(path, 0);
  return path.get();
}

std::string BluezMock::add_device(const std::string& adapter, const std::string& address,
                                  const std::string& alias) {
  auto r = call("/", "org.bluez.Mock", "AddDevice",
                Glib::VariantContainerBase::create_tuple({str(adapter), str(address), str(alias)}));
  Glib::Variant<Glib::ustring> path;
  r.get_child(path, 0);
  return path.get();
}

void BluezMock::set_uuids(const std::string& path, const std::vector<std::string>& uuids) {
  std::vector<Glib::ustring> list(uuids.begin(), uuids.end());
  // The new list replaces the old one as a whole; to add a UUID, pass the existing ones as well.
  update(path, "org.bluez.Device1",
         {{"UUIDs", Glib::Variant<std::vector<Glib::ustring>>::create(list)}});
}

void BluezMock::pair_device(const std::string& adapter, const std::string& address) {
  call("/", "org.bluez.Mock", "PairDevice",
       Glib::VariantContainerBase::create_tuple(
           {str(adapter), str(address), Glib::Variant<gint32>::create(0x240404)}));
}

void BluezMock::remove_device(const std::string& adapter_path, const std::string& device_path) {
  // Unlike the calls that build the scene, this one goes to the adapter's own object. The argument
  // has to be an object path (D-Bus type "o"), as a plain string would give the call another
  // signature.
  call(adapter_path, "org.bluez.Adapter1", "RemoveDevice",
       Glib::VariantContainerBase::create_tuple(
           {Glib::Variant<Glib::DBusObjectPathString>::create(device_path)}));
}

void BluezMock::update(const std::string& path, const std::string& iface,
                       const std::map<std::string, Glib::VariantBase>& props) {
  call(path, "org.freedesktop.DBus.Mock", "UpdateProperties",
       Glib::VariantContainerBase::create_tuple({str(iface), props_variant(props)}));
}

void BluezMock::add_property(const std::string& path, const std::string& iface,
                             const std::string& name, const Glib::VariantBase& value) {
  // The value is boxed so that the tuple has the signature "(ssv)". Unboxed, a boolean would make
  // it "(ssb)".
  call(path, "org.freedesktop.DBus.Mock", "AddProperty",
       Glib::VariantContainerBase::create_tuple(
           {str(iface), str(name), Glib::Variant<Glib::VariantBase>::create(value)}));
}

void BluezMock::add_object(const std::string& path, const std::string& iface,
                           const std::map<std::string, Glib::VariantBase>& props) {
  // An empty array has no element to take its type from, so the type is given explicitly.
  Glib::VariantBase no_methods(g_variant_new_array(G_VARIANT_TYPE("(ssss)"), nullptr, 0));
  const auto properties = props_variant(props);
  call("/", "org.freedesktop.DBus.Mock", "AddObject",
       Glib::VariantContainerBase::create_tuple({str(path), str(iface), properties, no_methods}));
  // The mock leaves the announcement to its driver.
  GVariantBuilder ifaces;
  g_variant_builder_init(&ifaces, G_VARIANT_TYPE("a{sa{sv}}"));
  // The "@" inserts the finished a{sv} as it is, so the signal carries the same properties that
  // AddObject received.
  g_variant_builder_add(&ifaces, "{s@a{sv}}", iface.c_str(),
                        const_cast<GVariant*>(properties.gobj()));
  // EmitSignal takes the signal's arguments as an array of variants. Its elements must share one
  // type, so the path and the interface dictionary are each boxed; the signature string
  // "oa{sa{sv}}" below gives the types they have in the signal.
  GVariant* args[] = {g_variant_new_variant(g_variant_new_object_path(path.c_str())),
                      g_variant_new_variant(g_variant_builder_end(&ifaces))};
  Glib::VariantBase sigargs(g_variant_new_array(G_VARIANT_TYPE_VARIANT, args, 2));
  call("/", "org.freedesktop.DBus.Mock", "EmitSignal",
       Glib::VariantContainerBase::create_tuple({str("org.freedesktop.DBus.ObjectManager"),
                                                 str("InterfacesAdded"), str("oa{sa{sv}}"),
                                                 sigargs}));
}

Glib::VariantBase BluezMock::get(const std::string& path, const std::string& iface,
                                 const std::string& name) {
  auto r = call(path, "org.freedesktop.DBus.Properties", "Get",
                Glib::VariantContainerBase::create_tuple({str(iface), str(name)}));
  // Properties.Get answers "(v)". Unboxing here gives the caller the value in its own type, such
  // as a boolean.
  Glib::Variant<Glib::VariantBase> boxed;
  r.get_child(boxed, 0);
  return boxed.get();
}

}  // namespace discoverytest
