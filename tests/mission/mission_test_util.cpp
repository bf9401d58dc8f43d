// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission_test_util.hpp"

#include "test_support.hpp"

#include <regex>

namespace missiontest {

MissionItem item(MSPAction action, double lat, double lon, int alt, int p1, int p2, int p3,
                 uint8_t flag) {
  MissionItem it;
  it.action = static_cast<int32_t>(action);
  it.lat = lat;
  it.lon = lon;
  it.alt = alt;
  it.param1 = p1;
  it.param2 = p2;
  it.param3 = p3;
  it.flag = flag;
  return it;
}

// Takes the items by value, so numbering and the sanity check change a private copy that is then
// moved into the mission.
Mission build(std::vector<MissionItem> items, double homey, double homex) {
  Mission m;
  m.homey = homey;
  m.homex = homex;
  int no = 1;
  for (auto& it : items) {
    // Numbers start at 1 and follow the order of the vector; numbers the caller set are
    // overwritten.
    it.no = no++;
    m.check_wp_sanity(it);
    if (it.alt > m.max_alt) m.max_alt = it.alt;
  }
  m.update_meta(std::move(items));
  return m;
}

std::string fixture(const std::string& name) {
  return testsupport::source_path("tests/fixtures/mission/" + name);
}

std::string read_fixture(const std::string& name) { return testsupport::read_file(fixture(name)); }

// Replaces the save date in XML and JSON text so that two outputs can be compared. In JSON the
// key, colon and optional spaces are captured and put back by $1, so a spacing difference still
// shows.
std::string fixed_dates(std::string text) {
  static const std::regex xml_date(R"(save-date="[^"]*")");
  static const std::regex json_date(R"re(("save-date" ?: ?)"[^"]*")re");
  text = std::regex_replace(text, xml_date, R"(save-date="2000-01-01T00:00:00+0000")");
  return std::regex_replace(text, json_date, R"($1"2000-01-01T00:00:00+0000")");
}

std::string describe(const MissionItem& it) {
  char buf[200];
  // Seven decimals hide coordinate differences below about a centimetre.
  std::snprintf(buf, sizeof buf, "no=%d action=%d lat=%.7f lon=%.7f alt=%d p=%d/%d/%d flag=%u",
                it.no, it.action, it.lat, it.lon, it.alt, it.param1, it.param2, it.param3,
                it.flag);
  return buf;
}

}  // namespace missiontest
