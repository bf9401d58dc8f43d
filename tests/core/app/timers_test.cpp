// SPDX-License-Identifier: GPL-3.0-or-later
// The timers on a manual clock and on a real GLib main loop.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/glib_timers.hpp"
#include "main_loop.hpp"
#include "manual_timers.hpp"

namespace {

// Timers with the same due time run in the order they were armed, so tick comes before same at
// 100. Reordering the add calls would change the expected list.
TEST(ManualTimers, FireInOrderOfDueTimeAndRepeat) {
  ManualTimers t;
  std::vector<std::string> fired;
  auto at = [&](const char* what) {
    fired.push_back(std::string(what) + "@" + std::to_string(t.now_ms()));
  };
  t.add_repeating(100, [&] { at("tick"); });
  t.add_once(250, [&] { at("once"); });
  t.add_once(100, [&] { at("same"); });  // due with the first tick, armed after it
  t.add_idle([&] { at("idle"); });

  // Advancing by zero leaves the clock at 0 but still runs idle callbacks.
  t.advance(0);
  EXPECT_EQ(fired, std::vector<std::string>{"idle@0"});
  fired.clear();
  t.advance(99);
  EXPECT_TRUE(fired.empty());
  // Moves the clock from 99 to 400. A timer due exactly at the end of an advance still runs, hence
  // tick@400.
  t.advance(301);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick@100", "same@100", "tick@200", "once@250",
                                             "tick@300", "tick@400"}));
  EXPECT_EQ(t.now_ms(), 400);
  // Only the repeating tick remains; one-shot and idle callbacks are dropped once run.
  EXPECT_EQ(t.pending_count(), 1u);
}

TEST(ManualTimers, ABoolTimeoutRunsUntilItSaysStop) {
  ManualTimers t;
  int runs = 0;
  // The callback returns true on runs 1 and 2 and false on run 3, so it fires at 50, 100 and 150
  // and then ends, although the advance goes on to 1000.
  const auto id = t.add_timeout(50, [&] { return ++runs < 3; });
  t.advance(1000);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(t.pending(id));
}

TEST(ManualTimers, CallbacksAddAndCancelTimersWhileTheClockMoves) {
  ManualTimers t;
  std::vector<std::string> fired;
  // Declared before the callbacks that capture them by reference; each id is filled in before
  // advance() can run any callback.
  Timers::Id victim = 0, self = 0;
  self = t.add_repeating(10, [&] {
    fired.push_back("self@" + std::to_string(t.now_ms()));
    t.cancel(self);  // from inside its own callback
    t.cancel(self);  // and again: harmless
  });
  victim = t.add_once(30, [&] { fired.push_back("victim"); });
  t.add_once(20, [&] {
    fired.push_back("killer@" + std::to_string(t.now_ms()));
    t.cancel(victim);
    // Added while advancing and due before its end: it runs in this advance.
    t.add_once(5, [&] { fired.push_back("child@" + std::to_string(t.now_ms())); });
    // Due after the end: it waits.
    t.add_once(100, [&] { fired.push_back("late"); });
  });
  // The callback at 20 cancels the victim due at 30, arms the child for 25 and arms the late one
  // for 120, past this end.
  t.advance(50);
  EXPECT_EQ(fired, (std::vector<std::string>{"self@10", "killer@20", "child@25"}));
  EXPECT_FALSE(t.pending(self));
  EXPECT_FALSE(t.pending(victim));
  // Cancelling id 0 or an id already cancelled has no effect.
  t.cancel(0);
  t.cancel(victim);
  // Reaches 120, the late timer's due time: armed at 20 plus 100.
  t.advance(70);
  EXPECT_EQ(fired.back(), "late");
}

