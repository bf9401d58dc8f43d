// SPDX-License-Identifier: GPL-3.0-or-later
#include "bluez_mock.hpp"

#include "discovery_wait.hpp"
#include "test_support.hpp"

#include <giomm/init.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>

namespace discoverytest {
namespace {

pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  GPid pid = -1;
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, args.data(), nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                     nullptr, &pid, &error)) {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0].c_str(), error->message);
    g_error_free(error);
    return -1;
  }
  return pid;
}

void end(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool name_has_owner(const std::string& name) {
  try {
    auto reply = BluezMock::bus()->call_sync(
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        Glib::VariantContainerBase::create_tuple({Glib::Variant<Glib::ustring>::create(name)}),
        "org.freedesktop.DBus");
    Glib::Variant<bool> owned;
    reply.get_child(owned, 0);
    return owned.get();
  } catch (const Glib::Error&) {
    return false;
  }
}

Glib::VariantBase props_variant(const std::map<std::string, Glib::VariantBase>& props) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [k, v] : props)
    g_variant_builder_add(&b, "{sv}", k.c_str(), const_cast<GVariant*>(v.gobj()));
  return Glib::VariantBase(g_variant_builder_end(&b));
}

Glib::VariantBase str(const std::string& s) { return Glib::Variant<Glib::ustring>::create(s); }

}  // namespace

PrivateSystemBus::PrivateSystemBus() {
  const char* tmp = g_getenv("TOVO_TEST_TMP");
  dir_ = std::string(tmp ? tmp : g_get_tmp_dir()) + "/system-bus";
  g_mkdir_with_parents(dir_.c_str(), 0700);
  const std::string socket = dir_ + "/system_bus_socket";
  const std::string config = dir_ + "/system.conf";
  testsupport::write_file(config,
                          "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                          "Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig>\n"
                          "  <type>system</type>\n"
                          "  <listen>unix:path=" + socket + "</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow user=\"*\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow receive_sender=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n");
  const std::string address = "unix:path=" + socket;
  g_setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), TRUE);
  pid_ = spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"});
  if (pid_ <= 0) return;
  ok_ = run_until([&] { return g_file_test(socket.c_str(), G_FILE_TEST_EXISTS); });
}

PrivateSystemBus::~PrivateSystemBus() { end(pid_); }

Glib::RefPtr<Gio::DBus::Connection> BluezMock::bus() {
  Gio::init();
  return Gio::DBus::Connection::get_sync(Gio::DBus::BUS_TYPE_SYSTEM);
}

BluezMock::BluezMock() {
  pid_ = spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "bluez5"});
  if (pid_ <= 0) return;
  ok_ = run_until([] { return name_has_owner("org.bluez"); });
}

BluezMock::~BluezMock() { stop(); }

void BluezMock::stop() {
  end(pid_);
  run_until([] { return !name_has_owner("org.bluez"); });
  drain();
}

Glib::VariantContainerBase BluezMock::call(const std::string& path, const std::string& iface,
                                           const std::string& method,
                                           const Glib::VariantContainerBase& params) {
  return bus()->call_sync(path, iface, method, params, "org.bluez");
}

std::string BluezMock::add_adapter(const std::string& name, const std::string& system_name) {
  auto r = call("/", "org.bluez.Mock", "AddAdapter",
                Glib::VariantContainerBase::create_tuple({str(name), str(system_name)}));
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
  update(path, "org.bluez.Device1",
         {{"UUIDs", Glib::Variant<std::vector<Glib::ustring>>::create(list)}});
}

void BluezMock::pair_device(const std::string& adapter, const std::string& address) {
  call("/", "org.bluez.Mock", "PairDevice",
       Glib::VariantContainerBase::create_tuple(
           {str(adapter), str(address), Glib::Variant<gint32>::create(0x240404)}));
}

void BluezMock::remove_device(const std::string& adapter_path, const std::string& device_path) {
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
  call(path, "org.freedesktop.DBus.Mock", "AddProperty",
       Glib::VariantContainerBase::create_tuple(
           {str(iface), str(name), Glib::Variant<Glib::VariantBase>::create(value)}));
}

void BluezMock::add_object(const std::string& path, const std::string& iface,
                           const std::map<std::string, Glib::VariantBase>& props) {
  Glib::VariantBase no_methods(g_variant_new_array(G_VARIANT_TYPE("(ssss)"), nullptr, 0));
  const auto properties = props_variant(props);
  call("/", "org.freedesktop.DBus.Mock", "AddObject",
       Glib::VariantContainerBase::create_tuple({str(path), str(iface), properties, no_methods}));
  // The mock leaves the announcement to its driver.
  GVariantBuilder ifaces;
  g_variant_builder_init(&ifaces, G_VARIANT_TYPE("a{sa{sv}}"));
  g_variant_builder_add(&ifaces, "{s@a{sv}}", iface.c_str(),
                        const_cast<GVariant*>(properties.gobj()));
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
  Glib::Variant<Glib::VariantBase> boxed;
  r.get_child(boxed, 0);
  return boxed.get();
}

}  // namespace discoverytest
