// SPDX-License-Identifier: GPL-3.0-or-later
// SurveyBuild: the area planner's mission build as a function of the area's vertices,
// the texts of the parameter entries and two settings.
//
// It lays the survey rows over the area, names the waypoint labels the window shows
// (two per row, "WP n", the last one "▼WP n" when the mission returns home), makes the
// Mission with its distance and flight time, and writes the summary. The window only
// draws what it is given. During a vertex drag the build runs up to 50 times a second,
// so a SurveyBuild keeps its arrays from one build to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mission/mission.hpp"
#include "planner/s_pos.hpp"
#include "survey/row_points.hpp"
#include "survey/vec.hpp"

// The entries' texts as the user left them.
struct SurveyParams {
  std::string angle = "0";    // row heading, degrees
  std::string rowsep = "20";  // row separation, metres
  int turn = 1;               // first-turn index: 0 "Port", 1 "Starboard"
  bool rth = false;
  std::string altitude = "20";  // metres, leading digits
  std::string speed = "2.5";    // m/s
  std::string delay = "3";      // turn delay, seconds
};

// The settings the build reads.
struct SurveySettings {
  bool rth_autoland = false;  // "rth-autoland"
  double nav_speed = 2.5;     // "default-nav-speed", m/s
};

struct WpLabel {
  double lat = 0.0;
  double lon = 0.0;
  uint32_t number = 0;
  bool rth = false;  // the last waypoint of a mission that returns home
};

class SurveyBuild {
 public:
  static constexpr const char* kVersion = "tovo-area-planner 0.0";
  static constexpr const char* kGenerator = "tovo-area-planner";

  // "WP n", or "▼WP n" for the last waypoint of a mission that returns home.
  static std::string wp_text(uint32_t number, bool rth);
  // The initial texts of the altitude and speed entries for the settings' values; the
  // speed keeps 17 significant digits and a point in every locale (0.1 gives
  // "0.10000000000000001").
  static std::string altitude_text(uint32_t metres);
  static std::string speed_text(double mps);
  // The flight time in seconds: a turn delay per waypoint plus the distance at the
  // speed, truncated; none when the speed is not above 0 (no finite time).
  static std::optional<int32_t> flight_time(size_t waypoints, double delay, double distance,
                                            double speed);
  // The summary lines of a built mission.
  static std::string summary_text(const Mission& m);

  // Builds from the vertices (polygon order). Afterwards row_count(), labels(),
  // mission() and summary() describe this build.
  void build(std::span<const SPos> vertices, const SurveyParams& params,
             const SurveySettings& settings);

  int row_count() const { return row_count_; }
  std::span<const WpLabel> labels() const { return labels_; }
  const Mission& mission() const { return mission_; }
  // The summary text; none when the mission's distance could not be measured (the
  // window then keeps the summary it shows).
  const std::optional<std::string>& summary() const { return summary_; }

 private:
  std::vector<Vec> area_;
  std::vector<RowPoints> rows_;
  std::vector<WpLabel> labels_;
  std::vector<MissionItem> items_;
  Mission mission_;
  std::optional<std::string> summary_;
  int row_count_ = 0;
};
