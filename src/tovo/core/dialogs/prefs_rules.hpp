// SPDX-License-Identifier: GPL-3.0-or-later
// prefs_rules: what the preferences dialog shows and what its OK writes, without the
// toolkit. The dialog hands over its texts and unit choice as a PrefsForm; apply() writes
// a key through the store's settings object only when the value really changed, so a
// plain OK leaves the user's settings file untouched and announces nothing.
//
// Units: entries 5 and 6 (altitude, speed) are in the display units the dialog was filled
// in; apply() reads them in the units in force when it starts, before it writes the new
// unit choice. rth-autoland is given to the store's memory only: the choice lasts until
// the program ends. Main loop only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TovoSettings;

namespace prefs {

// The dialog's texts and choices, in the order of its entries.
struct PrefsForm {
  std::string devices;             // entry 1
  std::string latitude;            // entry 2
  std::string longitude;           // entry 3
  std::string loiter;              // entry 4, seconds
  std::string altitude;            // entry 5, display distance unit
  std::string nav_speed;           // entry 6, display speed unit
  std::string zoom;                // entry 7
  std::string speak;               // entry 8, seconds
  std::optional<std::string> map;  // the map combo's active text
  bool rth_autoland = false;
  int pos_format = 0;     // 0 decimal degrees, 1 degrees:minutes:seconds
  int distance_unit = 0;  // 0 metres, 1 feet, 2 yards
  int speed_unit = 0;     // 0 m/s, 1 kph, 2 mph, 3 knots
  // Whether the settings hold a device list at all; without one entry 1 keeps its text.
  bool has_devices = true;
};

// The form for the settings (run_prefs's filling).
PrefsForm fill(const TovoSettings& settings);

// What applying changed in the dialog itself.
struct Applied {
  // Entry 8's new text when the interval was raised to the least one allowed.
  std::optional<std::string> speak_text;
  // The keys written, in order.
  std::vector<std::string> written;
};

// Writes the changed keys. `shown_devices` is entry 1's text as the last filling showed it.
Applied apply(TovoSettings& settings, const PrefsForm& form, std::string_view shown_devices);

// Entry 1's text as a device list: split at every ",", each piece trimmed, empty pieces
// kept; an empty text is an empty list.
std::vector<std::string> split_devices(std::string_view text);

// A unit radio's choice by its label: which group (0 position, 1 distance, 2 speed) and
// which index; none for a label that is no unit.
struct UnitChoice {
  int group = 0;
  int index = 0;
};
std::optional<UnitChoice> unit_of_label(std::string_view label);
// The radio labels, group by group, in index order (the UI gives its radios these).
extern const std::vector<std::vector<const char*>> kUnitLabels;

// The map combo's row for the current default map: the last equal name, else the first.
int choose_map(const std::vector<std::string>& names, std::string_view current);

// The least periodic speech interval: a non-zero value below it is raised to it.
constexpr unsigned kLeastSpeakInterval = 15;

}  // namespace prefs
