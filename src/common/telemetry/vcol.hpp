// SPDX-License-Identifier: GPL-3.0-or-later
// VCol: the table of battery levels, highest first, shared by the battery handling and
// the panels that colour the voltage. The last level is the one for "no reading".
#pragma once

#include "telemetry/battery_levels.hpp"

#include <memory>
#include <vector>

class VCol {
 public:
  static constexpr size_t N_LEVELS = 5;

  // A table of the five standard levels (high, medium, low, critical, undefined).
  static std::shared_ptr<VCol> create();

  std::vector<BatteryLevels> levels;

 private:
  VCol();
};
