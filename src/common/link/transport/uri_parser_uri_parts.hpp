// SPDX-License-Identifier: GPL-3.0-or-later
// UriParserUriParts: the pieces uri_parser::parse cuts an endpoint text into.
//
// A plain value: copying duplicates every string. An absent piece is std::nullopt, which
// differs from a piece that is present but empty (a user without a password has pass "").
#pragma once

#include <optional>
#include <string>

struct UriParserUriParts {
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
  void destroy() { *this = UriParserUriParts{}; }

  bool operator==(const UriParserUriParts&) const = default;
};
