// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/traffic_counters.hpp"

void TrafficCounters::note_received(int64_t now_us, uint64_t count) {
  note_first(now_us);
  last_rx_us_ = now_us;
  rxbytes_ += count;
}

SerialStats TrafficCounters::snapshot(int64_t now_us) {
  if (first_us_ == 0) first_us_ = now_us;
  if (last_rx_us_ == 0 || last_rx_us_ == first_us_) last_rx_us_ = now_us;
  elapsed_ = static_cast<double>(last_rx_us_ - first_us_) / 1000000.0;
  if (elapsed_ > 0) {
    rxrate_ = static_cast<double>(rxbytes_) / elapsed_;
    txrate_ = static_cast<double>(txbytes_) / elapsed_;
  }
  return SerialStats{elapsed_, rxbytes_, txbytes_, rxrate_, txrate_, msgs_};
}
