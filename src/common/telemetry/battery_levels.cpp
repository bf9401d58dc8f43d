// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/battery_levels.hpp"

#include <utility>

// Fills or empties a level record in place; the constructor goes through init, so both leave the
// same starting state.
BatteryLevels::BatteryLevels(std::string css_class, std::optional<std::string> audio,
                             std::optional<std::string> label, float cell) {
  init(std::move(css_class), std::move(audio), std::move(label), cell);
}

void BatteryLevels::init(std::string css_class_, std::optional<std::string> audio_,
                         std::optional<std::string> label_, float cell_) {
  cell = cell_;
  limit = 0.0f;
  css_class = std::move(css_class_);
  audio = std::move(audio_);
  label = std::move(label_);
  played = false;
}

// The thresholds and the played flag keep their values; init sets them anew.
void BatteryLevels::destroy() {
  css_class.clear();
  css_class.shrink_to_fit();
  audio.reset();
  label.reset();
}
