// SPDX-License-Identifier: GPL-3.0-or-later
// USB serial ports through udev, on a umockdev test bed of tty devices added and removed
// while the manager watches. The program re-runs itself under umockdev-wrapper, which
// points udev at the test bed; the system bus is pointed at nothing, so Bluetooth finds
// no BlueZ.
#include "link/discovery/dev_manager.hpp"

#include "base/gobj.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

#include <giomm/init.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gudev/gudev.h>
#include <umockdev.h>

#include <cstring>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using testsupport::pump_until;

namespace {

struct Recorder {
  std::vector<std::string> added, removed;
  void attach(DevManager& m) {
    m.signal_device_added().connect([this](const std::string& s) { added.push_back(s); });
    m.signal_device_removed().connect([this](const std::string& s) { removed.push_back(s); });
  }
};

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

class UdevBed : public testing::Test {
 protected:
  void SetUp() override {
    bed_ = umockdev_testbed_new();
    // A second client sees every event too; once it has, the manager's socket holds it.
    const char* subsystems[] = {"tty", nullptr};
    witness_ = g_udev_client_new(subsystems);
    g_signal_connect(witness_, "uevent",
                     G_CALLBACK(+[](GUdevClient*, const char*, GUdevDevice*, gpointer n) {
                       ++*static_cast<int*>(n);
                     }),
                     &events_);
  }
  void TearDown() override {
    g_object_unref(witness_);
    g_object_unref(bed_);
  }

  // A tty device with a node and the udev properties given as key, value, ...; the test bed
  // announces it with an "add" event.
  std::string add_tty(const char* name, std::vector<const char*> props, bool with_node = true) {
    std::string devname = std::string("/dev/") + name;
    if (with_node) {
      props.push_back("DEVNAME");
      props.push_back(devname.c_str());
    }
    props.push_back(nullptr);
    const char* attrs[] = {"dev", "188:1", nullptr};
    const char* no_attrs[] = {nullptr};
    gobj::Str path{umockdev_testbed_add_devicev(bed_, "tty", name, nullptr,
                                                const_cast<char**>(with_node ? attrs : no_attrs),
                                                const_cast<char**>(props.data()))};
    ++sent_;
    return path.get();
  }

  // Announces the device's "remove" and, once the event was read, takes it away.
  void remove_tty(const std::string& syspath) {
    uevent(syspath, "remove");
    settle();
    umockdev_testbed_remove_device(bed_, syspath.c_str());
  }

  void uevent(const std::string& syspath, const char* action) {
    umockdev_testbed_uevent(bed_, syspath.c_str(), action);
    ++sent_;
  }

  // Waits until every event sent so far has reached the clients, and dispatches them.
  void settle() {
    ASSERT_TRUE(pump_until([this] { return events_ >= sent_; }));
    testsupport::drain();
  }

