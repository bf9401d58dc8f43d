// SPDX-License-Identifier: GPL-3.0-or-later
// BatteryLevels: one battery voltage level of the table that colours the voltage
// display, may play a sound once and may show a label in place of the voltage.
#pragma once

#include <memory>
#include <optional>
#include <string>

struct BatteryLevels {
  float cell = 0.0f;      // threshold per cell, V
  float limit = 0.0f;     // threshold for the whole pack, V (cell x cells, once the count is known)
  std::string css_class;  // style class of the voltage display at this level
  std::optional<std::string> audio;  // sound file played once when the level is reached
  std::optional<std::string> label;  // text shown instead of the voltage
  bool played = false;               // the sound has been played

  BatteryLevels() = default;
  BatteryLevels(std::string css_class, std::optional<std::string> audio,
                std::optional<std::string> label, float cell);

  // Sets the level from its class, sound, label and cell threshold; clears the rest.
  void init(std::string css_class, std::optional<std::string> audio,
            std::optional<std::string> label, float cell);
  std::unique_ptr<BatteryLevels> dup() const { return std::make_unique<BatteryLevels>(*this); }
  // Releases the texts of a record held by value; harmless twice.
  void destroy();
};
