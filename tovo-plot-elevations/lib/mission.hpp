// SPDX-License-Identifier: GPL-3.0-or-later
// The elevation tool's mission records and its reader of mission XML files.
//
// The reader walks the document in order, compares element names without regard to case,
// splits a multi-mission file at items flagged 165 and keeps the missions in order.
// Attribute names are matched exactly; a value that does not fit its field ends the reading
// of that element's attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "home_position.hpp"
#include "stop.hpp"

namespace pe {

struct MissionItem {
  int64_t no = 0;
  std::string action;
  double lat = 0;
  double lon = 0;
  int32_t alt = 0;
  int16_t p1 = 0;
  int16_t p2 = 0;
  int16_t p3 = 0;  // altitude mode: 0 relative to home, 1 absolute
  uint8_t flag = 0;
};

// Marks the last item of a mission.
constexpr uint8_t kLastItemFlag = 165;

struct MissionMeta {
  int zoom = 0;
  double cx = 0;
  double cy = 0;
  double homex = 0;
  double homey = 0;
  std::string stamp;
  std::string generator;
};

struct MissionSegment {
  MissionMeta meta;
  std::vector<MissionItem> items;
};

struct MultiMission {
  std::string version;
  std::string comment;
  std::vector<MissionSegment> segments;
};

struct Mission {
  std::string version;
  std::string comment;
  MissionMeta meta;
  std::vector<MissionItem> items;
  std::string filename;
};

// Reads the document; "Unknown MWXML tag %s" lines go to standard output. A document that
// is not well-formed (a file cut short inside an item, say) is not read at all: the result is
// empty and `error`, when given, says what is wrong and where; it is empty for a whole one.
MultiMission read_xml_mission(const std::string& bytes, std::string* error = nullptr);

// Splits items into missions at the last-item flag and renumbers each from 1.
MultiMission new_multi_mission(const std::vector<MissionItem>& items);

// Opens `filename`, takes mission min(n, count) counting from 1 and checks it.
// Fatal stops: the system's error, or one of the check's messages.
MaybeStop new_mission(const std::string& filename, int n, const HomePosition& home, int sanity,
                      Mission& out);

MaybeStop check_for_home(const Mission& m, const HomePosition& home, int sanity);

// Every item must sit at a position on the globe (latitude_ok, longitude_ok): a fatal stop
// naming the first item that does not.
MaybeStop check_positions(const Mission& m);

}  // namespace pe
