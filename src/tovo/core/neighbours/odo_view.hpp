// SPDX-License-Identifier: GPL-3.0-or-later
// OdoView: the flight summary shown after a flight (and on request).
//
// Signals the core handles: none.
#pragma once

#include "telemetry/telem_records.hpp"

class OdoView {
 public:
  virtual ~OdoView() = default;

  // Fills and shows the summary; with auto_hide it hides itself after the stats time-out.
  virtual void display(const Odostats& odo, bool auto_hide) = 0;
  // Cancels the auto-hide and hides it.
  virtual void dismiss() = 0;
};

class NullOdoView : public OdoView {
 public:
  void display(const Odostats&, bool) override {}
  void dismiss() override {}
};
