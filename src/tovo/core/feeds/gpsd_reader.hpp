// SPDX-License-Identifier: GPL-3.0-or-later
// GpsdReader: the client of a gpsd daemon that serves the ground station's own GPS.
//
// read_gps() connects to the host of the setting "gpsd-host" (port 2947 unless another
// was given), asks for JSON reports, and hands every report line on through
// signal_gpsd_result(); the end of the connection, or a connection that could not be
// made, is handed on as std::nullopt, once. gpsd_parse() turns a time-position-velocity
// report into a fix, taking at most one report per second of the clock. The caller
// reconnects with read_gps() on the same reader; a new connection replaces the old.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/feeds/gpsd_reader_gpsd_data.hpp"
#include "core/feeds/line_feed.hpp"

class GpsdReader {
 public:
  static constexpr uint16_t default_port = 2947;
  // The watch request, sent as it stands (no line end).
  static constexpr std::string_view watch_request = "?WATCH={\"enable\":true,\"json\":true}";

  explicit GpsdReader(uint16_t port = default_port);
  ~GpsdReader();
  GpsdReader(const GpsdReader&) = delete;
  GpsdReader& operator=(const GpsdReader&) = delete;
  static std::unique_ptr<GpsdReader> create(uint16_t port = default_port);

  // Connects and reads on the main loop. `done`, when given, is told whether the
  // connection was made and the request written (after the std::nullopt result of a
  // failure). An empty or unset "gpsd-host" fails at once.
  void read_gps(sigc::slot<void(bool)> done = {});
  bool is_connected() const { return feed_.is_connected(); }

  // One gpsd report line. Only a "TPV" report with a "time" gives anything; a report in
  // the same second of the minute as the last accepted one gives its time alone.
  GpsdReaderGpsd_data gpsd_parse(std::string_view line);

  // "gpsd-result": one line as read, line end included; std::nullopt when the
  // connection could not be made or has ended.
  sigc::signal<void(const std::optional<std::string>&)>& signal_gpsd_result() { return result_; }

 private:
  void on_done(LineFeed::Outcome outcome, const std::string& error,
               const sigc::slot<void(bool)>& done);

  uint16_t port_;
  int32_t last_second_ = -1;
  LineFeed feed_;
  sigc::connection idle_;
  sigc::signal<void(const std::optional<std::string>&)> result_;
};
