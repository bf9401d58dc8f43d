// SPDX-License-Identifier: GPL-3.0-or-later
// Bluetooth discovery and the BlueZ wrappers against python3-dbusmock's bluez5 template on
// a private system bus: adapters, devices with and without the serial-port profile,
// devices appearing and going, property changes and writes, and no BlueZ at all.
#include "link/discovery/bluez_adapter_properties.hpp"
#include "link/discovery/bluez_device.hpp"
#include "link/discovery/dbus_object_manager_proxy.hpp"
#include "link/discovery/dev_manager.hpp"

#include "bluez_mock.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"

#include <giomm/init.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using discoverytest::BluezMock;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::pump_until;

namespace {

// The program's private system bus, made in main().
const testsupport::PrivateBus* system_bus = nullptr;

Glib::VariantBase boolean(bool b) { return Glib::Variant<bool>::create(b); }
Glib::VariantBase text(const std::string& s) { return Glib::Variant<Glib::ustring>::create(s); }
Glib::VariantBase strv(const std::vector<std::string>& v) {
  return Glib::Variant<std::vector<Glib::ustring>>::create({v.begin(), v.end()});
}

class BluezTest : public testing::Test {
 protected:
  void SetUp() override {
    mock_ = std::make_unique<BluezMock>(*system_bus);
    ASSERT_TRUE(mock_->ok()) << "the bluez5 mock did not come up";
    adapter_ = mock_->add_adapter("hci0", "groundstation");
  }
  void TearDown() override { mock_.reset(); }

  // A device with the given services, as a paired device lists them.
  std::string device(const std::string& address, const std::string& alias,
                     const std::vector<std::string>& uuids) {
    auto path = mock_->add_device("hci0", address, alias);
    if (!uuids.empty()) mock_->set_uuids(path, uuids);
    return path;
  }

  static DevManager::Ptr enumerated(DevMask mask, std::vector<std::string>* added = nullptr) {
    auto m = DevManager::create(mask);
    if (added)
      m->signal_device_added().connect([added](const std::string& s) { added->push_back(s); });
    EXPECT_TRUE(pump_until([&] { return !m->bt_enumeration_pending(); }));
    return m;
  }

  std::unique_ptr<BluezMock> mock_;
  std::string adapter_;
};

struct MaskCase {
  const char* name;
  DevMask mask;
  bool signalled;
};

class SerialDevices : public BluezTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(SerialDevices, ListsDevicesWithTheSerialProfileAnywhereInTheirList) {
  device("11:22:33:44:55:01", "first", {BluezMock::spp, BluezMock::a2dp});
  device("11:22:33:44:55:02", "second", {BluezMock::a2dp, BluezMock::spp});
  device("11:22:33:44:55:03", "headset", {BluezMock::a2dp});
  device("11:22:33:44:55:04", "fresh", {});

  std::vector<std::string> added;
  auto m = DevManager::create(GetParam().mask);
  m->signal_device_added().connect([&](const std::string& s) { added.push_back(s); });
  // Nothing before the enumeration has come back.
  EXPECT_TRUE(m->bt_enumeration_pending());
  EXPECT_THAT(m->get_bt_serial_devices(), IsEmpty());
  ASSERT_TRUE(pump_until([&] { return !m->bt_enumeration_pending(); }));

