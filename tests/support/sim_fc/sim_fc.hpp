// SPDX-License-Identifier: GPL-3.0-or-later
// SimFc: a simulated flight controller for the tests of the application core and for
// end-to-end runs of tovo.
//
// Contract. A SimFc answers MSP requests the way the controller of its Profile would
// (MSP v1, jumbo, v2 inside v1 and v2, each answered in the request's version), from a
// State that tests change while it runs; it sends LTM, MAVLink or recorded telemetry
// at a set rate beside or instead of MSP; and it misbehaves on request (Fault). It is
// reached on a pty (`device()`, a path that survives hang-ups) or on
// "tcp://127.0.0.1:<port>", where it accepts again after a hang-up. Everything it
// receives is logged, as frames, together with the count of bytes that were no frame,
// the MAVLink HEARTBEATs, and the requests that arrived while an earlier reply was
// still owed: a reply is owed from the request until its last byte is written (held
// replies stay owed until released; a request answered by nothing, or dropped by a
// fault, is owed nothing), so `overlapping_requests()` is the one-in-flight check.
// In listen-only mode it answers nothing and sends nothing: the far end of a forwarder.
//
// Threads. One thread of its own runs poll() over the line, the listener and a wake-up
// descriptor; it parses, answers, paces its output at the optional baud rate and sends
// the streams, so an in-process core on the test's main loop and a `tovo` child are
// served alike. Every public member may be called from any thread: the profile, the
// state, the logs, the faults and the streams are kept under one lock, and `state()` /
// `profile()` with a function run it under that lock. `wait_for` blocks on a condition
// with a deadline (never sleep in a test); a test whose core lives on the main loop waits
// with `testsupport::pump_until` instead, whose tick sees the simulator's changes. The
// frame observer runs on the simulator's thread, outside the lock.
#pragma once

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
#include <vector>

#include "frame_parser.hpp"
#include "sim_fc_fault.hpp"
#include "sim_fc_profile.hpp"
#include "sim_fc_replies.hpp"
#include "sim_fc_stream.hpp"

namespace testsupport {

namespace simfc {
class SimLine;
}

class SimFc {
 public:
  using Profile = simfc::Profile;
  using State = simfc::State;
  using Fault = simfc::Fault;
  using Stream = simfc::Stream;
  using Waypoint = simfc::Waypoint;
  using SafeHome = simfc::SafeHome;
  using Setting = simfc::Setting;
  using Reply = simfc::Reply;
  using MspVersion = simfc::MspVersion;
  using Frame = frame_parser::Frame;
  using Bytes = std::vector<uint8_t>;
  using Clock = std::chrono::steady_clock;

  struct Options {
    unsigned baud = 0;         // pace the output (and the requests' arrival) at 10 bits a byte
    bool listen_only = false;  // answer nothing, send nothing
  };

  struct Sent {
    Frame frame;
    Clock::time_point at;  // when its last byte was written
    bool reply = false;    // an answer to a request (else telemetry or an injected frame)
  };

  explicit SimFc(Profile profile = Profile::inav7());
  SimFc(Profile profile, Options options);
  ~SimFc();
  SimFc(const SimFc&) = delete;
  SimFc& operator=(const SimFc&) = delete;

  // Opens the line and starts the thread; once only. Throws std::runtime_error.
  void start_pty();
  void start_tcp(uint16_t port = 0);
  // The device string to open: the pty's stable path, or "tcp://127.0.0.1:<port>".
  const std::string& device() const { return device_; }
  // The pty's current /dev/pts path (empty for TCP).
  std::string pty_path() const;

  // ---- state and profile ----
  void state(const std::function<void(State&)>& edit);
  State state() const;
  void profile(const std::function<void(Profile&)>& edit);
  Profile profile() const;

  // ---- what arrived ----
  std::vector<Frame> log() const;       // every frame received, in order
  std::vector<Frame> requests() const;  // the MSP requests among them
  std::vector<Sent> sent() const;       // every frame written
  int count(uint32_t cmd) const;        // MSP requests of `cmd`
  size_t unparsed_bytes() const;
  int heartbeats() const;  // MAVLink HEARTBEATs received
  int overlapping_requests() const;
  int connections() const;  // TCP connections accepted
  int hang_ups() const;     // lines dropped by the simulator
  // Forgets the logs and zeroes the counts above.
  void clear_log();
  // Called with every frame received, on the simulator's thread.
  void on_frame(std::function<void(const Frame&)> observer);

  // True once `done()` holds; false if it still does not at the deadline. `done` is
  // called without the lock held, so it may use this object.
  bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;

  // ---- faults ----
  // Every request of `cmd`, `times` times (< 0: until cleared).
  void fault(uint16_t cmd, Fault f, int times = -1);
  // The n-th request from now (1: the next), of any command or of `cmd`.
  void fault_nth(int n, Fault f);
  void fault_nth(uint16_t cmd, int n, Fault f);
  // Every n-th request from now.
  void fault_every(int n, Fault f);
  void clear_faults();
  // Sends the held replies, in the order they were made.
  void release();
  size_t held() const;
  // Silence: nothing is answered or streamed while set (Fault::silence sets it).
  void set_silent(bool silent);
  // Drops the line now (after what was written has been delivered).
  void hang_up();

  // ---- telemetry and unasked frames ----
  void stream(Stream s);  // adds a stream; throws std::runtime_error for an unreadable capture
  void stop_streams();
  void send(Bytes raw);  // bytes as they are, e.g. a frame nobody asked for
  void send_msp(uint16_t cmd, const Bytes& payload, MspVersion v = MspVersion::v1,
                uint8_t direction = '>');

 private:
  struct Out {
    Bytes bytes;
    size_t done = 0;
    bool reply = false;
  };
  struct Running {
    Stream spec;
    Clock::time_point due;
    std::vector<Bytes> capture;
    size_t next_capture = 0;
    uint8_t seq = 0;
    uint8_t x_counter = 0;
  };

  void start(std::unique_ptr<simfc::SimLine> line);
  void run();
  // All below run on the simulator's thread with the lock held.
  void on_input();
  void handle(const Frame& f);
  void enqueue(Bytes bytes, bool reply);
  void write_out();
  void run_streams(Clock::time_point now);
  void stream_round(Running& r);
  void begin_hang_up();
  void line_down();
  void peer_gone();
  void touch();
  Clock::duration byte_time() const;

  const Options options_;
  const Clock::time_point boot_ = Clock::now();
  std::string dir_;
  std::string device_;
  std::unique_ptr<simfc::SimLine> line_;
  std::thread thread_;
  int wake_fd_ = -1;

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  uint64_t generation_ = 0;
  bool stop_ = false;

  Profile profile_;
  simfc::FaultRules rules_;
  frame_parser::Parser in_parser_;
  std::vector<Frame> log_;
  std::vector<Sent> sent_;
  std::function<void(const Frame&)> observer_;
  std::vector<Frame> observed_;  // frames waiting for the observer

  std::deque<Out> out_;
  std::deque<Out> held_;
  std::vector<Running> streams_;
  Clock::time_point next_byte_at_{};
  bool blocked_ = false;  // the last write found the line full
  int owed_ = 0;
  bool silent_ = false;
  bool hang_requested_ = false;
  bool hanging_ = false;
  bool hang_begun_ = false;
  Clock::time_point hang_deadline_{};

  size_t unparsed_base_ = 0;
  int heartbeats_ = 0;
  int overlapping_ = 0;
  int connections_ = 0;
  int hang_ups_ = 0;
};

}  // namespace testsupport
