// SPDX-License-Identifier: GPL-3.0-or-later
// TelemetryStats: the link statistics panel, refreshed once a second.
//
// Signals the core handles: none.
#pragma once

#include "telemetry/telem_records.hpp"

class TelemetryStats {
 public:
  virtual ~TelemetryStats() = default;

  // Shows the statistics when visible.
  virtual void update(const TelemStats& stats, bool visible) = 0;
  // Sets the eight statistics labels to "---".
  virtual void annul() = 0;
};

class NullTelemetryStats : public TelemetryStats {
 public:
  void update(const TelemStats&, bool) override {}
  void annul() override {}
};
