// SPDX-License-Identifier: GPL-3.0-or-later
// LineFeed: a TCP client on the main loop that hands on every text line its peer sends.
//
// The text feeds of the map (ADS-B receivers, gpsd) are read through it. open() resolves
// the host, tries its addresses in turn, optionally writes a request, and then reads
// until the peer closes its end. Lines end at '\n' and are handed on as read, terminator
// included; a last line without one is handed on when the stream ends. A line longer
// than max_line is dropped (its text up to the next '\n'), so a peer that sends no line
// ends cannot grow the buffer without bound.
//
// Everything runs on the main loop. Handlers may close or destroy the feed, even from
// inside signal_line(); nothing is delivered after that. A new open() replaces the
// attempt or connection in hand, which ends silently.
#pragma once

#include <sigc++/sigc++.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class LineFeed {
 public:
  static constexpr std::size_t max_line = 64 * 1024;

  enum class Outcome { CONNECTED, FAILED };
  // How an open() ended: CONNECTED (lines follow), or FAILED with the error's message.
  // Not called for an attempt that close(), destruction or a later open() ended.
  using Done = std::function<void(Outcome, const std::string& error)>;

  LineFeed();
  ~LineFeed();
  LineFeed(const LineFeed&) = delete;
  LineFeed& operator=(const LineFeed&) = delete;

  // Connects to `host` on `port`; `request`, when not empty, is written once connected
  // (a failed write fails the attempt). `done` is told the outcome.
  void open(const std::string& host, uint16_t port, std::string request, Done done);
  // Ends the attempt or connection in hand without any signal.
  void close();
  // A connection is established and being read.
  bool is_connected() const;

  // One line, as read.
  sigc::signal<void(const std::string&)>& signal_line() { return line_; }
  // The connection ended: the peer closed it (empty text) or reading failed (the error's
  // message). Emitted once per connection, after its last line.
  sigc::signal<void(const std::string&)>& signal_end() { return end_; }

 private:
  struct Attempt;

  sigc::signal<void(const std::string&)> line_;
  sigc::signal<void(const std::string&)> end_;
  std::shared_ptr<Attempt> attempt_;
};
