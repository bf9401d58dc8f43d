// SPDX-License-Identifier: GPL-3.0-or-later
// A umockdev test bed of tty devices. A second udev client of its own sees every event;
// once it has, the socket of the code under test holds the event too, so settle() knows
// when the events sent so far can be dispatched.
#pragma once

#include <gtest/gtest.h>
#include <gudev/gudev.h>
#include <umockdev.h>

#include <string>
#include <vector>

namespace testsupport {

class UdevBed : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A tty device with the udev properties given as key, value, ... and, with a node, its
  // DEVNAME; the test bed announces it with an "add" event. One whose ID_BUS is "usb" lies
  // below the bed's USB bus. Returns its sysfs path.
  std::string add_tty(const char* name, std::vector<const char*> props, bool with_node = true);
  // A USB tty: ID_BUS "usb" and a node.
  std::string add_usb_tty(const char* name) { return add_tty(name, {"ID_BUS", "usb"}); }
  // Announces the device's "remove" and, once the event was read, takes it away.
  void remove_tty(const std::string& syspath);
  void uevent(const std::string& syspath, const char* action);
  // Waits until every event sent so far has reached the clients, and dispatches them.
  void settle();

  int events() const { return events_; }

 private:
  const std::string& usb_bus();

  UMockdevTestbed* bed_ = nullptr;
  std::string usb_bus_;
  GUdevClient* witness_ = nullptr;
  int events_ = 0, sent_ = 0;
};

}  // namespace testsupport