  const std::vector<std::string> expected{"11:22:33:44:55:01 first", "11:22:33:44:55:02 second"};
  EXPECT_EQ(m->get_bt_serial_devices(), expected);
  if (GetParam().signalled)
    EXPECT_EQ(added, expected);
  else
    EXPECT_THAT(added, IsEmpty());
  ASSERT_NE(m->adapter(), nullptr);
  EXPECT_EQ(m->adapter()->path(), adapter_);
  EXPECT_EQ(m->adapter()->get_name(), "groundstation");
}

INSTANTIATE_TEST_SUITE_P(Masks, SerialDevices,
                         testing::Values(MaskCase{"bt", DevMask::BT, true},
                                         MaskCase{"usb_bt", DevMask::USB | DevMask::BT, true},
                                         MaskCase{"usb", DevMask::USB, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BluezTest, AdapterMetLastIsHeldWithSeveralAdapters) {
  mock_->add_adapter("hci1", "dongle");
  auto m = enumerated(DevMask::BT);
  ASSERT_NE(m->adapter(), nullptr);
  EXPECT_EQ(m->adapter()->path(), "/org/bluez/hci1");
  EXPECT_EQ(m->adapter()->get_address(), "01:02:03:04:05:06");
}

TEST_F(BluezTest, DevicesAppearingAndGoingAreSeenByTheNextManager) {
  device("11:22:33:44:55:01", "first", {BluezMock::spp});
  std::vector<std::string> added;
  auto before = enumerated(DevMask::BT, &added);
  ASSERT_THAT(before->get_bt_serial_devices(), ElementsAre("11:22:33:44:55:01 first"));

  const auto late = device("11:22:33:44:55:07", "late", {BluezMock::spp});
  auto after = enumerated(DevMask::BT);
  EXPECT_THAT(after->get_bt_serial_devices(),
              ElementsAre("11:22:33:44:55:01 first", "11:22:33:44:55:07 late"));

  mock_->remove_device(adapter_, late);
  auto gone = enumerated(DevMask::BT);
  EXPECT_THAT(gone->get_bt_serial_devices(), ElementsAre("11:22:33:44:55:01 first"));
  // A manager learns its Bluetooth devices once: later changes leave it as it was.
  testsupport::drain();
  EXPECT_THAT(before->get_bt_serial_devices(), ElementsAre("11:22:33:44:55:01 first"));
  EXPECT_THAT(added, ElementsAre("11:22:33:44:55:01 first"));
}

TEST_F(BluezTest, AnnouncedDevicesGoThroughTheSameTest) {
  std::vector<std::string> added;
  auto m = enumerated(DevMask::BT, &added);
  std::string error;
  auto manager = DBusObjectManagerProxy::create_sync("org.bluez", "/", &error);
  ASSERT_TRUE(manager) << error;
  manager->signal_interfaces_added().connect(
      [&](const std::string& path, const bluez::InterfaceMap& ifaces) {
        m->on_interfaces_added(path, ifaces);
      });

  mock_->add_object("/org/bluez/hci0/dev_AA", "org.bluez.Device1",
                    {{"Address", text("AA:BB:CC:DD:EE:01")},
                     {"Alias", text("plane")},
                     {"UUIDs", strv({BluezMock::a2dp, BluezMock::spp})}});
  mock_->add_object("/org/bluez/hci0/dev_AB", "org.bluez.Device1",
                    {{"Address", text("AA:BB:CC:DD:EE:02")}, {"UUIDs", strv({BluezMock::spp})}});
  mock_->add_object("/org/bluez/hci0/dev_AC", "org.bluez.Device1",
                    {{"Alias", text("no address")}, {"UUIDs", strv({BluezMock::spp})}});
  ASSERT_TRUE(pump_until([&] { return added.size() >= 2; }));
  testsupport::drain();
  // No alias: the address stands in, as BlueZ itself names such a device. No address:
  // nothing to connect to.
  EXPECT_THAT(added, ElementsAre("AA:BB:CC:DD:EE:01 plane", "AA:BB:CC:DD:EE:02 AA:BB:CC:DD:EE:02"));

  // The same announcement again does not list the device twice.
  bluez::InterfaceMap again{{"org.bluez.Device1",
                             {{"Address", text("AA:BB:CC:DD:EE:01")},
                              {"Alias", text("plane")},
                              {"UUIDs", strv({BluezMock::spp})}}}};
  m->on_interfaces_added("/org/bluez/hci0/dev_AA", again);
  EXPECT_EQ(m->get_bt_serial_devices().size(), 2u);
  EXPECT_EQ(added.size(), 2u);
}

TEST_F(BluezTest, NoBluezLeavesTheListEmptyAndReportsOnce) {
  mock_->stop();
  testsupport::LogTail log;
  auto m = enumerated(DevMask::USB | DevMask::BT);
  const auto lines = testsupport::split_lines(log.messages());
  EXPECT_THAT(m->get_bt_serial_devices(), IsEmpty());
  EXPECT_EQ(m->adapter(), nullptr);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("org.bluez") != l.npos; }),
            1)
      << log.text();

  // A wrapper made without BlueZ exists but finds nothing.
  auto adapter = BluezAdapterProperties::create("/org/bluez/hci0");
  EXPECT_FALSE(adapter->has_cache());
  EXPECT_EQ(adapter->get_address(), "");
  EXPECT_FALSE(adapter->get_powered());
  EXPECT_THAT(adapter->get_uuids(), IsEmpty());
  EXPECT_THAT(testsupport::LogTail::whole().text(), HasSubstr("Failed to start bluetooth\n"));
}

struct Counts {
  int alias = 0, powered = 0, discoverable = 0, discovering = 0, pairable_timeout = 0;
};

