// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "float_format.hpp"
#include "geo.hpp"
#include "safe_file.hpp"

namespace pe {

namespace {

// Reads mission XML into missions and checks the one to be used. read_xml_mission parses the whole
// text, walk gathers items and metadata into two flat lists in document order, and
// new_multi_mission cuts the items into segments, to which the metadata is then matched by index.
// new_mission drives this for a file, copies the chosen segment out and runs check_positions
// before check_for_home. Problems with the file or the mission come back as fatal stops, not
// exceptions.
template <typename T>
bool parse_integer(const char* s, T& out) {
  const char* e = s + std::strlen(s);
  if (s != e && *s == '+') ++s;
  int64_t v = 0;
  auto r = std::from_chars(s, e, v);
  if (s == e || r.ec != std::errc() || r.ptr != e) return false;
  // The number is read at 64 bits and compared with the limits of T before it is narrowed: a flag
  // of "300" is refused instead of wrapping to 44 in a uint8_t.
  if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      v > static_cast<int64_t>(std::numeric_limits<T>::max()))
    return false;
  out = static_cast<T>(v);
  return true;
}

bool parse_double(const char* s, double& out) {
  const char* e = s + std::strlen(s);
  if (s != e && *s == '+') ++s;
  auto r = std::from_chars(s, e, out);
  return s != e && r.ec == std::errc() && r.ptr == e;
}

// Reads the attributes in document order; false when one does not fit its field, which
// leaves it and every later one at zero.
bool read_item(const pugi::xml_node& node, MissionItem& it) {
  for (auto a : node.attributes()) {
    std::string name = a.name();
    const char* v = a.value();
    bool ok = true;
    if (name == "no")
      ok = parse_integer(v, it.no);
    else if (name == "action")
      it.action = v;
    else if (name == "lat")
      ok = parse_double(v, it.lat);
    else if (name == "lon")
      ok = parse_double(v, it.lon);
    else if (name == "alt")
      ok = parse_integer(v, it.alt);
    else if (name == "parameter1")
      ok = parse_integer(v, it.p1);
    else if (name == "parameter2")
      ok = parse_integer(v, it.p2);
    else if (name == "parameter3")
      ok = parse_integer(v, it.p3);
    else if (name == "flag")
      ok = parse_integer(v, it.flag);
    if (!ok) return false;
  }
  return true;
}

// Works like read_item: the first value that does not fit ends the reading, the fields already set
// keep their values, and names not listed here are passed over.
bool read_meta(const pugi::xml_node& node, MissionMeta& m) {
  for (auto a : node.attributes()) {
    std::string name = a.name();
    const char* v = a.value();
    bool ok = true;
    if (name == "zoom")
      ok = parse_integer(v, m.zoom);
    else if (name == "cx")
      ok = parse_double(v, m.cx);
    else if (name == "cy")
      ok = parse_double(v, m.cy);
    else if (name == "home-x")
      ok = parse_double(v, m.homex);
    else if (name == "home-y")
      ok = parse_double(v, m.homey);
    else if (name == "save-date")
      m.stamp = v;
    else if (name == "generator")
      m.generator = v;
    if (!ok) return false;
  }
  return true;
}

// Items and metadata are kept in separate lists, so nothing here records which mission a metadata
// element stood in; only the order within each list counts.
struct Walk {
  std::vector<MissionItem> items;
  std::vector<MissionMeta> metas;
  std::string version;
};

// Takes in one element; true when its content is to be walked as well.
bool visit(const pugi::xml_node& node, Walk& w) {
  std::string name = node.name();
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "tovo" || lower == "meta") {
    MissionMeta m;
    // The content is walked only when an attribute failed to fit. The record is stored in both
    // cases, so the count of metadata entries, and with it their pairing with the segments, does
    // not depend on the values being good.
    bool descend = !read_meta(node, m);
    w.metas.push_back(m);
    return descend;
  }
  if (lower == "mission") return true;
  if (lower == "version") {
    w.version = node.attribute("value").value();
    return true;
  }
  if (lower == "missionitem") {
    MissionItem it;
    bool descend = !read_item(node, it);
    w.items.push_back(it);
    return descend;
  }
  std::printf("Unknown MWXML tag %s\n", name.c_str());
  return true;
}

// Document order without recursion: a file may nest elements as deeply as it likes, and a
// call per level would run out of stack long before the parser runs out of memory.
void walk(const pugi::xml_node& root, Walk& w) {
  pugi::xml_node node = root.first_child();
  while (node) {
    // Comments, text and other nodes that are not elements are stepped over without being visited.
    bool descend = node.type() == pugi::node_element && visit(node, w);
    if (descend && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    // The climb stops at the root only when no ancestor has a sibling left, which means the whole
    // document has been seen.
    if (node == root) break;
    node = node.next_sibling();
  }
}

}  // namespace

