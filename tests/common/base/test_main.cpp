// SPDX-License-Identifier: GPL-3.0-or-later
#include <giomm/init.h>
#include <gtest/gtest.h>

// Sets up giomm before GoogleTest reads its flags and runs everything.
int main(int argc, char** argv) {
  Gio::init();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
