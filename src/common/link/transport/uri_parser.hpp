// SPDX-License-Identifier: GPL-3.0-or-later
// uri_parser: splits the endpoint texts of the links and of the MQTT source.
//
// A small splitter, not a general URI parser: no percent-decoding and no validation.
// Its splitting rules are what the callers build on, so they are kept even where they
// look odd: every split keeps only the first two pieces (text after a second separator
// is dropped), user information is split at '.' before ':', and a bracketed IPv6 host is
// recognised only without user information. Serial device names and Bluetooth addresses
// are told apart by the link before it asks here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uri_parser {

// The pieces parse() cuts an endpoint text into. A plain value: copying duplicates every
// string. An absent piece is std::nullopt, which differs from a piece that is present but
// empty (a user without a password has pass "").
struct UriParts {
  std::optional<std::string> host;
  std::optional<std::string> path;
  // The number given; -1 when a user part is present without a port; 0 when neither is.
  int port = 0;
  std::optional<std::string> user;
  std::optional<std::string> pass;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
  std::optional<std::string> scheme;

  // Frees every string and empties every field.
  void destroy() { *this = UriParts{}; }

  bool operator==(const UriParts&) const = default;
};

// The parts of `text`, or std::nullopt when the text holds no ':' at all.
//   "udp://:14551/10.0.0.2:14550" -> scheme udp, host "", port 14551, path /10.0.0.2:14550
//   "host:5760"                   -> scheme host, path 5760, port 0, no host
std::optional<UriParts> parse(std::string_view text);
// The same for a C string; a null pointer is a programming error (warning, std::nullopt).
std::optional<UriParts> parse(const char* text);

// `text` with the password of its user information replaced by "****", for log lines and
// status texts: everything from the first '.' or ':' of the user information to its last
// '@' goes, which covers the password as parse() reads it and as a person wrote it. Text
// without one comes back unchanged.
std::string redact_password(std::string_view text);

}  // namespace uri_parser
