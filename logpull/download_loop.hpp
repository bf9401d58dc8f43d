// SPDX-License-Identifier: GPL-3.0-or-later
// DownloadLoop: logpull's main task. It identifies the firmware, checks for a
// dataflash, reads the flash summary, downloads the used part in chunks into the log
// file with a progress line, and erases the flash when asked. It is the only writer
// of the log file and of the progress stream, and the only sender of requests.
//
// Each request of the identification, the blackbox check, the summary and the download
// is asked again when its reply does not come, a few times, and then the run fails; a
// reply counts only as the answer to the request in flight, since a request asked again
// may be answered twice.
//
// The erase request itself is never asked again, since that would start the erase over:
// when its reply does not come, the summary is polled in its stead, and whether the flash
// still holds data once it is ready tells a lost reply from a lost request. The summary
// polls are asked again like the other requests, and the whole erase has a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "command_line.hpp"
#include "msg_queue.hpp"
#include "msp_serial.hpp"

namespace logpull {

// Size text: "%dB", "%.1fKB" or "%.1fMB".
std::string esize(uint64_t size);

class DownloadLoop {
 public:
  struct Timing {
    std::chrono::milliseconds resend_after{2000};  // no reply: ask again
    int max_resends = 5;                           // then give up
    int max_empty_replies = 3;                     // read replies without data in a row
    std::chrono::milliseconds erase_poll{1000};    // summary requests while erasing
    // The slowest chips take up to about eight minutes to erase whole.
    std::chrono::milliseconds erase_limit{std::chrono::minutes(10)};
  };

  DownloadLoop(MSPSerial& msp, MsgQueue& queue, const Options& options, uint32_t read_size,
               FILE* out = stdout, FILE* err = stderr);
  DownloadLoop(MSPSerial& msp, MsgQueue& queue, const Options& options, uint32_t read_size,
               Timing timing, FILE* out = stdout, FILE* err = stderr);
  ~DownloadLoop();

  // Runs until the work is done, the reader stops, a fault ends it or a signal arrives
  // on `signal_fd` (a signalfd; -1 for none). Returns the exit status.
  int run(int signal_fd);

  // `run` without its waiting and time-outs, for driving the loop one message at a time:
  // `begin` once, `handle` for each message until it returns false, then `end`, which
  // gives the exit status.
  void begin();
  bool handle(const SChan& m);
  int end();

  // The log file's name once it was opened.
  const std::string& file_name() const { return file_name_; }
  uint32_t bytes_received() const { return received_; }
  // Seconds from the start of the download to the last read reply.
  double download_seconds() const;

 private:
  using Clock = std::chrono::steady_clock;

  bool failed_ = false;  // the run ended on a fault

  bool summary(const SChan& m);
  bool erase_poll(const SChan& m);
  void start_erase();
  void show_erase();
  void give_up(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  bool chunk(const SChan& m);
  bool short_reply(const SChan& m, size_t need);
  bool awaited(const SChan& m);
  void ask(uint16_t cmd);
  void send_request(uint16_t cmd);
  void request_next();
  void close_file();
  void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  MSPSerial& msp_;
  MsgQueue& queue_;
  Options opt_;
  uint32_t read_size_;
  Timing timing_;
  FILE* out_;
  FILE* err_;

  uint32_t total_ = 0;
  uint32_t used_ = 0;
  uint32_t received_ = 0;
  int fd_ = -1;
  std::string file_name_;
  std::string used_text_;
  Clock::time_point start_{};
  Clock::time_point last_reply_{};
  bool polling_ = false;  // for the end of the erase

  bool erasing_ = false;          // the erase request went out
  bool erase_confirmed_ = false;  // and was answered
  bool erase_shown_ = false;      // "Erase in progress" printed
  Clock::time_point erase_deadline_{};

  // The request in flight (0: none), for asking again when its reply is lost.
  uint16_t awaited_ = 0;
  uint32_t req_address_ = 0;  // of a read request
  uint16_t req_size_ = 0;
  Clock::time_point req_time_{};
  int resends_ = 0;
  int empty_replies_ = 0;

  bool poll_due_ = false;
  Clock::time_point poll_time_{};
};

}  // namespace logpull
