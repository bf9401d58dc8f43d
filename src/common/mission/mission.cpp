// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission/mission.hpp"

#include "base/geo.hpp"
#include "link/protocol/msp_action.hpp"

#include <cinttypes>

// Builds, checks and measures a mission from its item list. Bounds grow item by item in
// check_wp_sanity, and update_meta then takes the list, derives the centre from those bounds and
// has calculate_distance measure the route if no length is known. Each item must therefore pass
// check_wp_sanity before update_meta runs. The walk and is_valid leave the mission unchanged,
// while dump may store a derived speed.
Mission Mission::new_clone(const Mission& m) {
  Mission c;
  c.version.reset();
  c.maxy = c.miny = c.maxx = c.minx = 0.0;
  c.nav_speed = 0.0;
  c.distance = 0.0;
  c.fly_time = 0;
  c.loiter_time = 0;
  c.max_alt = 0;
  c.npoints = m.npoints;
  c.items_ = m.items_;
  return c;
}

std::optional<MissionItem> Mission::get_waypoint(size_t index) const {
  if (index >= items_.size()) return std::nullopt;
  return items_[index];
}

void Mission::set_waypoint(const MissionItem& item, size_t index) {
  if (index < items_.size()) items_[index] = item;
}

// A positional item at exactly 0,0 counts as having no position and is tied to the home. The item
// is changed in place, so callers must store it after this call.
void Mission::check_wp_sanity(MissionItem& item) {
  if ((item.is(MSPAction::WAYPOINT) || item.is(MSPAction::POSHOLD_TIME) ||
       item.is(MSPAction::LAND)) &&
      item.lat == 0.0 && item.lon == 0.0)
    item.flag = MissionItem::FLAG_HOME;
  if (item.flag == MissionItem::FLAG_HOME) {
    if (item.lat == 0.0) item.lat = homey;
    if (item.lon == 0.0) item.lon = homex;
  }
  // The coordinates of these items are no place on the route and would stretch the bounds.
  if (item.is(MSPAction::RTH) || item.is(MSPAction::JUMP) || item.is(MSPAction::SET_HEAD)) return;
  // Independent tests, not else-if: the bounds start reversed, so the first item has to set both
  // ends.
  if (item.lat > maxy) maxy = item.lat;
  if (item.lat < miny) miny = item.lat;
  if (item.lon > maxx) maxx = item.lon;
  if (item.lon < minx) minx = item.lon;
}

bool Mission::is_valid(size_t max_items) const {
  const size_t n = items_.size();
  if (n > max_items) return false;
  for (size_t i = 0; i < n; i++) {
    const MissionItem& it = items_[i];
    if (!it.is(MSPAction::JUMP)) continue;
    // JUMP targets are 1-based, so compare them with k, not i. 64 bits keep the arithmetic clear
    // of int32 limits.
    const int64_t k = static_cast<int64_t>(i) + 1;
    const int64_t target = it.param1;
    if (k == 1) return false;
    // Refuses itself and both neighbours: a JUMP at item 5 cannot target 4, 5 or 6.
    if (target >= k - 1 && target <= k + 1) return false;
    if (target < 1 || target > static_cast<int64_t>(n)) return false;
    if (it.param2 < -1) return false;
    const MissionItem& t = items_[static_cast<size_t>(target - 1)];
    if (!(t.is(MSPAction::WAYPOINT) || t.is(MSPAction::POSHOLD_TIME) || t.is(MSPAction::LAND)))
      return false;
  }
  return true;
}

