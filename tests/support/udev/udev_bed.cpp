// SPDX-License-Identifier: GPL-3.0-or-later
#include "udev_bed.hpp"

#include "base/gobj.hpp"
#include "main_loop.hpp"

namespace testsupport {

// Builds a mock udev tree and keeps two event counts: add_tty and uevent raise sent_, and the
// witness client's handler raises events_ when the main loop dispatches. settle pumps that loop
// until the second count has caught up with the first.
void UdevBed::SetUp() {
  bed_ = umockdev_testbed_new();
  const char* subsystems[] = {"tty", nullptr};
  witness_ = g_udev_client_new(subsystems);
  g_signal_connect(witness_, "uevent",
                   G_CALLBACK(+[](GUdevClient*, const char*, GUdevDevice*, gpointer n) {
                     ++*static_cast<int*>(n);
                   }),
                   &events_);
}

void UdevBed::TearDown() {
  g_object_unref(witness_);
  g_object_unref(bed_);
}

std::string UdevBed::add_tty(const char* name, std::vector<const char*> props, bool with_node) {
  const std::string devname = std::string("/dev/") + name;
  // As the kernel does, the tty of a USB device lies below its USB bus.
  bool usb = false;
  // Properties come in pairs; the bound i + 1 leaves out a trailing key without a value.
  for (size_t i = 0; i + 1 < props.size(); i += 2)
    usb |= std::string_view(props[i]) == "ID_BUS" && std::string_view(props[i + 1]) == "usb";
  // DEVNAME has to go in before the null that ends the list.
  if (with_node) {
    props.push_back("DEVNAME");
    props.push_back(devname.c_str());
  }
  props.push_back(nullptr);
  const char* attrs[] = {"dev", "188:1", nullptr};
  const char* no_attrs[] = {nullptr};
  gobj::Str path{umockdev_testbed_add_devicev(bed_, "tty", name, usb ? usb_bus().c_str() : nullptr,
                                              const_cast<char**>(with_node ? attrs : no_attrs),
                                              const_cast<char**>(props.data()))};
  ++sent_;
  return path.get();
}

// Created on first use and then reused. Its event is not added to sent_, because the witness
// listens to "tty" only and would never count it.
const std::string& UdevBed::usb_bus() {
  if (usb_bus_.empty()) {
    const char* attrs[] = {"busnum", "1", nullptr};
    const char* props[] = {"DEVTYPE", "usb_device", nullptr};
    gobj::Str path{umockdev_testbed_add_devicev(
        bed_, "usb", "usb1", nullptr, const_cast<char**>(attrs), const_cast<char**>(props))};
    usb_bus_ = path.get();
  }
  return usb_bus_;
}

void UdevBed::remove_tty(const std::string& syspath) {
  uevent(syspath, "remove");
  // Handlers run while the device still exists in the bed.
  settle();
  umockdev_testbed_remove_device(bed_, syspath.c_str());
}

void UdevBed::uevent(const std::string& syspath, const char* action) {
  umockdev_testbed_uevent(bed_, syspath.c_str(), action);
  ++sent_;
}

void UdevBed::settle() {
  // With >=, tty events beyond those counted in sent_ cannot stall the wait.
  ASSERT_TRUE(pump_until([this] { return events_ >= sent_; }));
  drain();
}

}  // namespace testsupport
