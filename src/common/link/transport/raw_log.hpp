// SPDX-License-Identifier: GPL-3.0-or-later
// RawLog: the raw link log, every byte a link reads or writes with its time.
//
// The file "tovo.<device>.<local time>.raw" is made in the current folder and starts
// with "v2\n". Each record is the seconds since logging started (8-byte IEEE double,
// little-endian), the byte count (u16 little-endian), 'i' for received or 'o' for sent,
// then the bytes. A chunk longer than a record can hold is split over several records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/transport/link_clock.hpp"

class RawLog {
 public:
  RawLog() = default;
  ~RawLog() { stop(); }
  RawLog(const RawLog&) = delete;
  RawLog& operator=(const RawLog&) = delete;

  // The file name for `device` at `when`: the characters \ : @ / [ ] of the device
  // become '_', the time is "%FT%H%M%S".
  static std::string file_name(std::string_view device, const Glib::DateTime& when);

  // Creates (or truncates) the file with mode 0640 and starts the timer; logs
  // "raw log for <device> <file>". A file that can't be made leaves the log off: false,
  // with the reason in error (when given). A running log is closed first.
  bool start(std::string_view device, const LinkClock& clock, std::string* error = nullptr);
  // Appends one chunk; 'i' received, 'o' sent. Nothing while off.
  void record(char direction, std::span<const uint8_t> bytes);
  void stop();

  bool active() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  void write_all(const uint8_t* data, std::size_t len);

  int fd_ = -1;
  int64_t start_us_ = 0;
  std::function<int64_t()> monotonic_us_;
  std::string path_;
};
