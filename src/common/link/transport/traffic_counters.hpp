// SPDX-License-Identifier: GPL-3.0-or-later
// TrafficCounters: what a link counts of its traffic, and the statistics snapshot made
// from it.
//
// Times are monotonic microseconds from the link's clock; 0 means "not yet". The elapsed
// time runs from the first traffic either way to the last reception, so a link that only
// sends shows no elapsed time and keeps its previous rates.
#pragma once

#include <cstdint>

#include "link/transport/serial_stats.hpp"

class TrafficCounters {
 public:
  // Zeroes everything, rates included.
  void clear() { *this = TrafficCounters{}; }

  // Notes the first traffic at `now_us` unless some is noted already.
  void note_first(int64_t now_us) {
    if (first_us_ == 0) first_us_ = now_us;
  }
  // A read of `count` bytes at `now_us`.
  void note_received(int64_t now_us, uint64_t count);
  // A write of `count` bytes (counted before it is made, whatever its outcome).
  void note_sent(uint64_t count) { txbytes_ += count; }
  void note_message() { ++msgs_; }

  // The snapshot at `now_us`. Fills in missing times with `now_us` first (and a last
  // reception equal to the first traffic as well), then recomputes the rates when any
  // time has elapsed.
  SerialStats snapshot(int64_t now_us);

  uint64_t rxbytes() const { return rxbytes_; }
  uint64_t txbytes() const { return txbytes_; }
  uint64_t msgs() const { return msgs_; }

 private:
  int64_t first_us_ = 0;
  int64_t last_rx_us_ = 0;
  double elapsed_ = 0;
  uint64_t rxbytes_ = 0;
  uint64_t txbytes_ = 0;
  double rxrate_ = 0;
  double txrate_ = 0;
  uint64_t msgs_ = 0;
};
