// SPDX-License-Identifier: GPL-3.0-or-later
// A whole session on the do-nothing neighbours: requests, polling with ticks, a dropped
// reply resent, telemetry beside MSP, and the link closed again.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_harness.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::SimFc;
using C = MSPCmds;

namespace {

TEST(CoreSession, RunsOnTheDoNothingNeighbours) {
  auto options = CoreHarness::unattended();
  options.handlers = false;  // the requests are the test's own
  CoreHarness h(options);
  auto& st = h.state();
  // Without a GPS: the home point's request belongs to the mission transfer, which does
  // not answer yet.
  h.fc.state([](SimFc::State& s) { s.sensors = 1 | 2 | 4; });
  for (auto c : {C::IDENT, C::API_VERSION, C::NAME, C::BOARD_INFO, C::FC_VARIANT, C::FC_VERSION,
                 C::BUILD_INFO, C::BOXNAMES, C::MISC, C::ACTIVEBOXES}) {
    h.msp().queue_cmd(c);
  }
  h.core.set_serstate(TOVOSERSTATE::NORMAL);  // sends the first, as a new link does
  // IDENT gets an error reply from this firmware, and its fallback one more request.
  ASSERT_TRUE(h.run_until([&] { return h.fc.sent().size() == 11; }));
  EXPECT_EQ(h.requested().back(), static_cast<uint32_t>(C::API_VERSION));
  EXPECT_TRUE(st.msp.queue.empty());

  st.status.sensors = h.fc.state().sensors;
  st.msp.status_cmd = C::STATUS_EX;
  h.msp().build_pollreqs();
  h.start_polling(st.msp.poll_list);
  const auto cycles = [&] { return st.msp.cycle_count; };
  for (int i = 0; i < 30; ++i) {
    h.tick();
    ASSERT_TRUE(h.run_until([&] { return cycles() > static_cast<uint64_t>(i); }));
  }

  // A reply lost on the way: the tick's resend picks the cycle up again. The poller is
  // stopped first and the link left to go quiet, so that the lost reply is the one asked.
  const uint64_t before = cycles();
  st.link.serstate = TOVOSERSTATE::NORMAL;
  testsupport::pump_for(50);
  h.fc.clear_log();
  h.fc.fault(static_cast<uint16_t>(C::ALTITUDE), SimFc::Fault::no_reply(), 1);
  const auto& list = st.msp.poll_list;
  st.msp.poll_index =
      static_cast<size_t>(std::find(list.begin(), list.end(), C::ALTITUDE) - list.begin());
  st.link.serstate = TOVOSERSTATE::POLLER;
  h.msp().send_poll();
  h.msp().run_queue();
  ASSERT_TRUE(h.run_until([&] { return h.fc.requests().size() == 1; }));
  testsupport::pump_for(50);
  ASSERT_EQ(h.fc.requests().size(), 1u);  // the poller waits for the lost reply
  st.msp.poll_index = 0;
  h.msp().resend_last();
  ASSERT_TRUE(h.run_until([&] { return cycles() > before + 2; }));

  // LTM beside MSP: the first frame takes the link to telemetry, which stops the poller;
  // MSP was seen first, so the link stays pollable.
  h.fc.stream(SimFc::Stream::ltm(50));
  ASSERT_TRUE(h.run_until([&] { return st.link.serstate == TOVOSERSTATE::TELEM; }));
  EXPECT_TRUE(st.link.telem_seen);
  EXPECT_FALSE(st.link.no_poll);
  const uint32_t letters = st.stats.msgs;
  ASSERT_TRUE(h.run_until([&] {
    h.core.link_stats().gen_serial_stats();
    return st.stats.msgs > letters + 10;
  }));
  h.fc.stop_streams();
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
  EXPECT_EQ(h.fc.unparsed_bytes(), 0u);

  h.core.link().close();
  h.msp().queue_cmd(C::STATUS);
  EXPECT_TRUE(st.msp.queue.empty());
}

}  // namespace
