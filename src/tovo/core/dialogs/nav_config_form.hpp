// SPDX-License-Identifier: GPL-3.0-or-later
// nav_config_form: the navigation configuration windows' fields without the toolkit.
//
// Each window is a table of fields, one per widget id, and its state is a Form: the text
// of every entry, the row of a combo box, or "1"/"0" for a switch or check button. A
// controller record becomes a Form (what the window shows) and a Form becomes a record
// again (what Apply sends). A value too big for its field is refused, naming the field:
// cutting it to the field's width would send the controller a different number from the
// one the user typed. Main loop only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/protocol/msp_records.hpp"

namespace nav_config_form {

// Which window fits the controller's TOVONAVCAPS bits: INAV_MR (8) wins, then INAV_FW (16),
// else the MultiWii window.
enum class Kind { MultiWii, Multirotor, FixedWing };
Kind kind_for(uint32_t navcaps);

enum class Widget { Entry, Combo, Switch, Check };
struct Field {
  const char* id;  // the builder id
  Widget widget;
  const char* name;  // the record field it holds, as the user is told
};

// The windows' fields, in their table order.
const std::vector<Field>& mr_fields();
const std::vector<Field>& fw_fields();
const std::vector<Field>& mw_fields();
// The builder ids of each window and its Apply and Close buttons.
struct WindowIds {
  const char* window;
  const char* apply;
  const char* close;
};
WindowIds window_ids(Kind kind);
const std::vector<Field>& fields(Kind kind);

using Form = std::map<std::string, std::string>;

// A value the field cannot hold: Apply sends nothing.
struct Refusal {
  std::string field;
  unsigned long maximum = 0;
  std::string text() const;  // the notice for the user
};
template <class R>
using Result = std::variant<R, Refusal>;

Form to_form(const MSP_NAV_POSHOLD& r);
Form to_form(const MSP_FW_CONFIG& r);
Form to_form(const MSP_NAV_CONFIG& r);

Result<MSP_NAV_POSHOLD> mr_record(const Form& form);
Result<MSP_FW_CONFIG> fw_record(const Form& form);
// crosstrack_gain and max_wp_number are shown only: they come from `kept`, the record the
// window was last filled from.
Result<MSP_NAV_CONFIG> mw_record(const Form& form, const MSP_NAV_CONFIG& kept);

// nav_bank_max's text (degrees with two decimals) in hundredths, nudged by 1e-6 in the
// value's direction before truncating, so "0.29" gives 29.
long centi(std::string_view text);

}  // namespace nav_config_form
