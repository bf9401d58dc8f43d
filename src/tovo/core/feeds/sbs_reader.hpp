// SPDX-License-Identifier: GPL-3.0-or-later
// SbsReader: reads an ADS-B receiver's SBS-1 text feed ("sbs://host:port") over TCP.
//
// Every line the receiver sends is handed on through signal_sbs_result(); the end of the
// connection, or a connection that could not be made, is handed on as std::nullopt, once.
// The main application decodes the position messages (parse_sbs_message() picks the
// usable ones) and starts the reader again a while after its end; read_sbs() on the same
// reader reconnects, replacing the connection in hand.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/feeds/line_feed.hpp"

class SbsReader {
 public:
  static constexpr const char* default_host = "localhost";
  static constexpr uint16_t default_port = 30003;

  // The endpoint is the text after "sbs://": host and port joined by ':', either may be
  // left out ("sbs://", "sbs://host", "sbs://:30005"); an IPv6 host stands in brackets
  // ("sbs://[::1]:30003"). Text after a further ':' is ignored. A port that is no number
  // from 1 to 65535, or a text too short for the scheme, is logged and the default kept.
  explicit SbsReader(std::string_view uri);
  // A reader for `pn`; a null pointer is refused with a warning.
  static std::unique_ptr<SbsReader> create(const char* pn);

  const std::string& get_host() const { return host_; }
  uint16_t get_port() const { return port_; }

  // Connects and reads on the main loop. `done`, when given, is told whether the
  // connection was made (after the std::nullopt result of a failure).
  void read_sbs(sigc::slot<void(bool)> done = {});
  bool is_connected() const { return feed_.is_connected(); }

  // The fields of an SBS-1 line (split at every ','; the last keeps the line end) when
  // it has more than 8 of them, field 0 is "MSG" and field 1, the transmission type, is
  // a decimal number of at most 5; std::nullopt for any other line.
  static std::optional<std::vector<std::string>> parse_sbs_message(std::string_view line);

  // "sbs-result": one line as read, line end included; std::nullopt when the connection
  // could not be made or has ended.
  sigc::signal<void(const std::optional<std::string>&)>& signal_sbs_result() { return result_; }

 private:
  void on_done(LineFeed::Outcome outcome, const sigc::slot<void(bool)>& done);

  std::string host_ = default_host;
  uint16_t port_ = default_port;
  LineFeed feed_;
  sigc::signal<void(const std::optional<std::string>&)> result_;
};
