// SPDX-License-Identifier: GPL-3.0-or-later
// GCSIcon: the ground station's own position on the map (from gpsd, or placed by the user).
//
// The core reads it to tell INAV radar nodes where the ground station is, and shows or
// hides it for the window's "locicon" action; dragging it is the window's business.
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
  virtual void set_visible(bool visible) = 0;
  // Moves the icon there only while it has never been placed (it still stands at 0,0).
  virtual void default_location(double lat, double lon) = 0;
};

class NullGCSIcon : public GCSIcon {
 public:
  std::optional<geo::Position> get_location() const override { return std::nullopt; }
  void set_visible(bool) override {}
  void default_location(double, double) override {}
};
