// SPDX-License-Identifier: GPL-3.0-or-later
// The test program re-runs itself under umockdev-wrapper, which points udev at the test
// bed; the system bus is pointed at nothing, so Bluetooth finds no BlueZ.
#include <giomm/init.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/gobj.hpp"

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
