// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "geo.hpp"

namespace pe {

namespace {

// Turns a mission into points along the flown path and checks their heights against the terrain.
// The point vector is filled step by step: get_points creates it, update_details needs one
// elevation per point, rework needs the heights that leaves, and revise_altitudes copies adjusted
// heights back into the items. Relative heights count from the ground at the first point.
double leg_metres(double lat1, double lon1, double lat2, double lon2) {
  return geo::csedist(lat1, lon1, lat2, lon2).distance * geo::kMetresPerNm;
}

long round_half_away(double v) { return std::lround(v); }

}  // namespace

// Walks the items in flown order, so an item inside a JUMP loop yields one point per pass. Without
// a home the walk starts at the second item and measures from the first.
std::vector<Point> get_points(const Mission& m, const HomePosition& home) {
  std::vector<Point> pts;
  double plat = 0, plon = 0, pd = 0;
  size_t start = 0;
  if (home.set) {
    Point h;
    h.x = home.lon;
    h.y = home.lat;
    h.wpname = "HOME";
    h.set = kSetHome;
    pts.push_back(h);
    plat = home.lat;
    plon = home.lon;
  } else if (!m.items.empty()) {
    plat = m.items[0].lat;
    plon = m.items[0].lon;
    start = 1;
  }
  const auto& items = m.items;
  std::map<size_t, int> jump_count;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].action == "JUMP") jump_count[i] = items[i].p2;

  size_t steps = 0;
  size_t i = start;
  while (i < items.size()) {
    // Steps are counted too, because a JUMP that targets itself uses them up without adding a
    // point.
    if (++steps > kMaxWalkSteps || pts.size() >= kMaxProfilePoints) {
      std::fprintf(stderr, "JUMP walk cut short after %zu points\n", pts.size());
      break;
    }
    const auto& it = items[i];
    if (it.action == "SET_POI" || it.action == "SET_HEAD") {
      ++i;
      continue;
    }
    if (it.action == "JUMP") {
      if (it.p1 < 1 || static_cast<size_t>(it.p1) > items.size()) {
        std::fprintf(stderr, "JUMP %lld: invalid target %d, skipped\n",
                     static_cast<long long>(it.no), it.p1);
        ++i;
        continue;
      }
      int& cnt = jump_count[i];
      if (cnt > 0) {
        --cnt;
        // Targets count from 1. With p2 = 2 and a target further back, the count goes 2, 1, 0: two
        // jumps, so three passes.
        i = static_cast<size_t>(it.p1) - 1;
      } else {
        // 0 ends this loop (and re-arms it for an enclosing one); negative means for ever,
        // which a profile cannot follow, so it is passed over.
        if (cnt == 0) cnt = it.p2;
        ++i;
      }
      continue;
    }
    if (it.action == "RTH") {
      Point r;
      r.x = home.set ? home.lon : 0;
      r.y = home.set ? home.lat : 0;
      r.d = pd + leg_metres(plat, plon, r.y, r.x);
      r.wpno = -1;
      r.wpname = "RTH";
      r.set = kSetRth;
      pts.push_back(r);
      break;
    }
    Point p;
    p.x = it.lon;
    p.y = it.lat;
    p.d = pd + leg_metres(plat, plon, it.lat, it.lon);
    p.wpno = static_cast<int>(it.no);
    p.wpname = "WP" + std::to_string(it.no);
    p.flag = static_cast<int8_t>(it.p3);
    p.mz = it.alt;
    pts.push_back(p);
    plat = it.lat;
    plon = it.lon;
    pd = p.d;
    ++i;
  }
  return pts;
}

// Run once on fresh points: a flagged mz is read as height above sea level, then overwritten with
// the relative one. With first ground 100, a flagged 150 gives az 150 and mz 50; an unflagged 50
// also gives az 150. Too few elevations leave the points untouched.
void update_details(std::vector<Point>& pts, const std::vector<int>& elev,
                    const ProfileSettings& s) {
  if (pts.empty() || elev.size() < pts.size()) return;
  size_t i = 0;
  int e0 = elev[0];
  if (pts[0].set == kSetHome) {
    pts[0].gz = e0;
    pts[0].mz = 0;
    pts[0].az = e0;
    pts[0].xz = e0;
    i = 1;
  }
  for (; i < pts.size(); ++i) {
    Point& p = pts[i];
    if (p.set == kSetRth) {
      p.gz = e0;
      p.mz = s.rth_alt;
      p.az = s.rth_alt + e0;
      p.xz = p.az;
      continue;
    }
    p.gz = elev[i];
    int alt = p.mz;
    if (p.flag != 0) {
      p.az = alt;
      p.mz = alt - e0;
    } else {
      p.az = alt + e0;
    }
    p.xz = s.no_mission_alts ? s.margin + elev[i] : p.az;
  }
}

