// SPDX-License-Identifier: GPL-3.0-or-later
// The device chooser fed by DevManager from a umockdev test bed: USB serial ports added
// while disconnected become the active entry, while connected they are only appended, and
// removed ones leave the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/gobj.hpp"
#include "core_harness.hpp"
#include "link/discovery/dev_manager.hpp"
#include "main_loop.hpp"
#include "udev_bed.hpp"

using testsupport::CoreHarness;
using testsupport::pump_until;
using V = std::vector<std::string>;

namespace {

using ChooserBed = testsupport::UdevBed;

TEST_F(ChooserBed, FollowsTheDevicesFound) {
  add_usb_tty("ttyUSB0");
  CoreHarness h(CoreHarness::closed());
  auto& chooser = h.core.device_chooser();
  h.settings->set_devices(V{"/dev/ttyUSB5"});
  h.core.set_dev_manager(DevManager::create(DevMask::USB | DevMask::BT));
  EXPECT_EQ(chooser.entries(), (V{"/dev/ttyUSB0", "/dev/ttyUSB5"}));
  EXPECT_EQ(chooser.text(), "/dev/ttyUSB0");

  add_usb_tty("ttyACM0");
  settle();
  EXPECT_EQ(chooser.entries(), (V{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB5"}));
  EXPECT_EQ(chooser.text(), "/dev/ttyACM0");

  // Connected: a new port does not take the selection.
  chooser.set_active(chooser.append(h.fc.device()));
  h.core.link_manager().connect_serial();
  ASSERT_TRUE(h.core.link().get_available());
  const auto usb1 = add_usb_tty("ttyUSB1");
  settle();
  EXPECT_EQ(chooser.entries(),
            (V{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB5", h.fc.device(), "/dev/ttyUSB1"}));
  EXPECT_EQ(chooser.text(), h.fc.device());

  remove_tty(usb1);
  EXPECT_EQ(chooser.entries(), (V{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB5", h.fc.device()}));
  EXPECT_EQ(chooser.text(), "/dev/ttyACM0");
  h.core.set_dev_manager(nullptr);
}

}  // namespace
