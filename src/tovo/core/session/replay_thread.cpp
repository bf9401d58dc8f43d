// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/replay_thread.hpp"

#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "base/check.hpp"
#include "base/enum_table.hpp"
#include "base/tovo_log.hpp"
#include "core/session/replay_framer.hpp"
#include "core/session/session_log_record.hpp"
#include "link/transport/mw_serial.hpp"

namespace {

// A 10 s gap is waited out as twenty slices of this length, and sleep_us looks at the cancellable
// again before each one.
constexpr int64_t kSliceUs = 500000;
constexpr int64_t kOpenDelayUs = 100000;
constexpr int64_t kGraceUs = 1000000;

void send_rec(MWSerial& link, MSPCmds code, std::span<const uint8_t> payload) {
  // The code ranges lie one above the other, so the tests must go upwards: an MSP command would
  // also pass the MAV_BASE test if that came first.
  const auto v = enums::to_underlying(code);
  if (v < enums::to_underlying(MSPCmds::LTM_BASE))
    link.send_command(static_cast<uint16_t>(v), payload);
  else if (v < enums::to_underlying(MSPCmds::MAV_BASE))
    link.send_ltm(code, payload);
  else
    link.send_mav(code, payload);
}

}  // namespace

std::shared_ptr<ReplayThread> ReplayThread::create() {
  // The constructor is private, so make_shared cannot reach it. The object has to be owned by a
  // shared_ptr, because run_msp calls shared_from_this().
  return std::shared_ptr<ReplayThread>(new ReplayThread());
}

ReplayThread::ReplayThread() : cancellable_(g_cancellable_new()) {}

std::thread ReplayThread::run(int fd, const std::string& path, bool delay) {
  if (path.empty()) {
    check::argument_failed(__func__, "relog != NULL");
    // The reading end must still see the end of the stream.
    if (fd >= 0) ::close(fd);
    return {};
  }
  TOVO_RETURN_VAL_IF_FAIL(fd >= 0, std::thread{});
  auto link = MWSerial::create_forwarder();
  // The descriptor is a pipe: plain reads and writes, no terminal settings.
  link->open_fd(fd, 115200, true);
  return run_msp(std::move(link), path, delay);
}

std::thread ReplayThread::run_msp(std::shared_ptr<MWSerial> link, const std::string& path,
                                  bool delay) {
  if (!link) {
    check::argument_failed(__func__, "msp != NULL");
    return {};
  }
  if (path.empty()) {
    check::argument_failed(__func__, "relog != NULL");
    return {};
  }
  // The cancellable cannot be reset: an object replays once.
  if (started_.exchange(true)) {
    check::argument_failed(__func__, "!started");
    return {};
  }
  // Set before the thread exists, so that get_playing() is true as soon as this returns and the
  // read loop does not end at once. A stop() made earlier still holds: the cancellable stays
  // cancelled and the first sleep_us fails.
  playing_ = true;
  // The thread keeps its own reference to the object, so the caller may drop its pointer during
  // the replay. The lambda is mutable so that link and path can be moved out of it.
  return std::thread([self = shared_from_this(), link = std::move(link), path, delay]() mutable {
    self->main(std::move(link), std::move(path), delay);
  });
}

void ReplayThread::stop() {
  playing_ = false;
  // The empty lock that follows closes a gap: a waiter that tested its condition before the cancel
  // is inside its wait once the mutex is free, so the notify reaches it. Without it a paused
  // replay, which waits with no timeout, could miss the wake-up.
  g_cancellable_cancel(cancellable_.get());
  { std::lock_guard<std::mutex> lock(mutex_); }
  wake_.notify_all();
}

void ReplayThread::pause(bool paused) {
  {
    // Though paused_ is atomic, it is written under the mutex so that a resume cannot fall between
    // the test and the wait in hold_while_paused.
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
  }
  wake_.notify_all();
}

bool ReplayThread::sleep_us(int64_t us, bool cancellable) {
  const double scale = time_scale_;
  // With scale 0 nothing remains, the loop is skipped and only the cancel test at the end decides
  // the result.
  int64_t remaining = static_cast<int64_t>(static_cast<double>(us) * scale);
  while (remaining > 0) {
    if (cancellable && cancelled()) return false;
    const int64_t slice = std::min(remaining, kSliceUs);
    std::unique_lock<std::mutex> lock(mutex_);
    if (cancellable)
      wake_.wait_for(lock, std::chrono::microseconds(slice), [this] { return cancelled(); });
    else
      wake_.wait_for(lock, std::chrono::microseconds(slice), [] { return false; });
    // The full slice is deducted even after an early wake-up; a cancellable wait returns early
    // only on a cancel, which the next test reports.
    remaining -= slice;
  }
  return !(cancellable && cancelled());
}

void ReplayThread::hold_while_paused() {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [this] { return !paused_ || !playing_ || cancelled(); });
}

void ReplayThread::main(std::shared_ptr<MWSerial> link, std::string path, bool delay) {
  pthread_setname_np(pthread_self(), "relog");
  // Frames carry the flight controller's direction byte, so the reader takes them as
  // replies.
  link->set_mode(MWSerialMode::SIM);
  ReplayFramer framer(
      [&link](MSPCmds code, std::span<const uint8_t> payload) { send_rec(*link, code, payload); });

  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    TovoLog::message("File '%s' doesn't exist.\n", path.c_str());
  } else if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
    // A fifo or device would block the open, or never end.
    TovoLog::message("File '%s' is not a regular file.\n", path.c_str());
  } else if (sleep_us(kOpenDelayUs, true)) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (playing_ && std::getline(in, line)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      std::string error;
      auto rec = SessionLogRecord::parse(line, error);
      if (!rec) {
        // A line that does not parse ends the replay there, but the closing sequence below is
        // still sent.
        TovoLog::message("line: %s  %s \n", line.c_str(), error.c_str());
        playing_ = false;
        break;
      }
      // pace() must come before replay(): the first call fixes the time base from which the
      // elapsed seconds are counted.
      const int64_t wait = framer.pace(*rec, delay);
      if (wait_observer_) wait_observer_(wait);
      if (wait > 0 && !sleep_us(wait, true)) {
        TovoLog::message("scenario cancelled\n");
        playing_ = false;
        break;
      }
      framer.replay(*rec);
      hold_while_paused();
    }
  }

  TovoLog::message("end of scenario\n");
  // Each way out of the branches above leads here, a missing file or a cancel included, so the
  // reader gets its closing frames.
  framer.end_sequence();
  // Not cancellable: stop() does not shorten this wait, which leaves the reader time to take the
  // last frames before the stream ends.
  sleep_us(kGraceUs, false);
  link->close();
  playing_ = false;
}
