// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission_test_util.hpp"

#include "test_support.hpp"

namespace missiontest {

// Makes missions for the tests and prepares text for comparison. Items made here go into build,
// which numbers and checks them before the mission takes them over. Stored files are found and
// read by name, and text a writer made has its dates fixed before it is compared.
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

// Home is set before the loop because check_wp_sanity gives a waypoint at 0,0 the home position.
Mission build(std::vector<MissionItem> items, double homey, double homex) {
  Mission m;
  m.homey = homey;
  m.homex = homex;
  int no = 1;
  for (auto& it : items) {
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

// Handles the XML attribute and the JSON member; text with neither comes back unchanged.
std::string fixed_dates(std::string text) {
  static const std::string kDate = "2000-01-01T00:00:00+0000";
  for (const std::string key : {"save-date=\"", "\"save-date\""}) {
    for (size_t p = text.find(key); p != std::string::npos; p = text.find(key, p + 1)) {
      size_t open = p + key.size() - 1;
      // The XML key ends with the value's opening quote, the JSON key does not, so there the next
      // quote is searched for.
      if (key[0] == '"') open = text.find('"', p + key.size());
      size_t close = open == std::string::npos ? open : text.find('"', open + 1);
      if (close == std::string::npos) break;
      text.replace(open + 1, close - open - 1, kDate);
    }
  }
  return text;
}

std::string describe(const MissionItem& it) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "no=%d action=%d lat=%.7f lon=%.7f alt=%d p=%d/%d/%d flag=%u",
                it.no, it.action, it.lat, it.lon, it.alt, it.param1, it.param2, it.param3, it.flag);
  return buf;
}

}  // namespace missiontest