// Takes sample i as lying (i + 1) * c metres along the path and looks for terrain plus margin
// above the straight line between a leg's ends. The leg from the first point is left out.
void rework(std::vector<Point>& pts, const std::vector<int>& samples, int margin) {
  size_t n = pts.size();
  size_t m = samples.size();
  if (n < 3 || m == 0) return;  // nothing between a first and a last point, or no terrain
  double c = pts.back().d / static_cast<double>(m);

  struct Match {
    size_t midx;
    long pregnd;
    long postgnd;
  };
  std::vector<Match> recs;
  size_t j = 0;
  double s = 0;
  for (size_t i = 0; i < m && j < n; ++i) {
    s += c;
    // Whole metres absorb small drift in the running sum. With c = 10, a point at 35 m matches i =
    // 3, where s is 40.
    if (round_half_away(s) >= round_half_away(pts[j].d)) {
      if (j == 0)
        recs.push_back({0, 0, 0});
      else
        recs.push_back({j, static_cast<long>(i) - 1, static_cast<long>(i)});
      ++j;
    }
  }
  if (recs.size() < 3) return;

  for (size_t k = 1; k + 1 < recs.size(); ++k) {
    Point& pk = pts[recs[k].midx];
    Point& pn = pts[recs[k + 1].midx];
    long a = recs[k].postgnd;
    long b = recs[k + 1].pregnd;
    double leg = pn.d - pk.d;
    double g = 0;
    long h = a;
    double t = 0;
    for (long l = a; l < b; ++l, t += c) {
      // A leg of no length has a flat line at the first point's height.
      double frac = leg > 0 ? t / leg : 0.0;
      double line = pk.xz + (pn.xz - pk.xz) * frac;
      double v = (margin + samples[static_cast<size_t>(l)]) - line;
      if (v > g) {
        g = v;
        h = l;
      }
    }
    // Marked even when no raise follows, so that revise_altitudes writes its xz back.
    pk.set = kSetAltered;
    if (g == 0) continue;
    // Rounded up, since cutting a shortfall of 3.2 to 3 would leave the line too low.
    int r = static_cast<int>(std::ceil(g));
    pk.xz += r;
    if (pn.set == kSetRth) {
      double span = b > a ? static_cast<double>(h - a) / static_cast<double>(b - a) : 0.0;
      pk.xz += static_cast<int>(std::trunc((1.0 - span) * r)) - margin;
      if (pk.xz < pk.gz + margin) pk.xz = pk.gz + margin;
    } else {
      // With both ends up by r the whole line rises by r, and the next leg starts from this raised
      // height.
      pn.xz += r;
      pn.set = kSetAltered;
    }
  }
}

// Item numbers must equal positions counted from 1; on a mismatch, items handled earlier stay
// changed.
MaybeStop revise_altitudes(Mission& m, std::vector<Point>& pts, const ProfileSettings& s) {
  int landing = -1;
  for (const auto& it : m.items)
    if (it.action == "LAND") {
      landing = static_cast<int>(it.no);
      break;
    }
  // A point visited several times through jumps gets the highest of its altitudes.
  for (const auto& it : m.items) {
    int no = static_cast<int>(it.no);
    int top = INT32_MIN;
    bool any = false;
    for (const auto& p : pts)
      if (p.wpno == no) {
        top = std::max(top, p.xz);
        any = true;
      }
    if (any)
      for (auto& p : pts)
        if (p.wpno == no) p.xz = top;
  }
  int ground0 = pts.empty() ? 0 : pts[0].gz;
  for (const auto& p : pts) {
    bool altered = p.set == kSetAltered || (s.force_alt != -1 && s.force_alt != p.flag);
    if (!altered || p.wpno <= 0) continue;
    size_t pos = static_cast<size_t>(p.wpno);
    if (pos > m.items.size() || m.items[pos - 1].no != p.wpno)
      return Stop::check("WPNo mismatched, doomed");
    MissionItem& it = m.items[pos - 1];
    // Must precede the altitude, because p3 picks its reference: xz 180 over first ground 100 is
    // stored as 180 when p3 is non-zero, else as 80.
    if (s.force_alt != -1) it.p3 = static_cast<int16_t>(s.force_alt);
    it.alt = it.p3 != 0 ? p.xz : p.xz - ground0;
  }
  if (s.upland && landing > 0) {
    for (const auto& p : pts) {
      if (p.wpno != landing) continue;
      size_t pos = static_cast<size_t>(landing);
      if (pos > m.items.size() || m.items[pos - 1].action != "LAND")
        return Stop::check("LAND WP mismatch");
      MissionItem& it = m.items[pos - 1];
      int v = it.p3 != 0 ? p.gz : p.gz - ground0;
      // Ground 130 at the landing over 100 at the start gives 30 when p3 is 0.
      it.p2 = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
  }
  return std::nullopt;
}

std::string climb_dive_text(const std::vector<Point>& pts, bool use_adjusted) {
  std::string out;
  int palt = 0;
  double pd = 0;
  std::string pname;
  for (const auto& p : pts) {
    int alt = use_adjusted ? p.xz : p.az;
    // A point at distance zero gets no line but still sets the height the next leg starts from.
    if (p.d > 0) {
      // Ten metres up over 100 m gives 5.7 degrees; atan2 also copes with a leg of no length.
      double angle = std::atan2(static_cast<double>(alt - palt), p.d - pd) * 57.29577951308232;
      char buf[256];
      std::snprintf(buf, sizeof buf, "%4s - %4s\t%5.1f\u00b0\t(%s)\n", pname.c_str(),
                    p.wpname.c_str(), angle, alt < palt ? "dive" : "climb");
      out += buf;
    }
    palt = alt;
    pd = p.d;
    pname = p.wpname;
  }
  return out;
}

// ordered_json keeps the keys in the order they are set here.
std::string profile_json(const std::vector<Point>& pts) {
  nlohmann::ordered_json arr = nlohmann::ordered_json::array();
  for (const auto& p : pts) {
    nlohmann::ordered_json o;
    o["X"] = p.x;
    o["Y"] = p.y;
    o["D"] = p.d;
    o["Gz"] = p.gz;
    o["Mz"] = p.mz;
    o["Az"] = p.az;
    o["Xz"] = p.xz;
    o["Flag"] = p.flag;
    o["Wpno"] = p.wpno;
    o["Wpname"] = p.wpname;
    o["Set"] = p.set;
    arr.push_back(o);
  }
  return arr.dump();
}

}  // namespace pe
