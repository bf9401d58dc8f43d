// SPDX-License-Identifier: GPL-3.0-or-later
#include "msg_queue.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace logpull {

// Passes one message at a time between threads through a single slot guarded by a mutex. The
// eventfd only signals that the slot was filled; the condition variable tells the sender that it
// was emptied or that the queue closed.
MsgQueue::MsgQueue() {
  efd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (efd_ < 0) throw std::runtime_error("eventfd failed");
}

MsgQueue::~MsgQueue() {
  close();
  ::close(efd_);
}

bool MsgQueue::send(SChan msg) {
  std::unique_lock lk(mu_);
  cv_.wait(lk, [&] { return !slot_ || closed_; });
  if (closed_) return false;
  slot_ = std::move(msg);
  uint64_t one = 1;
  (void)!::write(efd_, &one, sizeof one);
  cv_.wait(lk, [&] { return !slot_ || closed_; });
  return !slot_;
}

std::optional<SChan> MsgQueue::try_take() {
  std::lock_guard lk(mu_);
  // Resets the counter so the descriptor stops polling readable; being non-blocking, it returns at
  // once when nothing was offered.
  uint64_t n;
  (void)!::read(efd_, &n, sizeof n);
  if (!slot_) return std::nullopt;
  std::optional<SChan> m = std::move(slot_);
  slot_.reset();
  cv_.notify_all();
  return m;
}

void MsgQueue::close() {
  std::lock_guard lk(mu_);
  closed_ = true;
  cv_.notify_all();
}

}  // namespace logpull
