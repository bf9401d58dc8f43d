// SPDX-License-Identifier: GPL-3.0-or-later
// USB serial ports through udev, on a umockdev test bed of tty devices added and removed
// while the manager watches.
#include "link/discovery/dev_manager.hpp"

#include "base/gobj.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"
#include "udev_bed.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

using UdevBed = testsupport::UdevBed;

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

// Only the ttys whose sysfs path passes through a USB bus are asked of udev.
TEST(UsbBusPath, TellsTheTtysOfUsbDevicesFromTheOthers) {
  const struct {
    const char* path;
    bool usb;
  } cases[] = {
      {"../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0", true},
      {"../../devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/tty/ttyACM0", true},
      {"/sys/devices/platform/soc/xhci-hcd.1.auto/usb12/12-1/12-1:1.0/ttyUSB3", true},
      {"/sys/devices/usb1", true},
      {"../../devices/virtual/tty/tty0", false},
      {"../../devices/virtual/tty/rfcomm0", false},
      {"../../devices/pnp0/00:05/tty/ttyS0", false},
      {"../../devices/platform/serial8250/tty/ttyS1", false},
      {"/sys/devices/usbmon/tty/x", false},
      {"/sys/devices/usb/tty/x", false},
      {"/sys/devices/usb1-port/tty/x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DevManager::below_usb_bus(c.path), c.usb) << c.path;
}
