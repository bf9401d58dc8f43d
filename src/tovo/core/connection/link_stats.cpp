// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/link_stats.hpp"

#include <string>

#include "base/tovo_log.hpp"
#include "core/app/app_state.hpp"
#include "core/neighbours/neighbours.hpp"
#include "link/transport/mw_serial.hpp"

// Refreshes, resets and logs the one TelemStats held in the application state. Logging runs the
// refresh first, so its line shows the counters of that moment; while the link is closed the
// earlier counters stay. Resetting also clears the cycle sums from which the average is derived.
void LinkStats::gen_serial_stats() {
  auto& stats = state_.stats;
  if (link_.get_available()) {
    const SerialStats s = link_.dump_stats();
    // Copied field by field because timeouts and waits are counted elsewhere in the same struct
    // and must survive a refresh.
    stats.elapsed = s.elapsed;
    stats.rxbytes = s.rxbytes;
    stats.txbytes = s.txbytes;
    stats.rxrate = s.rxrate;
    stats.txrate = s.txrate;
    stats.msgs = s.msgs;
  }
  const auto& msp = state_.msp;
  // 900 ms over 4 cycles gives 225; the test avoids a division by zero.
  stats.avg_cycle = msp.cycle_count ? msp.cycle_sum_ms / msp.cycle_count : 0;
}

void LinkStats::init_sstats() {
  if (state_.stats.msgs != 0) gen_serial_stats();
  state_.msp.cycle_sum_ms = 0;
  state_.msp.cycle_count = 0;
  state_.stats = TelemStats{};
  neighbours_.telemetry_stats().annul();
  neighbours_.radio_status().annul();
}

void LinkStats::show_serial_stats() {
  gen_serial_stats();
  const auto& s = state_.stats;
  const std::string msgs = std::to_string(s.msgs);
  TovoLog::message(
      "%.0fs, rx %lub, tx %lub, (%.0fb/s, %0.fb/s) to %d wait %d, avg poll loop %lu ms "
      "messages %s\n",
      s.elapsed, static_cast<unsigned long>(s.rxbytes), static_cast<unsigned long>(s.txbytes),
      s.rxrate, s.txrate, static_cast<int>(s.timeouts), static_cast<int>(s.waits),
      static_cast<unsigned long>(s.avg_cycle), msgs.c_str());
}
