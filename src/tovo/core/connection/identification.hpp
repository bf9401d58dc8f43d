// SPDX-License-Identifier: GPL-3.0-or-later
// Identification: the replies that tell who the flight controller is, and those about its
// configuration (feature mask, blackbox and flash, clock and time zone, named settings,
// navigation records, acknowledgements).
//
// Each identification reply decides what is asked next, so that the chain runs from IDENT
// to the status command of the poller one request at a time. The handlers fill the
// dispatcher's rows; what they learn goes to AppState::ident and the neighbours. A reply
// shorter than what its handler reads is logged and taken as an error reply to it, so the
// dispatcher's fallback keeps the chain going. Main loop only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/connection/dispatcher.hpp"
#include "link/protocol/msp_records.hpp"
#include "telemetry/model_map.hpp"

class NavConfig;
class TovoCore;

class Identification {
 public:
  explicit Identification(TovoCore& core);

  // Sets the handlers of the identification and configuration rows.
  void install(Dispatcher& dispatcher);
  // Back to what a new connection starts from: the seen flags and everything the
  // identification learns (status command, firmware kind, capabilities, masks, names).
  void reset();
  // verlab's text, as label and tooltip.
  void set_verlab(std::string text);
  // The label alone.
  void set_verlab_label(std::string text);
  const std::string& verlab_text() const { return verlab_; }
  const std::string& typlab_text() const { return typlab_; }
  // Shows the model name, else the model type's name, in typlab.
  void set_typlab();
  // The MQTT source names the craft.
  void mqtt_craft_name(std::string_view name);
  // The navigation-configuration window's apply, with the window and the user's record:
  // each writes its record to the controller and asks for it back. Only the events that
  // BOXNAMES connected for the controller's capabilities act; a missing window or record
  // is refused and sends nothing.
  void mr_update_config(const NavConfig* mw, const MSP_NAV_POSHOLD* pcfg);
  void fw_update_config(const NavConfig* mw, const MSP_FW_CONFIG* fw);
  void mw_update_config(const NavConfig* mw, const MSP_NAV_CONFIG* nc);
  // The board's long name for a board identifier, "mysteryFC" when unknown.
  static std::string board_name(std::string_view id);
  // The local time's offset from UTC in minutes.
  static int16_t utc_offset_minutes();

  ModelMap& model_map() { return model_map_; }

 private:
  TovoCore& core_;
  ModelMap model_map_;
  std::string verlab_, typlab_;
};
