// SPDX-License-Identifier: GPL-3.0-or-later
// radar_rows: the traffic window's decisions without the toolkit: range and bearing from
// home, the proximity alert of ADS-B traffic and its beep, what each cell of a row shows,
// which targets are listed, and the summary line under the list.
//
// RowTally keeps the summary's counts by identity as rows come and go, so refreshing the
// summary after each report costs the same with 5 targets or 500 (a feed near an airport
// brings hundreds, each reporting several times a second).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/app/tovo_host.hpp"
#include "telemetry/radar_plot.hpp"

namespace radar_rows {

// The range of a target when no home is known (seven hexadecimal F digits).
constexpr uint32_t kNoRange = 0xFFFFFFF;

// The status names, by the target's state.
constexpr std::array<std::string_view, 6> kStatusNames = {"Undefined", "Armed", "Hidden",
                                                          "Stale",     "ADS-B", "SBS"};
// The name shown for a state ("Undefined" outside the table).
std::string_view status_name(unsigned state);

// The settings the alert and the list read, in metres; 0 switches the rule off.
struct Limits {
  unsigned alert_altitude = 0;
  unsigned alert_range = 0;
  unsigned list_max_altitude = 0;
};

// What one update found.
struct Evaluation {
  uint32_t range = kNoRange;  // m from home
  uint32_t bearing = 0;       // degrees from home
  RadarAlert old_alert = RadarAlert::NONE;
  bool beep = false;  // play the alert sound now
};

// Range, bearing and the alert for a report at `now` (Unix seconds); writes the new alert
// into `r` (with SET when it changed). `last_beep` is the time of the last alert sound and
// becomes `now` when this one beeps.
Evaluation evaluate(RadarPlot& r, const TovoHost::Home& home, const Limits& limits, int64_t now,
                    int64_t& last_beep);

// Whether a target appears in the list at all (the height filter).
bool listed(const RadarPlot& r, const Limits& limits);

// The texts of a row's cells.
std::string altitude_text(double metres);
std::string course_text(unsigned heading);
std::string speed_text(double mps);
std::string status_text(unsigned state, unsigned lq);
// Whether the "Last" cell takes the time of this report (live states only).
bool stamps_time(unsigned state);
// The Range and Bearing cells: empty without a home.
std::string range_text(uint32_t range);
std::string bearing_text(uint32_t range, uint32_t bearing);

// The summary's counts by identity.
class RowTally {
 public:
  enum class Kind : uint8_t { LIVE, STALE, HIDDEN };
  static Kind kind_of(std::string_view status);

  // The row of `id` now has this status text (new rows included).
  void set(uint32_t id, std::string_view status);
  void remove(uint32_t id);
  void clear();

  size_t rows() const { return kinds_.size(); }
  size_t stale() const { return stale_; }
  size_t hidden() const { return hidden_; }
  // "Targets: 3\tLive: 2\tStale: 1" and its shorter forms.
  std::string summary() const;

 private:
  void count(Kind k, int by);
  std::unordered_map<uint32_t, Kind> kinds_;
  size_t stale_ = 0;
  size_t hidden_ = 0;
};

// The summary text for these counts.
std::string summary(size_t rows, size_t stale, size_t hidden);

}  // namespace radar_rows
