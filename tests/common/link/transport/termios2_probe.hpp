// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a terminal's speeds the way the kernel holds them, independently of the code
// under test, so custom rates can be checked exactly.
#pragma once

#include <optional>

struct LineSpeeds {
  unsigned ispeed = 0;
  unsigned ospeed = 0;
  bool custom = false;  // the output speed is given by number (BOTHER), not by a code
};

std::optional<LineSpeeds> read_line_speeds(int fd);
