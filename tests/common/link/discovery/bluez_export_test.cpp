// SPDX-License-Identifier: GPL-3.0-or-later
// The export side of the BlueZ interface types against their own client side: an adapter
// and two devices exported under "org.bluez" on a private system bus by a stand-in built
// from DBusObjectManager, DBusProperties, BluezAdapterBus and BluezDeviceBus, read by the
// proxies, the wrappers and DevManager.
#include "link/discovery/bluez_adapter_properties.hpp"
#include "link/discovery/bluez_device.hpp"
#include "link/discovery/dbus_object_manager_proxy.hpp"
#include "link/discovery/dbus_properties_proxy.hpp"
#include "link/discovery/dev_manager.hpp"

#include "bluez_stand_in.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"

#include <giomm/init.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using discoverytest::BluezStandIn;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testsupport::drain;
using testsupport::pump_until;

namespace {

// The program's private system bus, made in main().
const testsupport::PrivateBus* system_bus = nullptr;

// DevManager lists a device only if it offers this serial port service.
constexpr const char* kSpp = "00001101-0000-1000-8000-00805f9b34fb";
// An audio service. The headset offers nothing else, which makes it the device that must be left
// out of the serial lists.
constexpr const char* kA2dp = "0000110b-0000-1000-8000-00805f9b34fb";

Glib::VariantBase boolean(bool b) { return Glib::Variant<bool>::create(b); }
// Also used to send a value of the wrong type on purpose, as with "yes" for Trusted.
Glib::VariantBase text(const std::string& s) { return Glib::Variant<Glib::ustring>::create(s); }

class ExportTest : public testing::Test {
 protected:
  void SetUp() override {
    bluez_ = std::make_unique<BluezStandIn>(*system_bus);
    ASSERT_TRUE(bluez_->ok()) << "the stand-in did not get org.bluez";
    // The add calls return object paths, which the tests then use to address the objects and to
    // match the call log.
    adapter_ = bluez_->add_adapter("hci0", "00:1A:7D:DA:71:13", "groundstation");
    plane_ = bluez_->add_device(adapter_, "AA:BB:CC:DD:EE:01", "plane", {kSpp, kA2dp});
    headset_ = bluez_->add_device(adapter_, "AA:BB:CC:DD:EE:02", "headset", {kA2dp});
  }
  void TearDown() override {
    bluez_.reset();
    drain();
  }

  // Returns the XML that the object gives for itself, or an empty string when the call fails, so
  // the substring checks then fail as well.
  static std::string introspect(const std::string& path) {
    GVariant* reply =
        system_bus->call("org.bluez", path.c_str(), "org.freedesktop.DBus.Introspectable",
                         "Introspect", nullptr, G_VARIANT_TYPE("(s)"));
    if (!reply) return {};
    // "&s" lends a pointer into the reply, so the text has to be copied before the reply is
    // released.
    const char* xml = nullptr;
    g_variant_get(reply, "(&s)", &xml);
    std::string out = xml;
    g_variant_unref(reply);
    return out;
  }

