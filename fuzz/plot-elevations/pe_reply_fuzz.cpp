// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the elevation service's reply: the parser gives either no list or
// elevations on the Earth, and those go through the altitude fill and the rework.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "elevation_client.hpp"
#include "profile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto elev = pe::parse_elevation_reply(std::string(reinterpret_cast<const char*>(data), size));
  for (int e : elev)
    if (e < -pe::kMaxElevation || e > pe::kMaxElevation) std::abort();
  if (elev.size() < 4) return 0;
  // Home, two relative points and an absolute one, then the reply again as the path samples.
  std::vector<pe::Point> pts(4);
  pts[0].set = pe::kSetHome;
  pts[0].wpname = "HOME";
  const double d[] = {0, 500, 1200, 2000};
  for (int i = 1; i < 4; ++i) {
    pts[i].d = d[i];
    pts[i].mz = 100 * i;
    pts[i].wpno = i;
    pts[i].wpname = "WP" + std::to_string(i);
  }
  pts[3].flag = 1;
  pe::ProfileSettings s;
  s.margin = 50;
  s.rth_alt = 60;
  s.no_mission_alts = (size & 1) != 0;
  pe::update_details(pts, elev, s);
  pe::rework(pts, elev, s.margin);
  pe::climb_dive_text(pts, true);
  return 0;
}
