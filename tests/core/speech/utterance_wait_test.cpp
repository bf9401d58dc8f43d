// SPDX-License-Identifier: GPL-3.0-or-later
// The wait for the end of an utterance reported from another thread, as speech-dispatcher
// does: each sentence is sent only after the end of the one before.
#include "core/speech/utterance_wait.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(UtteranceWait, SecondSentenceIsSentOnlyAfterTheFirstEnded) {
  UtteranceWait wait;
  std::atomic<int> ended{0};
  std::vector<int> ended_at_send;
  std::vector<std::thread> engine;
  auto send = [&] {
    ended_at_send.push_back(ended);
    // The engine reports the end later, from its own thread.
    engine.emplace_back([&] {
      std::this_thread::sleep_for(50ms);
      ++ended;
      wait.notify();
    });
    return true;
  };
  EXPECT_TRUE(wait.send_and_wait(send, 10s));
  EXPECT_TRUE(wait.send_and_wait(send, 10s));
  for (auto& t : engine) t.join();
  EXPECT_EQ(ended_at_send, (std::vector<int>{0, 1}));
}

TEST(UtteranceWait, EndReportedBeforeTheWaitIsNotLost) {
  UtteranceWait wait;
  std::thread engine;
  // The end arrives while the sender is still inside its send call.
  auto send = [&] {
    engine = std::thread([&] { wait.notify(); });
    std::this_thread::sleep_for(20ms);
    return true;
  };
  EXPECT_TRUE(wait.send_and_wait(send, 10s));
  engine.join();
}

TEST(UtteranceWait, FailedSendOrSilentEngineDoesNotHang) {
  UtteranceWait wait;
  EXPECT_FALSE(wait.send_and_wait([] { return false; }, 10s));
  // A stale end from before does not count for the next utterance.
  wait.notify();
  EXPECT_FALSE(wait.send_and_wait([] { return true; }, 50ms));
}
