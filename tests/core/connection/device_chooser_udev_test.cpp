// SPDX-License-Identifier: GPL-3.0-or-later
// The device chooser fed by DevManager from a umockdev test bed: USB serial ports added
// while disconnected become the active entry, while connected they are only appended, and
// removed ones leave the list. The program re-runs itself under umockdev-wrapper, which
// points udev at the test bed; the system bus is pointed at nothing, so Bluetooth finds no
// BlueZ.
#include <giomm/init.h>
#include <gtest/gtest.h>
#include <gudev/gudev.h>
#include <umockdev.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/gobj.hpp"
#include "core_harness.hpp"
#include "link/discovery/dev_manager.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::pump_until;
using V = std::vector<std::string>;

namespace {

class ChooserBed : public testing::Test {
 protected:
  void SetUp() override {
    bed_ = umockdev_testbed_new();
    // A client of its own sees every event; once it has, the manager's socket holds it too.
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

  std::string add_usb_tty(const char* name) {
    const std::string devname = std::string("/dev/") + name;
    const char* props[] = {"ID_BUS", "usb", "DEVNAME", devname.c_str(), nullptr};
    const char* attrs[] = {"dev", "188:1", nullptr};
    gobj::Str path{umockdev_testbed_add_devicev(
        bed_, "tty", name, nullptr, const_cast<char**>(attrs), const_cast<char**>(props))};
    ++sent_;
    return path.get();
  }
  void remove_tty(const std::string& syspath) {
    umockdev_testbed_uevent(bed_, syspath.c_str(), "remove");
    ++sent_;
    settle();
    umockdev_testbed_remove_device(bed_, syspath.c_str());
  }
  void settle() {
    ASSERT_TRUE(pump_until([this] { return events_ >= sent_; }));
    testsupport::drain();
  }

  UMockdevTestbed* bed_ = nullptr;
  GUdevClient* witness_ = nullptr;
  int events_ = 0, sent_ = 0;
};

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
