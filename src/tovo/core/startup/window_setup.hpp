// SPDX-License-Identifier: GPL-3.0-or-later
// window_setup: the decisions the main window's assembly takes from settings, options,
// the environment and the outside programs' answers, without the window.
//
// Each function reads one value as the assembly finds it and gives what follows from it;
// a value that does not split as required gives nothing, and the assembly keeps the start
// value. The assembly writes the results into AppState::Setup and the other records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "telemetry/telem_records.hpp"

namespace window_setup {

// The GLib line of the start-up log and whether the dock falls back to text labels.
struct GlibCheck {
  std::string line;
  bool dock_fallback;
};
GlibCheck glib_check(unsigned major, unsigned minor, unsigned micro);

// The blackbox decoder is usable when its help text offers "--datetime".
bool decoder_usable(std::string_view help);

// What trailcast's help text says of its version.
struct TrailcastCheck {
  int version;       // the version number made from its parts; -1 without a usable line
  bool recent;       // above 100: sticks can be replayed
  std::string line;  // the log line, "Using ..." or "... may be too old, upgrade recommended"
};
TrailcastCheck trailcast_check(std::string_view help);

// Option `rings` "count,interval": the ring count and the interval in metres.
std::optional<std::pair<int, double>> parse_rings(std::string_view rings);

// TOVO_POS_OFFSET: two values split at "," or else at " ".
std::optional<FakeOffsets> parse_pos_offset(std::string_view value);

// Option `centre`: latitude and longitude split at "," (or else at " "), and with exactly
// three parts the zoom.
struct Centre {
  double lat;
  double lon;
  std::optional<int> zoom;
};
std::optional<Centre> parse_centre(std::string_view centre);

// Setting vlevels: the first `max_levels` voltages of the list split at ";".
std::vector<double> parse_vlevels(std::string_view vlevels, std::size_t max_levels = 5);

// Option `dont-maximise`: 80 % of the monitor's width and height.
std::pair<int, int> dont_maximise_size(int monitor_width, int monitor_height);

// Setting mag-sanity "angle,seconds".
std::optional<std::pair<int, int>> parse_mag_sanity(std::string_view value);

// Setting load-safehome "file[,Y]": the file and whether its homes are displayed.
struct SafeHomeLoad {
  std::string file;
  bool display;
};
std::optional<SafeHomeLoad> parse_load_safehome(std::string_view value);

// Setting max-wps as the mission length kept: at most 255. A larger value is held at 255
// and `held` says so (it was once kept in eight bits, so 256 wrapped to 0).
uint8_t max_wps(uint32_t setting, bool* held = nullptr);

// A menu item's label with trailcast present: each " OTX" names the transmitter logs that
// can be replayed (with mavlogdump.py, the autopilot's logs too).
std::string otx_label(std::string_view label, bool mavlogdump);

// The map-source combo: rows of (identifier, display name) in the factory's order,
// without the weather overlays, "OpenStreetMap" shown as "OSM".
struct MapRow {
  std::string id;
  std::string name;
};
struct MapChoice {
  std::vector<MapRow> rows;
  std::size_t active = 0;  // the row of setting default-map, or 0
  bool fallback = false;   // no display name matched: the first source is used
  std::string id;          // the identifier chosen
};
// `sources` are the factory's (identifier, name) pairs.
MapChoice choose_map_source(const std::vector<std::pair<std::string, std::string>>& sources,
                            const std::optional<std::string>& default_map);

}  // namespace window_setup
