// SPDX-License-Identifier: GPL-3.0-or-later
// RadioStatus: the radio link panel (RSSI or link quality, errors, noise, buffer).
//
// Signals the core handles: none.
#pragma once

#include <cstdint>

#include "link/protocol/ltm_records.hpp"
#include "link/protocol/msp_records.hpp"

class RadioStatus {
 public:
  virtual ~RadioStatus() = default;

  // Clears every label and the level bar.
  virtual void annul() = 0;
  // The level bar's title: 0 "RSSI", 1 "LQ".
  virtual void set_title(int title) = 0;
  virtual void update(const MSP_RADIO& radio, bool visible) = 0;
  // The RSSI of an LTM S frame.
  virtual void update_ltm(const LTM_SFRAME& s, bool visible) = 0;
  // An RSSI value 0..1023.
  virtual void update_rssi(uint16_t rssi, bool visible) = 0;
};

class NullRadioStatus : public RadioStatus {
 public:
  void annul() override {}
  void set_title(int) override {}
  void update(const MSP_RADIO&, bool) override {}
  void update_ltm(const LTM_SFRAME&, bool) override {}
  void update_rssi(uint16_t, bool) override {}
};