TEST_F(BluezTest, AdapterNotificationsRaiseOneSignalPerRealChangeOfItsOwnInterface) {
  auto a = BluezAdapterProperties::create(adapter_);
  ASSERT_TRUE(a->has_cache());
  EXPECT_EQ(a->get_address(), "00:01:02:03:04:05");
  EXPECT_EQ(a->get_alias(), "groundstation");
  EXPECT_TRUE(a->get_powered());
  EXPECT_TRUE(a->get_pairable());
  EXPECT_EQ(a->get_class(), 268u);
  EXPECT_EQ(a->get_discoverable_timeout(), 180u);
  EXPECT_EQ(a->get_uuids().size(), 5u);

  Counts n;
  a->signal_alias_changed().connect([&] { ++n.alias; });
  a->signal_powered_changed().connect([&] { ++n.powered; });
  a->signal_discoverable_changed().connect([&] { ++n.discoverable; });
  a->signal_discovering_changed().connect([&] { ++n.discovering; });
  a->signal_pairable_timeout_changed().connect([&] { ++n.pairable_timeout; });
  // Each step ends with a toggle of "Discovering", whose signal shows the step arrived.
  bool discovering = false;
  auto step = [&](const std::string& iface, std::map<std::string, Glib::VariantBase> props) {
    const int seen = n.discovering;
    if (!props.empty()) mock_->update(adapter_, iface, props);
    discovering = !discovering;
    mock_->update(adapter_, "org.bluez.Adapter1", {{"Discovering", boolean(discovering)}});
    ASSERT_TRUE(pump_until([&] { return n.discovering > seen; }));
  };

  step("org.bluez.Adapter1", {{"Powered", boolean(false)}});
  EXPECT_EQ(n.powered, 1);
  EXPECT_FALSE(a->get_powered());
  step("org.bluez.Adapter1", {{"Powered", boolean(false)}});  // equal to the cache
  EXPECT_EQ(n.powered, 1);
  step("org.bluez.Adapter1",
       {{"Alias", text("renamed")}, {"PairableTimeout", Glib::Variant<guint32>::create(60)}});
  EXPECT_EQ(n.alias, 1);
  EXPECT_EQ(n.pairable_timeout, 1);
  EXPECT_EQ(a->get_pairable_timeout(), 60u);
  step("org.bluez.Adapter1", {{"Name", text("other host")}});  // cached, not signalled
  EXPECT_EQ(a->get_name(), "other host");
  EXPECT_EQ(n.alias, 1);

  // Another interface of the same object path with a property of the same name.
  mock_->add_property(adapter_, "org.bluez.Media1", "Alias", text("media"));
  mock_->add_property(adapter_, "org.bluez.Media1", "Powered", boolean(false));
  step("org.bluez.Media1", {{"Alias", text("media endpoint")}, {"Powered", boolean(true)}});
  EXPECT_EQ(a->get_alias(), "renamed");
  EXPECT_FALSE(a->get_powered());
  EXPECT_EQ(n.alias, 1);
  EXPECT_EQ(n.powered, 1);
  EXPECT_EQ(n.discoverable, 0);
}

TEST_F(BluezTest, AdapterWritesGoThroughTheBusAndFailuresKeepTheCache) {
  auto a = BluezAdapterProperties::create(adapter_);
  ASSERT_TRUE(a->get_powered());
  {
    testsupport::LogTail log;
    a->set_powered(false);
    a->set_alias("field box");
    EXPECT_EQ(log.text(), "");
  }
  EXPECT_FALSE(a->get_powered());
  EXPECT_FALSE(bluez::as_bool(mock_->get(adapter_, "org.bluez.Adapter1", "Powered")).value());
  EXPECT_EQ(bluez::as_string(mock_->get(adapter_, "org.bluez.Adapter1", "Alias")).value(),
            "field box");

  mock_->stop();
  testsupport::LogTail log;
  a->set_powered(false);  // equal to the cache: nothing is sent, so nothing can fail
  EXPECT_EQ(log.text(), "");
  testsupport::LogTail log2;
  a->set_powered(true);
  EXPECT_THAT(log2.messages(), HasSubstr("Failed to set Powered=true: "));
  EXPECT_FALSE(a->get_powered());
}

TEST_F(BluezTest, DeviceReadsItsPropertiesAndFollowsPairing) {
  const auto path = device("11:22:33:44:55:09", "glider", {});
  auto d = BluezDevice::create(path);
  ASSERT_TRUE(d->has_cache());
  EXPECT_EQ(d->get_address(), "11:22:33:44:55:09");
  EXPECT_EQ(d->get_alias(), "glider");
  EXPECT_EQ(d->get_adapter(), adapter_);
  EXPECT_FALSE(d->get_paired());
  EXPECT_THAT(d->get_uuids(), IsEmpty());

  int paired = 0, blocked = 0, trusted = 0;
  d->signal_paired_changed().connect([&] { ++paired; });
  d->signal_blocked_changed().connect([&] { ++blocked; });
  d->signal_trusted_changed().connect([&] { ++trusted; });
  mock_->pair_device("hci0", "11:22:33:44:55:09");
  ASSERT_TRUE(pump_until([&] { return paired > 0; }));
  testsupport::drain();
  EXPECT_EQ(paired, 1);
  EXPECT_EQ(blocked, 0);  // announced, but unchanged
  EXPECT_TRUE(d->get_paired());
  EXPECT_TRUE(d->get_legacy_pairing());
  EXPECT_EQ(d->get_uuids().size(), 9u);
  EXPECT_EQ(d->get_icon(), "phone");

  d->set_trusted(true);
  EXPECT_TRUE(d->get_trusted());
  EXPECT_TRUE(bluez::as_bool(mock_->get(path, "org.bluez.Device1", "Trusted")).value());
}

}  // namespace

int main(int argc, char** argv) {
  Gio::init();
  testing::InitGoogleTest(&argc, argv);
  testsupport::PrivateBus bus(testsupport::BusKind::system);
  if (!bus.ok()) {
    std::fprintf(stderr, "cannot start a private system bus\n");
    return 1;
  }
  system_bus = &bus;
  return RUN_ALL_TESTS();
}
