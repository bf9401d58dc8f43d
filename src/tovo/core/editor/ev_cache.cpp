// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/ev_cache.hpp"

#include <cstdint>
#include <map>
#include <optional>

#include "core/http/bing_elevations.hpp"

namespace {

// Keeps one process-wide table of ground elevations and decides which replies may still be written
// to it when they arrive late or out of order. Each request takes a number from one rising serial,
// and clear() raises an epoch; a reply carries both from its request and is checked against the
// current state. Single-point requests are limited to one in flight per index, with one later
// position waiting. The state has no lock, so calls and callbacks must share a thread.
struct Single {
  bool in_flight = false;
  // The latest position asked for while one was in flight, and its serial.
  std::optional<geo::Position> waiting;
  uint64_t waiting_serial = 0;
};

struct State {
  std::vector<EvCache::Pair> table;
  uint64_t serial = 0;                    // of the latest request of any kind
  uint64_t epoch = 0;                     // raised by each clear
  uint64_t last_all = 0;                  // serial of the latest request for all points
  std::map<int, uint64_t> single_serial;  // serial of the latest request per index
  // Entries outlive clear(), because they still describe requests that are under way.
  std::map<int, Single> singles;
  // Requests sent and not yet answered, of both kinds; a waiting position is not counted.
  size_t in_flight = 0;
};

State& st() {
  static State s;
  return s;
}

void send_single(int index, geo::Position p, uint64_t serial) {
  auto& s = st();
  s.singles[index].in_flight = true;
  ++s.in_flight;
  const uint64_t epoch = s.epoch;
  bing_elevations::get_elevations(
      {{p.lat, p.lon}}, 1, [index, serial, epoch](std::vector<int> elevs) {
        auto& s = st();
        --s.in_flight;
        const auto latest = s.single_serial.find(index);
        // The reply is dropped after a clear, a later request for all points or a later one for
        // this index. If this has serial 5 and a request for all points took 6, its value is
        // ignored even when it arrives first.
        if (elevs.size() == 1 && epoch == s.epoch && s.last_all < serial &&
            latest != s.single_serial.end() && latest->second == serial)
          EvCache::set_elev(index, elevs[0]);
        Single& one = s.singles[index];
        // Released even when the value was dropped, or later requests for this index would wait
        // forever.
        one.in_flight = false;
        if (one.waiting) {
          const geo::Position next = *one.waiting;
          one.waiting.reset();
          // Sent with the serial from when it was asked for, so a request for all points made in
          // between still counts as newer.
          send_single(index, next, one.waiting_serial);
        }
      });
}

}  // namespace

bool EvCache::get_elev(int index, int& elev) {
  for (const auto& p : st().table)
    if (p.index == index) {
      elev = p.elev;
      return p.elev != UNAVAILABLE;
    }
  elev = UNAVAILABLE;
  return false;
}

void EvCache::set_elev(int index, int elev) {
  for (auto& p : st().table)
    if (p.index == index) {
      p.elev = elev;
      return;
    }
  append(index, elev);
}

void EvCache::append(int index, int elev) { st().table.push_back({index, elev}); }

void EvCache::clear() {
  auto& s = st();
  s.table.clear();
  s.table.shrink_to_fit();
  s.epoch++;
  s.single_serial.clear();
  // Only the waiting positions are discarded; in_flight stays set until the outstanding reply
  // arrives and releases it.
  for (auto& [index, one] : s.singles) one.waiting.reset();
}

void EvCache::set_elev_index(size_t i, int index) {
  if (i < st().table.size()) st().table[i].index = index;
}

void EvCache::set_elev_index_value(size_t i, int elev) {
  if (i < st().table.size()) st().table[i].elev = elev;
}

void EvCache::update_all_wp_elevations(const std::vector<geo::Position>& points) {
  auto& s = st();
  const uint64_t serial = ++s.serial;
  s.last_all = serial;
  const uint64_t epoch = s.epoch;
  const size_t n = points.size();
  std::vector<bing_elevations::Point> pts;
  pts.reserve(n);
  for (const auto& p : points) pts.push_back({p.lat, p.lon});
  ++s.in_flight;
  bing_elevations::get_elevations(pts, static_cast<int>(n), [serial, epoch, n](std::vector<int> e) {
    auto& s = st();
    --s.in_flight;
    if (n == 0 || e.size() != n || epoch != s.epoch || s.last_all != serial) return;
    // Value i belongs to table position i, so the points must be given in table order. The second
    // bound covers a table shorter than the request.
    for (size_t i = 0; i < n && i < s.table.size(); ++i) {
      const auto latest = s.single_serial.find(s.table[i].index);
      // A single-point request made later wins for its entry: with serial 7 here, one numbered 8
      // keeps its entry, while one numbered 6 is overwritten.
      if (latest != s.single_serial.end() && latest->second > serial) continue;
      s.table[i].elev = e[i];
    }
  });
}

void EvCache::update_single_elevation(int index, double lat, double lon) {
  auto& s = st();
  const uint64_t serial = ++s.serial;
  // Recorded even if the request has to wait, which makes the reply under way outdated. Positions
  // A, B and C in quick succession send A, drop its value and then send only C.
  s.single_serial[index] = serial;
  Single& one = s.singles[index];
  if (one.in_flight) {
    one.waiting = geo::Position{lat, lon};
    one.waiting_serial = serial;
    return;
  }
  send_single(index, {lat, lon}, serial);
}

std::vector<EvCache::Pair> EvCache::pairs() { return st().table; }

size_t EvCache::in_flight() { return st().in_flight; }
