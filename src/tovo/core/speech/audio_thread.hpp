// SPDX-License-Identifier: GPL-3.0-or-later
// AudioThread: the speech worker "tovo audio". The main thread queues small codes; the worker
// pops them one by one, builds each sentence from the announcement state of that moment and
// hands it to the external speech program's input or to the speech engine. One thread speaks,
// so sentences never overlap; urgent codes jump the queue, and a queue that has fallen more
// than 10 behind is thrown away rather than spoken late.
//
// The worker holds its own reference from start until it pops DONE, so the object outlives
// the join. To stop: clear(), message(DONE), join() — or stop(), which does all three.
#pragma once

#include "core/speech/audio_thread_vox.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class AudioThread : public std::enable_shared_from_this<AudioThread> {
 public:
  // Seconds on a monotonic clock; replaceable so that rate limits can be tested.
  using Clock = std::function<double()>;

  static std::shared_ptr<AudioThread> create(bool say_nicely, Clock clock = {});
  ~AudioThread();
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Starts the worker once. `fd` is the external program's input, 0 for the speech engine.
  void start(bool dot_decimal, int fd);
  // Queues a code; never blocks. A queue holding more than 10 codes is emptied first.
  void message(AudioThreadVox code, bool urgent);
  void clear();
  // Waits for the worker to end (after DONE was queued).
  void join();
  // clear, DONE and join.
  void stop();
  bool started() const { return worker_.joinable(); }
  size_t waiting() const;

  // The number speller, and the sentence for a code from the present state (none when the
  // code says nothing). Both are used by the worker; public for the panels and for tests.
  std::string say_nicely(int n) const;
  std::optional<std::string> sentence(AudioThreadVox code);

 private:
  AudioThread(bool say_nicely, Clock clock);
  void run(std::shared_ptr<AudioThread> self);
  void deliver(std::string text);
  double now() const { return clock_() - start_time_; }

  mutable std::mutex qmutex_;
  std::condition_variable qcond_;
  std::deque<AudioThreadVox> queue_;
  std::thread worker_;
  const bool say_nicely_;
  Clock clock_;
  bool dot_decimal_ = false;
  int fd_ = 0;
  bool fd_failed_ = false;
  double start_time_ = 0;
  int last_sats_ = 255;
  double last_sats_time_ = 0;
};
