// SPDX-License-Identifier: GPL-3.0-or-later
// GCSIcon: the ground station's own position on the map (from gpsd, or placed by the user).
//
// The core reads it to tell INAV radar nodes where the ground station is; showing and
// placing the icon is the window's business.
//
// Signals the core handles: none.
#pragma once

#include <optional>

#include "base/geo.hpp"

class GCSIcon {
 public:
  virtual ~GCSIcon() = default;

  // The icon's position while the icon is shown; none otherwise.
  virtual std::optional<geo::Position> get_location() const = 0;
};

class NullGCSIcon : public GCSIcon {
 public:
  std::optional<geo::Position> get_location() const override { return std::nullopt; }
};
