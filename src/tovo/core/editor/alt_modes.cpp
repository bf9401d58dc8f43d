// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/alt_modes.hpp"

#include <cmath>

namespace alt_modes {

namespace {

// Converts rows between relative and absolute altitudes and works out a landing point's ground
// offset from elevations obtained elsewhere. points_for() lists the positions to ask about, and
// apply_reply() takes the elevations in that same order and passes them to update_land_offset() or
// update_altmode(), which edit the caller's rows in place. count_modes() and preset() pick a
// starting mode, while update_fby() stands apart and only moves flagged rows.
constexpr int FBH_FLAG = 72;

// The reference is a set of bits, so several positions can be asked for at once.
bool has(int reference, ListBoxPOSREF r) { return (reference & static_cast<int>(r)) != 0; }

}  // namespace

ModeCount count_modes(const std::vector<WpRow>& rows, std::span<const size_t> selected) {
  ModeCount c;
  for (size_t i : selected) {
    if (i >= rows.size() || wp_rows::is_modifier(rows[i].action)) continue;
    if (is_absolute(rows[i])) {
      ++c.absolute;
    } else {
      ++c.relative;
    }
  }
  return c;
}

ListBoxALTMODES preset(const ModeCount& c) {
  // A tie, including an empty selection with 0 and 0, gives RELATIVE.
  return c.absolute < c.relative ? ListBoxALTMODES::ABSOLUTE : ListBoxALTMODES::RELATIVE;
}

std::optional<size_t> selected_land(const std::vector<WpRow>& rows,
                                    std::span<const size_t> selected) {
  if (selected.size() != 1 || selected[0] >= rows.size()) return std::nullopt;
  if (!rows[selected[0]].is(MSPAction::LAND)) return std::nullopt;
  return selected[0];
}

std::vector<geo::Position> points_for(const std::vector<WpRow>& rows, int reference,
                                      const geo::Position& home, std::span<const size_t> selected) {
  std::vector<geo::Position> pts;
  // The home or first waypoint goes in before the LAND row, because update_land_offset() reads
  // value 0 as the reference ground and value 1 as the LAND ground.
  if (has(reference, ListBoxPOSREF::HOME)) pts.push_back(home);
  const bool wpone = has(reference, ListBoxPOSREF::WPONE);
  const bool land = has(reference, ListBoxPOSREF::LANDR) || has(reference, ListBoxPOSREF::LANDA);
  if (wpone) {
    for (const auto& r : rows) {
      if (r.is(MSPAction::RTH) || r.is(MSPAction::SET_POI) || r.is(MSPAction::JUMP) ||
          r.is(MSPAction::SET_HEAD) || r.action == MSPAction::UNASSIGNED)
        continue;
      pts.push_back({r.lat, r.lon});
      break;
    }
  }
  if (land) {
    std::optional<size_t> li = selected_land(rows, selected);
    if (!li) {
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].is(MSPAction::LAND)) {
          li = i;
          break;
        }
    }
    if (li) pts.push_back({rows[*li].lat, rows[*li].lon});
  }
  return pts;
}

bool update_altmode(std::vector<WpRow>& rows, ListBoxALTMODES mode, int ground) {
  if (mode == ListBoxALTMODES::NONE) return false;
  // The enum's value is used directly as P3 bit 0, so it has to agree with is_absolute().
  const int want = static_cast<int>(mode);
  const int sign = mode == ListBoxALTMODES::ABSOLUTE ? 1 : -1;
  bool changed = false;
  for (auto& r : rows) {
    if (r.action == MSPAction::UNASSIGNED || wp_rows::is_modifier(r.action)) continue;
    // Skipping rows already in the mode keeps a repeated conversion from adding the ground twice.
    if ((r.int3 & 1) == want) continue;
    // With ground 120, a relative 50 becomes an absolute 170, and the way back gives 50 again.
    r.alt += sign * ground;
    r.int3 = (r.int3 & ~1) | want;
    if (r.is(MSPAction::LAND)) {
      // The fraction is dropped before the shift: a P2 of 12.7 with ground 100 becomes 112 in
      // ABSOLUTE mode.
      const int p2 = static_cast<int>(r.int2);
      if (p2 != 0) r.int2 = p2 + sign * ground;
    }
    changed = true;
  }
  return changed;
}

bool update_land_offset(std::vector<WpRow>& rows, std::span<const size_t> selected,
                        std::span<const int> elevations) {
  const auto li = selected_land(rows, selected);
  if (!li || elevations.size() != 2) return false;
  WpRow& r = rows[*li];
  // With reference ground 100 and LAND ground 130, an absolute row gets 130 and a relative one 30.
  r.int2 = is_absolute(r) ? elevations[1] : elevations[1] - elevations[0];
  return true;
}

bool apply_reply(std::vector<WpRow>& rows, std::span<const size_t> selected, ListBoxALTMODES mode,
                 int reference, int manual, size_t asked, std::span<const int> reply) {
  if (asked == 0 || reply.size() != asked) return false;
  if (has(reference, ListBoxPOSREF::LANDR) || has(reference, ListBoxPOSREF::LANDA)) {
    std::vector<int> elevs;
    // The manual elevation takes the reference's place at the front, so a reply with the LAND
    // ground alone still makes up the two values needed.
    if (has(reference, ListBoxPOSREF::MANUAL)) elevs.push_back(manual);
    elevs.insert(elevs.end(), reply.begin(), reply.end());
    return update_land_offset(rows, selected, elevs);
  }
  // One ground value serves all rows; the check on asked above guarantees that it exists.
  return update_altmode(rows, mode, reply[0]);
}

std::vector<int> update_fby(std::vector<WpRow>& rows, double lat, double lon) {
  std::vector<int> moved;
  int number = 0;
  for (auto& r : rows) {
    // Counted before the flag test, so a moved row reports its own 1-based number, with UNASSIGNED
    // rows left out of the count.
    if (r.action != MSPAction::UNASSIGNED) ++number;
    if (r.flag != FBH_FLAG) continue;
    r.lat = lat;
    r.lon = lon;
    moved.push_back(number);
  }
  return moved;
}

}  // namespace alt_modes
