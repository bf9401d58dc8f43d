// SPDX-License-Identifier: GPL-3.0-or-later
// ReplayThread: replays a session log as live telemetry.
//
// The thread "relog" reads the log, waits out the recorded gaps and writes each record's
// frames through a link of its own into a pipe; the main application reads the other end
// with its ordinary link, so everything downstream behaves as in flight. The replay ends
// with a closing LTM 'x' frame, one second's grace and the link closed (the reader sees
// the end of the stream). The main loop pauses, resumes and stops it; one object replays
// once, so make a new one per replay.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/gobj.hpp"

class MWSerial;

class ReplayThread : public std::enable_shared_from_this<ReplayThread> {
 public:
  static std::shared_ptr<ReplayThread> create();
  ReplayThread(const ReplayThread&) = delete;
  ReplayThread& operator=(const ReplayThread&) = delete;

  // Replays `path` into the write end `fd` of a pipe, which the replay then owns and
  // closes. With `delay` the recorded gaps are waited out, else each record follows the
  // last after 2 ms. The caller joins the returned thread (after the closing 'x' frame);
  // it is not joinable when nothing started (empty path).
  [[nodiscard]] std::thread run(int fd, const std::string& path, bool delay);
  // The same through a link the caller opened.
  [[nodiscard]] std::thread run_msp(std::shared_ptr<MWSerial> link, const std::string& path,
                                    bool delay);
  // Ends the replay: a wait is cut short at once, a paused replay ends too.
  void stop();
  // Holds the replay after the record in hand, or lets it go on.
  void pause(bool paused);

  bool get_playing() const { return playing_; }
  bool get_paused() const { return paused_; }

  // For tests: every sleep is multiplied by `scale` (0: no sleeping at all), and
  // `observer` sees each pacing wait, in µs before scaling, before it is slept.
  void set_time_scale(double scale) { time_scale_ = scale; }
  void set_wait_observer(std::function<void(int64_t)> observer) {
    wait_observer_ = std::move(observer);
  }

 private:
  ReplayThread();
  void main(std::shared_ptr<MWSerial> link, std::string path, bool delay);
  // Sleeps `us` (scaled) in slices of at most 0.5 s; false when the replay was
  // cancelled first.
  bool sleep_us(int64_t us, bool cancellable);
  void hold_while_paused();
  bool cancelled() const { return g_cancellable_is_cancelled(cancellable_.get()); }

  std::atomic<bool> started_{false};
  std::atomic<bool> playing_{false};
  std::atomic<bool> paused_{false};
  gobj::Ref<GCancellable> cancellable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<double> time_scale_{1.0};
  std::function<void(int64_t)> wait_observer_;
};
