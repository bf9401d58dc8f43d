// SPDX-License-Identifier: GPL-3.0-or-later
// EvCache: the ground elevations of the edited mission's points, for the whole process.
//
// One table of (index, elevation in metres) pairs in insertion order; the index is a point
// number (1-based) or HOME (-1) for the mission home, and UNAVAILABLE (-99999) means that no
// elevation is known. The editor refills it at each import and asks the elevation service
// for the points; the tooltips, the waypoint edit hand-over and the mission home read it.
//
// Replies come back on the main loop in any order, so each is applied only when no newer
// request for its entries exists and the table was not refilled meanwhile: a reply from
// before a Move Up must not overwrite the entries of the rows that moved. A single-point
// request waits while one for the same index is in flight, so dragging a marker keeps one
// request at a time; the last position asked for is the one sent next. Main loop only.
#pragma once

#include <cstddef>
#include <vector>

#include "base/enum_table.hpp"
#include "base/geo.hpp"

enum class EvCacheEvConst : int {
  HOME = -1,
  INVALID = -2,
  UNAVAILABLE = -99999,
};

template <>
struct EnumTraits<EvCacheEvConst> {
  using E = EvCacheEvConst;
  static constexpr EnumEntry<E> entries[] = {
      {E::HOME, "EV_CACHE_EV_CONST_HOME", "home"},
      {E::INVALID, "EV_CACHE_EV_CONST_INVALID", "invalid"},
      {E::UNAVAILABLE, "EV_CACHE_EV_CONST_UNAVAILABLE", "unavailable"},
  };
};

class EvCache {
 public:
  static constexpr int UNAVAILABLE = static_cast<int>(EvCacheEvConst::UNAVAILABLE);
  static constexpr int HOME = static_cast<int>(EvCacheEvConst::HOME);

  struct Pair {
    int index = 0;
    int elev = UNAVAILABLE;
  };

  // The first pair with that index: its elevation, true unless it is UNAVAILABLE; no such
  // pair gives UNAVAILABLE and false.
  static bool get_elev(int index, int& elev);
  // Sets the elevation of the first pair with that index, or appends a pair.
  static void set_elev(int index, int elev);
  static void append(int index, int elev);
  // Empties the table; replies to the requests made before are dropped.
  static void clear();
  // Overwrite the index or the elevation of the pair at position i (out of range: nothing).
  static void set_elev_index(size_t i, int index);
  static void set_elev_index_value(size_t i, int elev);

  // One request for all the points; a reply of exactly that many values (and more than
  // none) gives pair i value i, except pairs asked for again since.
  static void update_all_wp_elevations(const std::vector<geo::Position>& points);
  // One request for one point; a reply of exactly one value sets that index.
  static void update_single_elevation(int index, double lat, double lon);

  // The table as it stands, and the number of requests whose replies are awaited.
  static std::vector<Pair> pairs();
  static size_t in_flight();
};
