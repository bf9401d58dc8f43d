// SPDX-License-Identifier: GPL-3.0-or-later
// GPSStatus: the small dialog with the GPS receiver's statistics.
//
// The core fills it from each GPSSTATISTICS reply while it is shown, and shows it (with the
// last statistics) when the user asks.
//
// Signals the core handles: none.
#pragma once

#include "link/protocol/msp_records.hpp"

class GPSStatus {
 public:
  virtual ~GPSStatus() = default;

  virtual bool get_visible() const = 0;
  virtual void update(const MSP_GPSSTATISTICS& stats) = 0;
  virtual void show() = 0;
  virtual void dismiss() = 0;
};

class NullGPSStatus : public GPSStatus {
 public:
  bool get_visible() const override { return false; }
  void update(const MSP_GPSSTATISTICS&) override {}
  void show() override {}
  void dismiss() override {}
};
