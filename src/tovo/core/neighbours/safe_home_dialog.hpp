// SPDX-License-Identifier: GPL-3.0-or-later
// SafeHomeDialog: the dialog of the controller's safe homes.
//
// The core reads the eight entries from it to write them to the controller, stores there
// each entry the controller sends, and tells it which firmware is on line (its load and
// save actions need firmware above 2.6.255).
//
// Signals the core handles (the window connects them to these core members):
//   "request-safehomes" (first, last)  -> on_request_safehomes
//   "notify-publish-request" ()        -> on_notify_publish_request
#pragma once

#include <cstdint>

#include "core/places/safe_home.hpp"

class SafeHomeDialog {
 public:
  virtual ~SafeHomeDialog() = default;

  // The entry of slot 0..7.
  virtual SafeHome get_home(int index) const = 0;
  // The firmware version as major << 16 | minor << 8 | patch, 0 when off line.
  virtual void online_change(uint32_t fc_version) = 0;
  // Stores and shows one safe home read from the controller.
  virtual void receive_safehome(int index, const SafeHome& home) = 0;
};

class NullSafeHomeDialog : public SafeHomeDialog {
 public:
  SafeHome get_home(int) const override { return {}; }
  void online_change(uint32_t) override {}
  void receive_safehome(int, const SafeHome&) override {}
};
