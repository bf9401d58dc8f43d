// SPDX-License-Identifier: GPL-3.0-or-later
#include "udev_bed.hpp"

#include "base/gobj.hpp"
#include "main_loop.hpp"

namespace testsupport {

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

void UdevBed::remove_tty(const std::string& syspath) {
  uevent(syspath, "remove");
  settle();
  umockdev_testbed_remove_device(bed_, syspath.c_str());
}

void UdevBed::uevent(const std::string& syspath, const char* action) {
  umockdev_testbed_uevent(bed_, syspath.c_str(), action);
  ++sent_;
}

void UdevBed::settle() {
  ASSERT_TRUE(pump_until([this] { return events_ >= sent_; }));
  drain();
}

}  // namespace testsupport
