// SPDX-License-Identifier: GPL-3.0-or-later
// FlightBox: the flight view panel (position, altitude, speed, range, bearing, satellites).
//
// It draws from the shared flight state; the core says when to refresh it (with whether
// its dock item is shown) and when to blank it.
//
// Signals the core handles: none.
#pragma once

class FlightBox {
 public:
  virtual ~FlightBox() = default;

  virtual void update(bool visible) = 0;
  virtual void annul() = 0;
  // Whether a new width may change the font height (off around dock-item changes).
  virtual void allow_resize(bool allow) = 0;
  // The font height again from the last width, then a redraw (after the window resized).
  virtual void check_size() = 0;
};

class NullFlightBox : public FlightBox {
 public:
  void update(bool) override {}
  void annul() override {}
  void allow_resize(bool) override {}
  void check_size() override {}
};
