// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/vcol.hpp"

// Builds the table with cell thresholds falling from 3.7 V to 2.0 V and every pack limit still 0.
// make_shared could not call the private constructor, hence new.
std::shared_ptr<VCol> VCol::create() { return std::shared_ptr<VCol>(new VCol()); }

VCol::VCol() {
  levels.reserve(N_LEVELS);
  levels.emplace_back("volthigh", std::nullopt, std::nullopt, 3.7f);
  levels.emplace_back("voltmedium", std::nullopt, std::nullopt, 3.57f);
  levels.emplace_back("voltlow", "orange.ogg", std::nullopt, 3.47f);
  levels.emplace_back("voltcritical", "bleet.ogg", std::nullopt, 3.0f);
  levels.emplace_back("voltundef", std::nullopt, "n/a", 2.0f);
}
