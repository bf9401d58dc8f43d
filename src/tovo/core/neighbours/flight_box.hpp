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
};

class NullFlightBox : public FlightBox {
 public:
  void update(bool) override {}
  void annul() override {}
};
