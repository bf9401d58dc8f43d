// SPDX-License-Identifier: GPL-3.0-or-later
// NavConfig: the navigation configuration windows (MultiWii navigation, INAV multirotor
// position hold, INAV fixed wing).
//
// The core prepares it for the controller's navigation capabilities and shows the values
// read from the controller; the user's changes come back as records that the core writes
// to the controller.
//
// Signals the core handles (the window connects them to these core members, which act
// once the controller's box names have arrived):
//   "mr-nav-poshold-event" (MSP_NAV_POSHOLD)  -> Identification::mr_update_config
//   "fw-config-event" (MSP_FW_CONFIG)         -> Identification::fw_update_config
//   "mw-navconf-event" (MSP_NAV_CONFIG)       -> Identification::mw_update_config
#pragma once

#include <cstdint>

#include "link/protocol/msp_records.hpp"

class NavConfig {
 public:
  virtual ~NavConfig() = default;

  virtual void mr_update(const MSP_NAV_POSHOLD& poshold) = 0;
  virtual void fw_update(const MSP_FW_CONFIG& fw) = 0;
  virtual void mw_update(const MSP_NAV_CONFIG& nc) = 0;
  // The TOVONAVCAPS bits NAVCONFIG (MultiWii), INAV_MR or INAV_FW of the controller.
  virtual void setup(uint32_t navcaps) = 0;
  // The bound window (the "navconfig" action); nothing before the first setup.
  virtual void show() = 0;
  virtual void hide() = 0;
};

class NullNavConfig : public NavConfig {
 public:
  void mr_update(const MSP_NAV_POSHOLD&) override {}
  void fw_update(const MSP_FW_CONFIG&) override {}
  void mw_update(const MSP_NAV_CONFIG&) override {}
  void setup(uint32_t) override {}
  void show() override {}
  void hide() override {}
};
