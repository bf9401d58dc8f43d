// SPDX-License-Identifier: GPL-3.0-or-later
// The start values of the application state.
#include <gtest/gtest.h>

#include <string>

#include "core/app/app_state.hpp"

namespace {

// Turns bools, enums and integers into one type so a single table can hold them all. A double
// represents whole numbers up to 2^53 exactly, so comparing the converted values loses nothing.
template <class T>
double D(T v) {
  return static_cast<double>(v);
}

TEST(AppState, StartValues) {
  cli::Options options;
  // Both options differ from the start values checked below, so the test can tell options that are
  // merely stored from options that are applied: opts.no_poll must read true while link.no_poll
  // still reads false.
  options.no_poll = true;
  options.debug_flags = 4;
  const AppState s(options);

  // One check: the label printed on failure, the value read from the state and the value expected.
  struct Row {
    const char* what;
    double value;
    double start;
  };
  // The cast keeps the sign and width of the field. A -1 row therefore also requires a signed
  // field, since an unsigned 8-bit one would arrive as 255 and fail.
  const Row rows[] = {
      // The values a new application is given.
      {"last pane width", D(s.window.paned_width), D(-1)},
      {"last pane height", D(s.window.paned_height), D(-1)},
      {"position label shows the map centre", D(s.window.pos_is_centre), D(true)},
      {"armed", D(s.flight.armed), D(false)},
      {"firmware kind (AUTO)", D(s.ident.fc_kind), D(42)},
      {"vehicle type", D(s.ident.vers.mrtype), D(0)},
      {"battery level index", D(s.battery.level), D(-1)},
      {"polled commands", D(s.msp.poll_list.size()), D(0)},
      {"status command (STATUS)", D(s.msp.status_cmd), D(101)},
      {"arming flags last reported", D(s.status.arm_flags), D(0xffff)},
      {"HDOP x 100", D(s.flight.hdop), D(10000)},
      {"waypoint safe distance", D(s.ident.wp_safe_dist), D(10000)},
      {"maximum EPH/EPV", D(s.status.max_eph_epv), D(1000)},
      {"RTH state", D(s.flight.rth_state), D(-1)},
      {"replay delay", D(s.link.replay_delay), D(true)},
      {"radar reader state", D(s.radar.reader_state), D(-1)},
      {"last request sent (none)", D(s.msp.last_req.cmd), D(0xFFFFF)},
      // Everything else starts at zero, false or empty.
      {"link state", D(s.link.serstate), D(0)},
      {"no-poll", D(s.link.no_poll), D(false)},
      {"MSP seen", D(s.link.msp_seen), D(false)},
      {"telemetry seen", D(s.link.telem_seen), D(false)},
      {"radio seen", D(s.link.radio_seen), D(false)},
      {"replay flags", D(s.link.replay), D(0)},
      {"inhibit cookie", D(s.link.inhibit_cookie), D(0)},
      {"error shown", D(s.link.error_shown), D(false)},
      {"quitting", D(s.link.quitting), D(false)},
      {"tick counter", D(s.ticks.counter), D(0)},
      {"last-receive mark", D(s.ticks.last_rx), D(0)},
      {"last-request mark", D(s.ticks.last_req), D(0)},
      {"last-telemetry mark", D(s.ticks.last_telem), D(0)},
      {"telemetry-start mark", D(s.ticks.telem_start), D(0)},
      {"heartbeat counter", D(s.ticks.heartbeat), D(0)},
      {"send queue", D(s.msp.queue.size()), D(0)},
      {"last request payload", D(s.msp.last_req.len()), D(0)},
      {"poll index", D(s.msp.poll_index), D(0)},
      {"cycle sum", D(s.msp.cycle_sum_ms), D(0)},
      {"cycle count", D(s.msp.cycle_count), D(0)},
      {"complaints", D(s.msp.complaints), D(0)},
      {"compass", D(s.msp.compass), D(false)},
      {"announcement flags", D(s.msp.spk), D(0)},
      {"API-capable", D(s.ident.api_capable), D(false)},
      {"navigation capabilities", D(s.ident.navcaps), D(0)},
      {"version record family", D(s.ident.vers.fc_family), D(0)},
      {"firmware version", D(s.ident.vers.fc_vers), D(0)},
      {"home known", D(s.flight.home_known), D(false)},
      {"home latitude", D(s.flight.home.lat), D(0)},
      {"messages", D(s.stats.msgs), D(0)},
      {"time-outs", D(s.stats.timeouts), D(0)},
  };
  // EXPECT rather than ASSERT, so one run reports every row that differs, each by its label.
  for (const auto& r : rows) EXPECT_EQ(r.value, r.start) << r.what;
  EXPECT_FALSE(s.ident.vers.fc_var);
  // The table pins the number 42 and this line pins the name. If AUTO were renumbered and stayed
  // the default, the table row would fail while this check still passed.
  EXPECT_EQ(s.ident.fc_kind, mw_chooser::MWVAR::AUTO);
  // The options are kept as given, not applied to the state.
  EXPECT_TRUE(s.opts.no_poll);
  EXPECT_EQ(s.opts.debug_flags, 4);
}

}  // namespace