// The result holds at least one segment, even for an empty list, and new_mission's index depends
// on that. Five items with the third flagged 165 become a segment numbered 1 to 3 and one numbered
// 1 to 2, with the flag set on the fifth item too.
MultiMission new_multi_mission(const std::vector<MissionItem>& items) {
  MultiMission mm;
  mm.segments.emplace_back();
  int64_t counter = 1;
  for (size_t i = 0; i < items.size(); ++i) {
    MissionItem it = items[i];
    it.no = counter++;
    mm.segments.back().items.push_back(it);
    // A flag on the very last item opens no new segment, otherwise the list would end in an empty
    // mission.
    if (it.flag == kLastItemFlag && i + 1 < items.size()) {
      mm.segments.emplace_back();
      counter = 1;
    }
  }
  auto& last = mm.segments.back().items;
  if (!last.empty()) last.back().flag = kLastItemFlag;
  return mm;
}

MultiMission read_xml_mission(const std::string& bytes, std::string* error) {
  if (error) error->clear();
  pugi::xml_document doc;
  auto res = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!res) {
    // What comes before the fault may be a mission cut short: analysing or revising it as if
    // it were whole would pass a shorter mission off as the user's.
    if (error) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "not a complete mission file (%s at byte %lld)",
                    res.description(), static_cast<long long>(res.offset));
      *error = buf;
    }
    return new_multi_mission({});
  }
  Walk w;
  walk(doc, w);
  std::fflush(stdout);
  MultiMission mm = new_multi_mission(w.items);
  mm.version = w.version;
  // The first metadata entry goes to the first segment and so on. Surplus entries are dropped, and
  // segments beyond the last entry keep zeros and empty strings.
  for (size_t i = 0; i < w.metas.size() && i < mm.segments.size(); ++i)
    mm.segments[i].meta = w.metas[i];
  return mm;
}

MaybeStop check_for_home(const Mission& m, const HomePosition& home, int sanity) {
  bool have_first = false;
  double flat = 0, flon = 0;
  int geo_items = 0, relative = 0;
  for (const auto& it : m.items) {
    // These actions are left out of the count, the altitude mode test and the search for the first
    // point.
    if (it.action == "RTH" || it.action == "SET_HEAD" || it.action == "JUMP") continue;
    // An item at exactly 0, 0 counts as having no position for the distance test, though it still
    // counts as an item below.
    if (!have_first && !(it.lat == 0 && it.lon == 0)) {
      have_first = true;
      flat = it.lat;
      flon = it.lon;
    }
    ++geo_items;
    if (it.p3 == 0) ++relative;
  }
  // Altitude mode 0 is relative to home, so a single such item makes a home position necessary.
  if (relative > 0 && !home.set) return Stop::fatal("No home and relative altitudes");
  if (geo_items == 0) return Stop::fatal("No geographic points found");
  if (home.set && sanity != 0) {
    auto cd = geo::csedist(home.lat, home.lon, flat, flon);
    // The cast drops the fraction: with a limit of 500, a distance of 500.9 m becomes 500 and
    // passes.
    int dist = static_cast<int>(cd.distance * geo::kMetresPerNm);
    if (dist > sanity) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "Acceptable first WP distance %d exceeded %d", dist, sanity);
      return Stop::fatal(buf);
    }
  }
  return std::nullopt;
}

// The range tests are false for NaN as well, so a latitude written as "nan", which std::from_chars
// accepts, is stopped here too.
MaybeStop check_positions(const Mission& m) {
  for (const auto& it : m.items) {
    const char* what = nullptr;
    double v = 0;
    if (!latitude_ok(it.lat)) {
      what = "latitude";
      v = it.lat;
    } else if (!longitude_ok(it.lon)) {
      what = "longitude";
      v = it.lon;
    }
    if (what)
      return Stop::fatal("Mission item " + std::to_string(it.no) + " (" + it.action + "): " + what +
                         " " + format_float(v) + " out of range");
  }
  return std::nullopt;
}

MaybeStop new_mission(const std::string& filename, int n, const HomePosition& home, int sanity,
                      Mission& out) {
  std::string bytes, error;
  if (!read_regular_file(filename, bytes, error)) return Stop::fatal(error);
  MultiMission mm = read_xml_mission(bytes, &error);
  if (!error.empty()) return Stop::fatal("read " + filename + ": " + error);
  // Clamps n to the missions present: with three in the file, n = 0 gives index 0 and n = 9 gives
  // index 2.
  int idx = std::min<int>(std::max(n, 1), static_cast<int>(mm.segments.size())) - 1;
  // `out` is replaced only once the file has been read and parsed. A stop from the checks below
  // leaves it filled with the mission that failed.
  out = Mission{};
  out.version = mm.version;
  out.comment = mm.comment;
  out.meta = mm.segments[static_cast<size_t>(idx)].meta;
  out.items = mm.segments[static_cast<size_t>(idx)].items;
  out.filename = filename;
  // Positions are checked first, so the distance from home is worked out only from coordinates
  // that lie on the globe.
  if (auto stop = check_positions(out)) return stop;
  return check_for_home(out, home, sanity);
}

}  // namespace pe
