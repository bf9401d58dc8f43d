// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the elevation tool's mission file: a document is either refused whole
// or read; a read mission whose positions pass the check is encoded for the service, written
// as the revised mission and read back, and every item must come back as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mission.hpp"
#include "mission_writer.hpp"
#include "point_encoding.hpp"

namespace {

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool same(const pe::MissionItem& a, const pe::MissionItem& b) {
  return a.no == b.no && a.action == b.action && same(a.lat, b.lat) && same(a.lon, b.lon) &&
         a.alt == b.alt && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3 && a.flag == b.flag;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader reports unknown elements on standard output; libFuzzer talks on stderr.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto mm = pe::read_xml_mission(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (mm.segments.empty()) std::abort();
  if (!error.empty()) {
    if (!mm.segments[0].items.empty() || mm.segments.size() != 1) std::abort();
    return 0;
  }
  for (const auto& seg : mm.segments) {
    for (size_t i = 0; i < seg.items.size(); ++i) {
      if (seg.items[i].no != static_cast<int64_t>(i + 1)) std::abort();
      bool last = i + 1 == seg.items.size();
      if ((seg.items[i].flag == pe::kLastItemFlag) != last) std::abort();
    }
  }
  pe::Mission m;
  m.version = mm.version;
  m.meta = mm.segments[0].meta;
  m.items = mm.segments[0].items;
  if (pe::check_positions(m)) return 0;

  std::vector<pe::LatLon> pts;
  for (const auto& it : m.items) pts.push_back({it.lat, it.lon});
  std::string encoded = pe::encode_points(pts);
  if (encoded.size() < pts.size()) std::abort();  // every point takes a character at least

  auto back = pe::read_xml_mission(pe::mission_xml(m), &error);
  if (!error.empty() || back.segments.size() != 1) std::abort();
  const auto& items = back.segments[0].items;
  if (items.size() != m.items.size()) std::abort();
  for (size_t i = 0; i < items.size(); ++i)
    if (!same(items[i], m.items[i])) std::abort();
  return 0;
}
