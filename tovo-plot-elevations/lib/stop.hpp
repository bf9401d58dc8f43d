// SPDX-License-Identifier: GPL-3.0-or-later
// Stop: why and how the elevation tool ends early.
//
// The steps of the tool return a Stop instead of exiting, so the flow decides in one place
// and the steps stay testable. A dated stop is the tool's fatal line (status 1); an undated
// one is a consistency check whose message stands alone (status 2).
#pragma once

#include <optional>
#include <string>

namespace pe {

struct Stop {
  int status = 1;
  std::string message;
  bool dated = true;

  static Stop fatal(std::string msg) { return Stop{1, std::move(msg), true}; }
  static Stop check(std::string msg) { return Stop{2, std::move(msg), false}; }
};

using MaybeStop = std::optional<Stop>;

// The fatal line: local date and time ("2026/12/29 06:03:42"), a blank and the message.
std::string fatal_line(const std::string& message);

// Writes the stop's message to standard error in its form and returns its exit status.
int report(const Stop& stop);

}  // namespace pe
