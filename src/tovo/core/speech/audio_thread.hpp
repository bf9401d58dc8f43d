// SPDX-License-Identifier: GPL-3.0-or-later
// AudioThread: the speech worker "tovo audio". The main thread queues small codes; the worker
// pops them one by one, builds each sentence from the announcement state of that moment (the
// AnnounceState it shares with the panels that write it) and
// hands it to the external speech program's input or to the speech engine. One thread speaks,
// so sentences never overlap; urgent codes jump the queue, and a queue that has fallen more
// than 10 behind is thrown away rather than spoken late.
//
// The worker holds its own reference from start until it pops DONE, so the object outlives
// the join. To stop: clear(), message(DONE), join() — or stop(), which does all three.
#pragma once

#include "base/enum_table.hpp"
#include "core/speech/announce_state.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class AudioThread : public std::enable_shared_from_this<AudioThread> {
 public:
  // The codes queued on the speech thread, one per kind of sentence.
  enum class Vox : uint32_t {
    DONE = 1,
    NAV_ERR = 2,
    NAV_STATUS = 3,
    DURATION = 4,
    FMODE = 5,
    RANGE_BRG = 6,
    ELEVATION = 7,
    BARO = 8,
    HEADING = 9,
    VOLTAGE = 10,
    MODSAT = 11,
    LTM_MODE = 12,
    GPS_CRIT = 13,
    FAILSAFE = 14,
    HW_OK = 15,
    HW_BAD = 16,
    HOME_CHANGED = 17,
    HOME_OFFSET = 18,
    AUDIO_TEST = 19,
    SPORT_MODE = 20,
    ARM_STATUS = 21,
    HOST_POWER = 22,
    MAH = 23,
  };

  // Seconds on a monotonic clock; replaceable so that rate limits can be tested.
  using Clock = std::function<double()>;

  // Sentences are built from `state`, a fresh one of its own when none is given.
  static std::shared_ptr<AudioThread> create(bool say_nicely,
                                             std::shared_ptr<AnnounceState> state = nullptr,
                                             Clock clock = {});
  ~AudioThread();
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Starts the worker once. `fd` is the external program's input, 0 for the speech engine.
  void start(bool dot_decimal, int fd);
  // Queues a code; never blocks. A queue holding more than 10 codes is emptied first.
  void message(Vox code, bool urgent);
  void clear();
  // Waits for the worker to end (after DONE was queued).
  void join();
  // clear, DONE and join.
  void stop();
  bool started() const { return worker_.joinable(); }
  size_t waiting() const;
  AnnounceState& state() const { return *state_; }

  // The number speller, and the sentence for a code from the present state (none when the
  // code says nothing). Both are used by the worker; public for the panels and for tests.
  std::string say_nicely(int n) const;
  std::optional<std::string> sentence(Vox code);

 private:
  AudioThread(bool say_nicely, std::shared_ptr<AnnounceState> state, Clock clock);
  void run(std::shared_ptr<AudioThread> self);
  void deliver(std::string text);
  double now() const { return clock_() - start_time_; }

  mutable std::mutex qmutex_;
  std::condition_variable qcond_;
  std::deque<Vox> queue_;
  std::thread worker_;
  const bool say_nicely_;
  const std::shared_ptr<AnnounceState> state_;
  Clock clock_;
  bool dot_decimal_ = false;
  int fd_ = 0;
  bool fd_failed_ = false;
  double start_time_ = 0;
  int last_sats_ = 255;
  double last_sats_time_ = 0;
};

template <>
struct EnumTraits<AudioThread::Vox> {
  using E = AudioThread::Vox;
  static constexpr EnumEntry<E> entries[] = {
      {E::DONE, "AUDIO_THREAD_VOX_DONE", "done"},
      {E::NAV_ERR, "AUDIO_THREAD_VOX_NAV_ERR", "nav-err"},
      {E::NAV_STATUS, "AUDIO_THREAD_VOX_NAV_STATUS", "nav-status"},
      {E::DURATION, "AUDIO_THREAD_VOX_DURATION", "duration"},
      {E::FMODE, "AUDIO_THREAD_VOX_FMODE", "fmode"},
      {E::RANGE_BRG, "AUDIO_THREAD_VOX_RANGE_BRG", "range-brg"},
      {E::ELEVATION, "AUDIO_THREAD_VOX_ELEVATION", "elevation"},
      {E::BARO, "AUDIO_THREAD_VOX_BARO", "baro"},
      {E::HEADING, "AUDIO_THREAD_VOX_HEADING", "heading"},
      {E::VOLTAGE, "AUDIO_THREAD_VOX_VOLTAGE", "voltage"},
      {E::MODSAT, "AUDIO_THREAD_VOX_MODSAT", "modsat"},
      {E::LTM_MODE, "AUDIO_THREAD_VOX_LTM_MODE", "ltm-mode"},
      {E::GPS_CRIT, "AUDIO_THREAD_VOX_GPS_CRIT", "gps-crit"},
      {E::FAILSAFE, "AUDIO_THREAD_VOX_FAILSAFE", "failsafe"},
      {E::HW_OK, "AUDIO_THREAD_VOX_HW_OK", "hw-ok"},
      {E::HW_BAD, "AUDIO_THREAD_VOX_HW_BAD", "hw-bad"},
      {E::HOME_CHANGED, "AUDIO_THREAD_VOX_HOME_CHANGED", "home-changed"},
      {E::HOME_OFFSET, "AUDIO_THREAD_VOX_HOME_OFFSET", "home-offset"},
      {E::AUDIO_TEST, "AUDIO_THREAD_VOX_AUDIO_TEST", "audio-test"},
      {E::SPORT_MODE, "AUDIO_THREAD_VOX_SPORT_MODE", "sport-mode"},
      {E::ARM_STATUS, "AUDIO_THREAD_VOX_ARM_STATUS", "arm-status"},
      {E::HOST_POWER, "AUDIO_THREAD_VOX_HOST_POWER", "host-power"},
      {E::MAH, "AUDIO_THREAD_VOX_MAH", "mah"},
  };
};
