// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh process-wide settings store for each test, so unit settings start at 0.
#pragma once

#include "base/tovo_settings.hpp"

#include <gtest/gtest.h>

class WithSettings : public testing::Test {
 protected:
  void SetUp() override { tovo_conf = TovoSettings::create(); }
  void TearDown() override { tovo_conf.reset(); }
  static void units(uint32_t distance, uint32_t speed) {
    tovo_conf->set_p_distance(distance);
    tovo_conf->set_p_speed(speed);
  }
};