TEST(ManualTimers, ClearZeroesTheIdAndClocksReadTheDueTimeInsideACallback) {
  ManualTimers t;
  t.set_wall_clock_base(1'000'000'000'000'000);
  int64_t mono = -1, wall = -1;
  Timers::Id id = t.add_once(1500, [&] {
    mono = t.monotonic_us();
    wall = t.wall_clock_us();
  });
  Timers::Id other = t.add_once(10, [] {});
  t.clear(other);
  EXPECT_EQ(other, 0u);
  // Inside the callback the clocks read its due time, 1500 ms or 1'500'000 us, not the advance's
  // end at 2000 ms. The wall clock is the base plus that amount.
  t.advance(2000);
  EXPECT_EQ(mono, 1'500'000);
  EXPECT_EQ(wall, 1'000'000'001'500'000);
  EXPECT_FALSE(t.pending(id));
  EXPECT_EQ(t.monotonic_us(), 2'000'000);
}

TEST(ManualTimers, AZeroIntervalThatRepeatsRunsOncePerAdvance) {
  ManualTimers t;
  int runs = 0;
  // Rerunning this within the same advance would never end, as it stays due and keeps returning
  // true.
  t.add_timeout(0, [&] {
    ++runs;
    return true;
  });
  t.advance(0);
  t.advance(100);
  EXPECT_EQ(runs, 2);
}

TEST(GlibTimers, OneShotRepeatingAndIdleRunOnTheMainLoop) {
  GlibTimers t;
  std::vector<std::string> fired;
  int ticks = 0;
  const auto tick = t.add_repeating(5, [&] { ++ticks; });
  const auto once = t.add_once(15, [&] { fired.push_back("once"); });
  t.add_idle([&] { fired.push_back("idle"); });
  EXPECT_TRUE(t.pending(tick));
  ASSERT_TRUE(testsupport::pump_until([&] { return fired.size() == 2 && ticks >= 3; }));
  // Sorted because the order between the idle and the 15 ms callback is not under test.
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, (std::vector<std::string>{"idle", "once"}));
  EXPECT_FALSE(t.pending(once));
  EXPECT_TRUE(t.pending(tick));
  t.cancel(tick);
  t.cancel(tick);
  t.cancel(once);  // ended already
  t.cancel(12345);
  const int seen = ticks;
  bool later = false;
  // Thirty milliseconds span several 5 ms periods, so a tick that survived its cancel would show
  // up in the count.
  t.add_once(30, [&] { later = true; });
  ASSERT_TRUE(testsupport::pump_until([&] { return later; }));
  EXPECT_EQ(ticks, seen);
}

TEST(GlibTimers, ACallbackCancelsItselfAndOthersAndArmsNewOnes) {
  GlibTimers t;
  int self_runs = 0;
  bool victim = false, child = false;
  Timers::Id self = 0, other = 0;
  other = t.add_once(200, [&] { victim = true; });
  self = t.add_repeating(5, [&] {
    ++self_runs;
    t.cancel(self);
    t.cancel(self);
    t.cancel(other);
    t.add_once(5, [&] { child = true; });
  });
  ASSERT_TRUE(testsupport::pump_until([&] { return child; }));
  bool done = false;
  // Waits past the victim's 200 ms, so its silence proves the cancel rather than an early finish.
  t.add_once(250, [&] { done = true; });
  ASSERT_TRUE(testsupport::pump_until([&] { return done; }));
  EXPECT_EQ(self_runs, 1);
  EXPECT_FALSE(victim);
  EXPECT_FALSE(t.pending(self));
}

TEST(GlibTimers, PendingTimersAreRemovedUnrunWithTheTimers) {
  bool ran = false;
  {
    // The inner scope destroys the timers before any loop runs. The later 40 ms wait would give
    // leftover sources time to fire.
    GlibTimers t;
    t.add_once(5, [&] { ran = true; });
    t.add_idle([&] { ran = true; });
  }
  bool done = false;
  GlibTimers t2;
  t2.add_once(40, [&] { done = true; });
  ASSERT_TRUE(testsupport::pump_until([&] { return done; }));
  EXPECT_FALSE(ran);
}

TEST(GlibTimers, ClocksAreGLibs) {
  GlibTimers t;
  const int64_t mono = g_get_monotonic_time();
  EXPECT_GE(t.monotonic_us(), mono);
  EXPECT_LT(t.monotonic_us() - mono, 1'000'000);
  // Absolute difference, because the wall clock, unlike the monotonic one, can be set back between
  // two readings.
  EXPECT_LT(std::abs(t.wall_clock_us() - g_get_real_time()), 1'000'000);
}

}  // namespace
