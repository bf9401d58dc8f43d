// SPDX-License-Identifier: GPL-3.0-or-later
// Mission: one waypoint mission as the program holds it in memory.
//
// The ordered items plus what the mission files carry beside them (version text, zoom,
// centre, home) and the figures derived from the items (bounds, length, flight and
// loiter time, highest altitude). The readers build missions item by item through
// check_wp_sanity and finish them with update_meta; a multi-mission set is a vector of
// missions in file order. A plain value: copy it to hand it to another thread.
#pragma once

#include "mission/mission_item.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Mission {
 public:
  // The walk that measures a mission gives up after this many items visited, so that
  // huge repeat counts cannot hold the main loop.
  static constexpr size_t MAX_WALK_STEPS = 1000000;

  // A new, empty mission: bounds reversed, distance, speed and times unknown.
  Mission() = default;
  // A mission holding a copy of m's items and its npoints; every other field is zero
  // or empty.
  static Mission new_clone(const Mission& m);

  std::optional<std::string> version;
  double maxy = -90.0;
  double miny = 90.0;
  double maxx = -180.0;
  double minx = 180.0;
  double cy = 0.0;
  double cx = 0.0;
  double homey = 0.0;  // 0: no home
  double homex = 0.0;
  uint32_t npoints = 0;  // as last set by update_meta or a reader
  uint32_t zoom = 0;
  double nav_speed = -1.0;  // m/s, negative: unknown
  double distance = -1.0;   // metres, negative: unknown
  int32_t fly_time = -1;    // seconds, -1: unknown
  int32_t loiter_time = -1;
  int32_t max_alt = -2147483647;

  // A copy of the items.
  std::vector<MissionItem> get_ways() const { return items_; }
  // The items without a copy.
  std::span<const MissionItem> ways() const { return items_; }
  size_t size() const { return items_.size(); }
  // Replaces the items; npoints and the metadata stay as they are.
  void set_ways(std::vector<MissionItem> items) { items_ = std::move(items); }
  // The item at a 0-based index, none when the index is not below the item count.
  std::optional<MissionItem> get_waypoint(size_t index) const;
  // Overwrites the item at index when there is one; otherwise nothing.
  void set_waypoint(const MissionItem& item, size_t index);

  // Fills a home item's zero coordinates from the home and grows the bounds to include
  // the item (unless it has no position of its own).
  void check_wp_sanity(MissionItem& item);
  // True when a flight controller that takes max_items items can accept the mission:
  // not too long, and every JUMP well placed with a sound target and repeat count.
  bool is_valid(size_t max_items) const;
  // Walks the mission as it would be flown, following JUMPs, and sums the legs
  // (metres) and the POSHOLD_TIME loiters (seconds). False, with 0 and 0, when the
  // mission is empty, repeats for ever or is too long to walk.
  bool calculate_distance(double& distance, int& loiter) const;
  // Makes the items the mission's items (the last one flagged FLAG_LAST), sets
  // npoints and the centre and, while the distance is unknown, measures it. With no
  // items only npoints changes.
  void update_meta(std::vector<MissionItem> items);
  // True when both hold the same items; flags and metadata are not compared.
  bool is_equal(const Mission& m) const;
  // Prints the mission, its figures and its validity for max_items.
  void dump(size_t max_items, std::FILE* out = stdout);

 private:
  std::vector<MissionItem> items_;
};
