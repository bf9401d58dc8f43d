// SPDX-License-Identifier: GPL-3.0-or-later
// LogpullFakeFc: a pretend flight controller with a dataflash, reached through a pty,
// for the tests and benchmark of logpull.
//
// It answers MSP v1 requests in v1 and v2 requests in v2 (API version, variant,
// version, blackbox configuration, flash summary, flash read and erase), holds a flash
// image, and can pace its bytes like a UART. Fault switches make it drop, repeat,
// refuse, garble, cut or delay replies, lose requests, or hang up. Its frame coding is
// the test support's (frame_parser and frame_encoder), written from the protocol
// descriptions, so it checks the tool rather than mirroring it.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "frame_parser.hpp"

namespace testsupport {

class LogpullFakeFc {
 public:
  // What the fake does instead of answering a request properly.
  enum class Mangle {
    none,
    silence,  // no reply
    noise,    // junk that opens a frame with a huge length, instead of the reply
    cut,      // the first `cut_at` bytes of the reply only
    twice,    // the reply, then the same reply again
    late,     // the reply after `late_by`, answering nothing meanwhile (a busy controller)
  };

  struct Faults {
    int drop_read_reply = -1;       // the n-th read request (from 0) gets no reply
    int duplicate_read_reply = -1;  // the n-th read reply is sent twice
    int error_reply_cmd = -1;       // requests of this command get a '!' reply
    int short_reply_cmd = -1;       // replies to this command carry only 2 payload bytes
    int hang_up_after_reads =
        -1;                      // close the line after this many read replies, at the next request
    int stall_after_reads = -1;  // answer no read request after this many replies
    bool empty_read_data = false;  // read replies carry the address only
    // The first `mangle_times` requests of `mangle_cmd` (-1: all of them) are answered
    // as `mangle` says, the later ones properly.
    int mangle_cmd = -1;
    Mangle mangle = Mangle::none;
    int mangle_times = -1;
    size_t cut_at = 6;                       // bytes of a cut reply
    std::chrono::milliseconds late_by{300};  // delay of a late reply
    // Requests of this command are lost on the way: neither acted on nor answered.
    int lost_cmd = -1;
  };

  struct Config {
    std::string image;                     // the whole flash; its size is the total
    uint32_t used = 0;                     // bytes the summary reports as used
    uint8_t api_major = 2, api_minor = 5;  // MSP API version
    std::string variant = "INAV";
    std::array<uint8_t, 3> version{7, 1, 2};
    bool dataflash = true;  // blackbox on a dataflash device
    int erase_polls = 1;    // summaries reporting "busy" after an erase
    unsigned baud = 0;      // pace replies at this line rate; 0: no pacing
    Faults faults;
  };

  struct Request {
    int version;  // 1 or 2
    uint16_t cmd;
    std::vector<uint8_t> payload;
  };

  explicit LogpullFakeFc(Config config);
  ~LogpullFakeFc();
  LogpullFakeFc(const LogpullFakeFc&) = delete;
  LogpullFakeFc& operator=(const LogpullFakeFc&) = delete;

  // The pty's device path to hand to logpull.
  const std::string& device() const { return slave_name_; }

  std::vector<Request> requests() const;
  // (address, size) of every read request, in order.
  std::vector<std::pair<uint32_t, uint16_t>> read_requests() const;
  int count(uint16_t cmd) const;
  int bad_frames() const;
  // Waits until `n` read requests arrived; false on time-out.
  bool wait_for_reads(size_t n, std::chrono::milliseconds timeout) const;
  // Waits until `n` requests of `cmd` arrived; false on time-out.
  bool wait_for_requests(uint16_t cmd, size_t n, std::chrono::milliseconds timeout) const;

  // Frame coding of the fake (also used by tests to feed decoders).
  static std::vector<uint8_t> frame_v1(char dir, uint8_t cmd, const std::vector<uint8_t>& p);
  static std::vector<uint8_t> frame_v2(char dir, uint16_t cmd, const std::vector<uint8_t>& p);

 private:
  using Clock = std::chrono::steady_clock;

  void serve();
  void parse_input(std::span<const uint8_t> bytes);
  void answer(const Request& r);
  void reply(const Request& r, char dir, std::vector<uint8_t> payload);
  bool put(const std::vector<uint8_t>& bytes);
  void hang_up();

  Config cfg_;
  int master_ = -1;
  int slave_ = -1;
  int stop_fd_ = -1;
  std::string slave_name_;
  std::thread thread_;

  frame_parser::Parser parser_;
  int busy_polls_ = 0;
  int read_replies_ = 0;
  int read_requests_ = 0;
  int mangled_ = 0;
  Clock::time_point line_free_{};
  Clock::time_point request_end_{};

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::vector<Request> log_;
  int bad_ = 0;
};

}  // namespace testsupport
