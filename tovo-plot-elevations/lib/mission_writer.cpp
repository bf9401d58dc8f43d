// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission_writer.hpp"

#include <ctime>
#include <pugixml.hpp>
#include <sstream>

#include "float_format.hpp"
#include "safe_file.hpp"

namespace pe {

namespace {

// Writes one mission back as XML with revised altitudes. save_mission opens the target, stamps the
// mission, has revise_altitudes change its items and only then has mission_xml turn it into text.
// The stamp and the new altitudes stay in the caller's mission after the call.
void set_float(pugi::xml_node n, const char* name, double v) {
  n.append_attribute(name).set_value(format_float(v).c_str());
}

void set_int(pugi::xml_node n, const char* name, long long v) {
  n.append_attribute(name).set_value(std::to_string(v).c_str());
}

}  // namespace

std::string rfc3339_now() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out = buf;
  // The offset is in seconds east of UTC. For -12600 the sign becomes '-', 12600 / 3600 gives 3
  // and (12600 / 60) % 60 gives 30, so the suffix is "-03:30".
  long off = tm.tm_gmtoff;
  if (off == 0) return out + "Z";
  char sign = off < 0 ? '-' : '+';
  if (off < 0) off = -off;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, off / 3600, (off / 60) % 60);
  return out + buf;
}

// Element and attribute names must stay the ones the reader in mission.cpp compares with, since it
// passes over attribute names it does not know.
std::string mission_xml(const Mission& m) {
  pugi::xml_document doc;
  auto root = doc.append_child("mission");
  root.append_child("version").append_attribute("value").set_value(m.version.c_str());
  auto meta = root.append_child("tovo");
  set_int(meta, "zoom", m.meta.zoom);
  set_float(meta, "cx", m.meta.cx);
  set_float(meta, "cy", m.meta.cy);
  set_float(meta, "home-x", m.meta.homex);
  set_float(meta, "home-y", m.meta.homey);
  meta.append_attribute("save-date").set_value(m.meta.stamp.c_str());
  meta.append_attribute("generator").set_value(m.meta.generator.c_str());
  for (const auto& it : m.items) {
    auto n = root.append_child("missionitem");
    set_int(n, "no", it.no);
    n.append_attribute("action").set_value(it.action.c_str());
    set_float(n, "lat", it.lat);
    set_float(n, "lon", it.lon);
    set_int(n, "alt", it.alt);
    set_int(n, "parameter1", it.p1);
    set_int(n, "parameter2", it.p2);
    set_int(n, "parameter3", it.p3);
    // A missing flag reads back as 0, so leaving it out loses nothing.
    if (it.flag != 0) set_int(n, "flag", it.flag);
  }
  std::ostringstream ss;
  ss << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Depth 1 gives the root's lines one leading blank and each level one more.
  root.print(ss, " ", pugi::format_indent | pugi::format_no_empty_element_tags, pugi::encoding_utf8,
             1);
  return ss.str();
}

MaybeStop save_mission(Mission& m, std::vector<Point>& pts, const ProfileSettings& s,
                       const std::string& path) {
  OutFile f = open_user_file(path);
  // Opening comes first, so a path that cannot be opened stops the save before the mission is
  // changed.
  if (f.fd < 0) return Stop::fatal("open " + path + ": " + f.error);
  m.version = "0.0-rc0";
  m.meta.stamp = rfc3339_now();
  m.meta.generator = "tovo-plot-elevations";
  if (auto stop = revise_altitudes(m, pts, s)) {
    std::string ignored;
    // The altitude stop is what the caller must see, so an error from closing is dropped.
    close_file(f.fd, ignored);
    return stop;
  }
  std::string err;
  bool ok = write_all(f.fd, mission_xml(m), err);
  // close_file stands before && so that the descriptor is closed even after a failed write; a
  // failed close also counts as a failed save.
  ok = close_file(f.fd, err) && ok;
  if (!ok) return Stop::fatal("write " + path + ": " + err);
  return std::nullopt;
}

}  // namespace pe