bool Mission::calculate_distance(double& distance, int& loiter) const {
  distance = 0.0;
  loiter = 0;
  const size_t n = items_.size();
  if (n == 0) return false;

  // Remaining repeats of each JUMP, indexed like the items.
  std::vector<int32_t> remaining(n, 0);
  for (size_t i = 0; i < n; i++)
    if (items_[i].is(MSPAction::JUMP)) remaining[i] = items_[i].param2;

  bool have_prev = false;
  double plat = 0.0, plon = 0.0;
  double legs_nm = 0.0;
  int64_t loiter_sum = 0;
  size_t steps = 0;

  // Legs add up in a local, so each false return leaves the outputs at 0.
  for (size_t i = 0; i < n;) {
    if (++steps > MAX_WALK_STEPS) return false;
    const MissionItem& it = items_[i];
    if (it.is(MSPAction::JUMP)) {
      if (it.param2 == -1) return false;
      if (!have_prev) {
        plat = it.lat;
        plon = it.lon;
        have_prev = true;
        i++;
        continue;
      }
      // Only a positive count jumps; any other (including a malformed negative one)
      // resets and falls through, so every walk ends.
      if (remaining[i] > 0) {
        // plat and plon survive the jump, so the leg back is counted. With waypoints 1 to 3 and
        // item 4 jumping to 1 twice, the walk sums 2 + 3 + 3 = 8 legs.
        remaining[i]--;
        if (it.param1 < 1 || static_cast<size_t>(it.param1) > n) break;
        i = static_cast<size_t>(it.param1) - 1;
      } else {
        // Restores the full count, so an enclosing JUMP that comes back here repeats the inner
        // loop again.
        remaining[i] = it.param2;
        i++;
      }
      continue;
    }
    if (it.is(MSPAction::SET_POI) || it.is(MSPAction::SET_HEAD)) {
      i++;
      continue;
    }
    // The walk ends here without adding a leg for the way home.
    if (it.is(MSPAction::RTH)) break;
    if (!have_prev) {
      plat = it.lat;
      plon = it.lon;
      have_prev = true;
      i++;
      continue;
    }
    legs_nm += geo::csedist(plat, plon, it.lat, it.lon).distance;
    // Tested after the leg is added, so the way to the final point counts.
    if (it.is(MSPAction::POSHOLD_UNLIM) || it.is(MSPAction::LAND)) break;
    if (it.is(MSPAction::POSHOLD_TIME)) loiter_sum += it.param1;
    plat = it.lat;
    plon = it.lon;
    i++;
  }
  distance = legs_nm * geo::METRES_PER_NM;
  loiter = static_cast<int>(loiter_sum > INT32_MAX   ? INT32_MAX
                            : loiter_sum < INT32_MIN ? INT32_MIN
                                                     : loiter_sum);
  return true;
}

void Mission::update_meta(std::vector<MissionItem> items) {
  npoints = static_cast<uint32_t>(items.size());
  if (items.empty()) return;
  // Replaces a FLAG_HOME on the last item; its coordinates stay.
  items.back().flag = MissionItem::FLAG_LAST;
  items_ = std::move(items);
  cx = (maxx + minx) / 2.0;
  cy = (maxy + miny) / 2.0;
  // Zero counts as known, so a length of 0.0 is not measured again. If the walk fails, the
  // distance stays negative.
  if (distance < 0.0) {
    double d;
    int lt;
    if (calculate_distance(d, lt)) distance = d;
  }
}

bool Mission::is_equal(const Mission& m) const {
  if (items_.size() != m.items_.size()) return false;
  for (size_t i = 0; i < items_.size(); i++) {
    const MissionItem& a = items_[i];
    const MissionItem& b = m.items_[i];
    // Coordinates are compared exactly, with no tolerance for rounding.
    if (a.no != b.no || a.action != b.action || a.lat != b.lat || a.lon != b.lon ||
        a.alt != b.alt || a.param1 != b.param1 || a.param2 != b.param2 || a.param3 != b.param3)
      return false;
  }
  return true;
}

void Mission::dump(size_t max_items, std::FILE* out) {
  if (!out) return;
  if (version) std::fprintf(out, "Version: %s\n", version->c_str());
  for (const MissionItem& it : items_)
    std::fprintf(out, "%d %s %f %f %u p1=%d p2=%d p3=%d flg=%0x\n", it.no,
                 msp::get_wpname(it.action).c_str(), it.lat, it.lon, static_cast<unsigned>(it.alt),
                 it.param1, it.param2, it.param3, it.flag);
  std::fprintf(out, "lon (x)  min,max %f %f\n", minx, maxx);
  std::fprintf(out, "lat (y) min,max %f %f\n", miny, maxy);
  std::fprintf(out, "cy cx %f %f %d\n", cy, cx, static_cast<int>(zoom));
  if (distance != -1.0) {
    std::fprintf(out, "distance %.1f m\n", distance);
    std::fprintf(out, "flight time %d s\n", fly_time);
    if (loiter_time != -1) std::fprintf(out, "loiter time %d s\n", loiter_time);
    if (nav_speed == 0.0 && distance > 0.0 && fly_time > 0) {
      // Allow 3 seconds per item for turns; a divisor that is not positive gives no speed.
      const double divisor =
          static_cast<double>(fly_time) - 3.0 * static_cast<double>(items_.size());
      // For example, 1000 m in 130 s with 10 items gives 1000 / (130 - 30) = 10 m/s.
      if (divisor > 0.0) nav_speed = distance / divisor;
    }
    std::fprintf(out, "speed %.1f m/s\n", nav_speed);
  }
  std::fprintf(out, "max altitude %d\n", max_alt);
  std::fprintf(out, "Mission is %svalid\n", is_valid(max_items) ? "" : "in");
}
