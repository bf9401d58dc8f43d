// SPDX-License-Identifier: GPL-3.0-or-later
// UtteranceWait: makes a speaker wait for the end of exactly the utterance it sent, when the
// end is reported from another thread (speech-dispatcher's). The send runs under the mutex,
// so an end reported before the speaker starts waiting is not lost, and a spurious wake-up
// only leads to another wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class UtteranceWait {
 public:
  // Clears the flag, runs `send` and, when it returns true, waits until notify() or the
  // limit. Returns false when nothing was sent or the limit passed.
  bool send_and_wait(const std::function<bool()>& send, std::chrono::milliseconds limit);
  // Called by the engine's thread at the end (or cancel) of an utterance.
  void notify();

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  bool finished_ = false;
};
