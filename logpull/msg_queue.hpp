// SPDX-License-Identifier: GPL-3.0-or-later
// MsgQueue: the unbuffered hand-over of decoded messages from the reader task to the
// download loop. A send waits until the loop has taken the message (or the queue is
// closed). The loop waits on `fd()`, which is readable while a message is offered, so it
// can wait on this queue and the signal descriptor at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

#include "schan.hpp"

namespace logpull {

class MsgQueue {
 public:
  MsgQueue();
  ~MsgQueue();
  MsgQueue(const MsgQueue&) = delete;
  MsgQueue& operator=(const MsgQueue&) = delete;

  // False when the queue was closed before the message was taken.
  bool send(SChan msg);
  // The offered message, if any; never blocks.
  std::optional<SChan> try_take();
  // Wakes and refuses every sender from now on.
  void close();
  int fd() const { return efd_; }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::optional<SChan> slot_;
  bool closed_ = false;
  int efd_ = -1;
};

}  // namespace logpull