  UMockdevTestbed* bed_ = nullptr;
  GUdevClient* witness_ = nullptr;
  int events_ = 0, sent_ = 0;
};

std::vector<const char*> ftdi() {
  return {"ID_BUS",          "usb",
          "ID_VENDOR_ID",    "0403",
          "ID_MODEL_ID",     "6001",
          "ID_VENDOR",       "FTDI",
          "ID_MODEL",        "FT232R_USB_UART",
          "ID_SERIAL_SHORT", "A50285BI",
          "ID_USB_DRIVER",   "ftdi_sio"};
}

TEST_F(UdevBed, ListsUsbPortsOnlyAndLogsThemAtEachCall) {
  add_tty("ttyUSB0", ftdi());
  add_tty("ttyACM0", {"ID_BUS", "usb"});
  add_tty("ttyS0", {});                          // on-board port: no ID_BUS
  add_tty("rfcomm0", {"ID_BUS", "bluetooth"});   // not a USB device either
  add_tty("ttyUSB9", {"ID_BUS", "usb"}, false);  // no node to open

  auto m = DevManager::create(DevMask::USB | DevMask::BT);
  EXPECT_THAT(m->get_serial_devices(), UnorderedElementsAre("/dev/ttyUSB0", "/dev/ttyACM0"));
  EXPECT_THAT(m->get_serial_devices(), UnorderedElementsAre("/dev/ttyUSB0", "/dev/ttyACM0"));

  const std::string log = testsupport::LogTail::whole().text();
  EXPECT_EQ(count_of(log,
                     "Registered serial device: /dev/ttyUSB0 [0403:6001], Vendor: FTDI, "
                     "Model: FT232R_USB_UART, Serial: A50285BI, Driver: ftdi_sio\n"),
            2);
  // Properties the device lacks show as empty fields.
  EXPECT_EQ(count_of(log,
                     "Registered serial device: /dev/ttyACM0 [:], Vendor: , Model: , "
                     "Serial: , Driver: \n"),
            2);
  EXPECT_EQ(count_of(log, "ttyS0"), 0);
  EXPECT_EQ(count_of(log, "rfcomm0"), 0);
  EXPECT_EQ(count_of(log, "ttyUSB9"), 0);
}

TEST_F(UdevBed, EmptyWhenNoUsbPort) {
  add_tty("ttyS0", {});
  EXPECT_THAT(DevManager::create(DevMask::USB)->get_serial_devices(), IsEmpty());
}

struct HotplugCase {
  const char* name;
  DevMask mask;
  bool signalled;
};

class Hotplug : public UdevBed, public testing::WithParamInterface<HotplugCase> {};

TEST_P(Hotplug, OnlyAddAndRemoveOfUsbPortsAreSignalledUnderTheUsbMask) {
  auto m = DevManager::create(GetParam().mask);
  Recorder rec;
  rec.attach(*m);

  const auto onboard = add_tty("ttyS1", {});
  const auto usb = add_tty("ttyUSB1", ftdi());
  settle();
  uevent(usb, "change");
  uevent(usb, "bind");
  remove_tty(onboard);
  remove_tty(usb);

  if (GetParam().signalled) {
    EXPECT_THAT(rec.added, ElementsAre("/dev/ttyUSB1"));
    EXPECT_THAT(rec.removed, ElementsAre("/dev/ttyUSB1"));
  } else {
    EXPECT_THAT(rec.added, IsEmpty());
    EXPECT_THAT(rec.removed, IsEmpty());
  }
  // The listing ignores the mask.
  add_tty("ttyUSB2", {"ID_BUS", "usb"});
  EXPECT_THAT(m->get_serial_devices(), ElementsAre("/dev/ttyUSB2"));
}

INSTANTIATE_TEST_SUITE_P(Masks, Hotplug,
                         testing::Values(HotplugCase{"usb", DevMask::USB, true},
                                         HotplugCase{"usb_bt", DevMask::USB | DevMask::BT, true},
                                         HotplugCase{"bt", DevMask::BT, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UdevBed, NoSystemBusLeavesBluetoothEmptyAndUsbWorking) {
  add_tty("ttyUSB0", ftdi());
  testsupport::LogTail log;
  auto m = DevManager::create(DevMask::USB | DevMask::BT);
  Recorder rec;
  rec.attach(*m);
  EXPECT_THAT(m->get_bt_serial_devices(), IsEmpty());
  ASSERT_TRUE(pump_until([&] { return !m->bt_enumeration_pending(); }));
  const std::string text = log.messages();
  EXPECT_EQ(count_of(text, "\n"), 1) << text;
  EXPECT_THAT(m->get_bt_serial_devices(), IsEmpty());
  EXPECT_EQ(m->adapter(), nullptr);

  add_tty("ttyUSB3", {"ID_BUS", "usb"});
  settle();
  EXPECT_THAT(rec.added, ElementsAre("/dev/ttyUSB3"));
  EXPECT_THAT(m->get_serial_devices(), UnorderedElementsAre("/dev/ttyUSB0", "/dev/ttyUSB3"));
}

TEST_F(UdevBed, ManagerDroppedBeforeTheEnumerationEnds) {
  { auto m = DevManager::create(DevMask::USB | DevMask::BT); }
  testsupport::LogTail log;
  testsupport::drain();
  g_usleep(20000);
  testsupport::drain();
  // The cancelled enumeration reports nothing and touches nothing.
  EXPECT_EQ(log.text(), "");
}

}  // namespace

int main(int argc, char** argv) {
  const char* preload = g_getenv("LD_PRELOAD");
  if (!preload || !std::strstr(preload, "libumockdev-preload")) {
    // The sanitizer build objects to a preloaded library ahead of its runtime; umockdev's
    // must come first to redirect /sys and /dev.
    std::string asan = g_getenv("ASAN_OPTIONS") ? g_getenv("ASAN_OPTIONS") : "";
    asan += asan.empty() ? "verify_asan_link_order=0" : ":verify_asan_link_order=0";
    g_setenv("ASAN_OPTIONS", asan.c_str(), TRUE);
    gobj::Str self{g_file_read_link("/proc/self/exe", nullptr)};
    std::vector<char*> args{const_cast<char*>("umockdev-wrapper"), self.get()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("umockdev-wrapper", args.data());
    std::fprintf(stderr, "cannot run umockdev-wrapper: %s\n", std::strerror(errno));
    return 1;
  }
  const char* tmp = g_getenv("TOVO_TEST_TMP");
  g_setenv("DBUS_SYSTEM_BUS_ADDRESS",
           (std::string("unix:path=") + (tmp ? tmp : g_get_tmp_dir()) + "/no-system-bus").c_str(),
           TRUE);
  Gio::init();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