  std::unique_ptr<BluezStandIn> bluez_;
  std::string adapter_, plane_, headset_;
};

TEST_F(ExportTest, DevManagerAndTheProxiesReadTheExportedObjects) {
  std::vector<std::string> added;
  auto m = DevManager::create(DevMask::BT);
  // Connecting after create() is early enough because the enumeration is still to finish in the
  // main loop; the plane's signal is expected below.
  m->signal_device_added().connect([&](const std::string& s) { added.push_back(s); });
  ASSERT_TRUE(pump_until([&] { return !m->bt_enumeration_pending(); }));
  // An entry is the address, a space and the alias. The headset is missing because it has no
  // serial service.
  EXPECT_THAT(m->get_bt_serial_devices(), ElementsAre("AA:BB:CC:DD:EE:01 plane"));
  EXPECT_THAT(added, ElementsAre("AA:BB:CC:DD:EE:01 plane"));
  ASSERT_NE(m->adapter(), nullptr);
  EXPECT_EQ(m->adapter()->path(), adapter_);
  EXPECT_EQ(m->adapter()->get_address(), "00:1A:7D:DA:71:13");
  EXPECT_TRUE(m->adapter()->has_bus());

  // Each path is registered with the introspection data of its interfaces.
  const std::string adapter_xml = introspect(adapter_);
  EXPECT_THAT(adapter_xml, HasSubstr("<interface name=\"org.bluez.Adapter1\">"));
  EXPECT_THAT(adapter_xml, HasSubstr("<method name=\"RemoveDevice\">"));
  EXPECT_THAT(adapter_xml, HasSubstr("<arg type=\"o\" name=\"device\" direction=\"in\">"));
  EXPECT_THAT(adapter_xml, HasSubstr("<signal name=\"PropertiesChanged\">"));
  EXPECT_THAT(introspect(plane_), HasSubstr("<interface name=\"org.bluez.Device1\">"));
  EXPECT_THAT(introspect("/"), HasSubstr("<method name=\"GetManagedObjects\">"));

  // The properties interface answers GetAll and Set, and refuses what it does not have.
  std::string error;
  auto props = DBusPropertiesProxy::create_sync("org.bluez", plane_, &error);
  ASSERT_TRUE(props) << error;
  auto all = props->get_all("org.bluez.Device1", &error);
  ASSERT_TRUE(all) << error;
  EXPECT_EQ(bluez::prop_string(*all, "Alias"), "plane");
  EXPECT_EQ(bluez::prop_string(*all, "Adapter"), adapter_);
  // An interface the object lacks gives an empty result and an error text, not an empty property
  // map.
  EXPECT_FALSE(props->get_all("org.bluez.Battery1", &error));
  EXPECT_THAT(error, HasSubstr("No such interface org.bluez.Battery1"));
  EXPECT_TRUE(props->set("org.bluez.Device1", "Trusted", boolean(true), &error)) << error;
  EXPECT_TRUE(bluez::as_bool(bluez_->property(plane_, "org.bluez.Device1", "Trusted")).value());
  // Trusted is a boolean, so a string is refused.
  EXPECT_FALSE(props->set("org.bluez.Device1", "Trusted", text("yes"), &error));
  EXPECT_FALSE(props->set("org.bluez.Device1", "Colour", text("red"), &error));
  EXPECT_THAT(error, HasSubstr("no such property Colour"));
  // Still true after both refused writes: a refusal must leave the stored value alone.
  EXPECT_TRUE(bluez::as_bool(bluez_->property(plane_, "org.bluez.Device1", "Trusted")).value());
}

TEST_F(ExportTest, ObjectsAddedLaterAreAnnouncedToTheObjectManagerProxy) {
  std::string error;
  auto manager = DBusObjectManagerProxy::create_sync("org.bluez", "/", &error);
  ASSERT_TRUE(manager) << error;
  std::vector<std::pair<std::string, bluez::InterfaceMap>> announced;
  // Has to be connected before the late device is added, or its announcement would be missed.
  manager->signal_interfaces_added().connect(
      [&](const std::string& path, const bluez::InterfaceMap& i) {
        announced.push_back({path, i});
      });
  auto objects = manager->get_managed_objects(&error);
  ASSERT_TRUE(objects) << error;
  // The adapter and the two devices. The root object that holds the manager does not list itself.
  EXPECT_EQ(objects->size(), 3u);
  EXPECT_EQ(bluez::prop_string(objects->at(adapter_).at("org.bluez.Adapter1"), "Alias"),
            "groundstation");

  const auto late = bluez_->add_device(adapter_, "AA:BB:CC:DD:EE:07", "late", {kSpp});
  // The announcement is a bus signal and arrives only while the main loop runs.
  ASSERT_TRUE(pump_until([&] { return !announced.empty(); }));
  EXPECT_EQ(announced[0].first, late);
  EXPECT_THAT(bluez::prop_strv(announced[0].second.at("org.bluez.Device1"), "UUIDs"),
              ElementsAre(kSpp));
  // The manager that hears it treats it like an enumerated device.
  auto m = DevManager::create(DevMask::BT);
  ASSERT_TRUE(pump_until([&] { return !m->bt_enumeration_pending(); }));
  // The late device passes the same service filter as the enumerated ones, and the headset is
  // still left out.
  EXPECT_THAT(m->get_bt_serial_devices(),
              ElementsAre("AA:BB:CC:DD:EE:01 plane", "AA:BB:CC:DD:EE:07 late"));
}

TEST_F(ExportTest, AdapterMethodsReachTheExportedAdapterAndRefusalsChangeNothing) {
  auto a = BluezAdapterProperties::create(adapter_);
  ASSERT_TRUE(a->has_cache());
  ASSERT_TRUE(a->has_bus());
  EXPECT_FALSE(a->get_discovering());
  int discovering = 0;
  a->signal_discovering_changed().connect([&] { ++discovering; });

  a->start_discovery();
  // The new state comes back as a property change, so the test waits for the signal and does not
  // read the getter at once.
  ASSERT_TRUE(pump_until([&] { return discovering == 1; }));
  EXPECT_TRUE(a->get_discovering());
  a->start_discovery();  // refused: already discovering
  a->stop_discovery();
  // The count goes from 1 straight to 2, so the refused second start in between raised no signal.
  ASSERT_TRUE(pump_until([&] { return discovering == 2; }));
  EXPECT_FALSE(a->get_discovering());
  a->stop_discovery();  // refused: not discovering
  // Gives a stray change the chance to arrive; without this the count would be checked too early
  // to prove anything.
  drain();
  EXPECT_EQ(discovering, 2);
  EXPECT_FALSE(a->get_discovering());

  a->remove_device(headset_);
  // Checked without running the loop first, so remove_device must have taken effect by the time it
  // returns.
  EXPECT_FALSE(bluez_->has_object(headset_));
  a->remove_device(adapter_ + "/dev_00_00_00_00_00_00");  // refused: no such device
  a->remove_device("hci0/dev_AA");                        // no object path: never sent
  // The refused removals have left the other device in place.
  EXPECT_TRUE(bluez_->has_object(plane_));

  // An adapter that is switched off refuses to discover.
  a->set_powered(false);
  a->start_discovery();
  drain();
  EXPECT_EQ(discovering, 2);
  // Reads the exported value, as the wrapper's cache alone could not show that the adapter stayed
  // idle.
  EXPECT_FALSE(
      bluez::as_bool(bluez_->property(adapter_, "org.bluez.Adapter1", "Discovering")).value());

  const std::string h = adapter_ + " ";
  const std::string nobody = adapter_ + "/dev_00_00_00_00_00_00";
  // The log holds every call that arrived, in order, and marks the refused ones. "hci0/dev_AA" is
  // not in it, which proves that the malformed path was stopped on the client side. Switching the
  // power off appears as a property write.
  EXPECT_EQ(bluez_->calls(),
            (std::vector<std::string>{h + "StartDiscovery", h + "StartDiscovery refused",
                                      h + "StopDiscovery", h + "StopDiscovery refused",
                                      h + "RemoveDevice " + headset_,
                                      h + "RemoveDevice " + nobody + " refused", h + "Set Powered",
                                      h + "StartDiscovery refused"}));
}

// Changes are made on the exported side, and the wrapper has to pick them up from the bus alone.
TEST_F(ExportTest, ExportedDeviceChangesReachTheWrappersCacheAndSignals) {
  auto d = BluezDevice::create(plane_);
  ASSERT_TRUE(d->has_cache());
  EXPECT_TRUE(d->has_bus());
  EXPECT_FALSE(d->get_connected());
  EXPECT_EQ(d->get_adapter(), adapter_);
  int connected = 0, alias = 0, blocked = 0;
  d->signal_connected_changed().connect([&] { ++connected; });
  d->signal_alias_changed().connect([&] { ++alias; });
  d->signal_blocked_changed().connect([&] { ++blocked; });

  bluez_->change(plane_, "org.bluez.Device1", "Connected", boolean(true));
  ASSERT_TRUE(pump_until([&] { return connected == 1; }));
  EXPECT_TRUE(d->get_connected());
  // Announced again with the same value, or for another device: nothing here.
  bluez_->change(plane_, "org.bluez.Device1", "Connected", boolean(true));
  // A wrapper must filter by object path, or the headset's change would count as the plane's.
  bluez_->change(headset_, "org.bluez.Device1", "Blocked", boolean(true));
  // A property without a signal only updates the cache; the alias signal marks the end.
  bluez_->change(plane_, "org.bluez.Device1", "Name", text("glider"));
  // The bus keeps the order of messages from one sender. Once this alias change is seen, the three
  // changes sent before it have been delivered too, and the zero counts below mean something.
  bluez_->change(plane_, "org.bluez.Device1", "Alias", text("glider"));
  ASSERT_TRUE(pump_until([&] { return alias == 1; }));
  drain();
  // Still 1, because the repeated value equals the cached one and is not signalled.
  EXPECT_EQ(connected, 1);
  EXPECT_EQ(blocked, 0);
  EXPECT_FALSE(d->get_blocked());
  // No signal was watched for the name, yet the cache has followed it.
  EXPECT_EQ(d->get_name(), "glider");
  EXPECT_EQ(d->get_alias(), "glider");
}

TEST_F(ExportTest, SettersRaiseTheirChangeSignalLikeBluezsOwnChanges) {
  auto a = BluezAdapterProperties::create(adapter_);
  ASSERT_TRUE(a->get_powered());
  int powered = 0, pairable = 0;
  a->signal_powered_changed().connect([&] { ++powered; });
  a->signal_pairable_changed().connect([&] { ++pairable; });

  // The cached value: nothing goes to BlueZ, but a watcher still hears of the write.
  a->set_powered(true);
  // Checked before the loop runs, so the setter itself raises the signal and does not leave it to
  // an answer from the bus.
  EXPECT_EQ(powered, 1);
  EXPECT_THAT(bluez_->calls(), IsEmpty());
  // A new value: written, signalled once; BlueZ's own announcement of it matches the cache.
  a->set_powered(false);
  EXPECT_EQ(powered, 2);
  EXPECT_FALSE(a->get_powered());
  EXPECT_THAT(bluez_->calls(), ElementsAre(adapter_ + " Set Powered"));
  drain();
  EXPECT_EQ(powered, 2);

  // A refused write keeps the cache and is logged; the setter still signals.
  bluez_->remove_property(adapter_, "org.bluez.Adapter1", "Pairable");
  // Made before the setter runs, so that the log message falls within what it collects.
  testsupport::LogTail log;
  a->set_pairable(false);
  EXPECT_THAT(log.messages(), HasSubstr("Failed to set Pairable=false: "));
  EXPECT_TRUE(a->get_pairable());
  // The signal comes even though the write failed, so a watcher must read the getter and not
  // assume that the new value was taken.
  EXPECT_EQ(pairable, 1);

  auto d = BluezDevice::create(plane_);
  int trusted = 0;
  d->signal_trusted_changed().connect([&] { ++trusted; });
  d->set_trusted(true);
  EXPECT_EQ(trusted, 1);
  EXPECT_TRUE(d->get_trusted());
  EXPECT_THAT(bluez_->calls(), Contains(plane_ + " Set Trusted"));
  // A refused call is logged with a suffix, so finding the plain entry and no refused one shows
  // that the write was accepted.
  EXPECT_THAT(bluez_->calls(), Not(Contains(plane_ + " Set Trusted refused")));
}

}  // namespace

// Initialises giomm first, then starts the one private bus that the tests share.
int main(int argc, char** argv) {
  Gio::init();
  testing::InitGoogleTest(&argc, argv);
  testsupport::PrivateBus bus(testsupport::BusKind::system);
  // Without a bus the program fails with exit code 1 and runs no test, so a broken setup cannot
  // look like a pass.
  if (!bus.ok()) {
    std::fprintf(stderr, "cannot start a private system bus\n");
    return 1;
  }
  // The bus is a local of main() and outlives every test, because RUN_ALL_TESTS returns before it
  // is destroyed. The pointer must not be used after that.
  system_bus = &bus;
  return RUN_ALL_TESTS();
}
