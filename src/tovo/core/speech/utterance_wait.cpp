// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech/utterance_wait.hpp"

// Holds the mutex from clearing the flag until the wait releases it, so a notify() from another
// thread blocks until then; send must not call notify() itself.
bool UtteranceWait::send_and_wait(const std::function<bool()>& send,
                                  std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  finished_ = false;
  if (!send()) return false;
  return cond_.wait_for(lock, limit, [&] { return finished_; });
}

void UtteranceWait::notify() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  cond_.notify_all();
}
