// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/vers_info.hpp"

// Empties the optional texts; the numeric fields keep their values.
void VersInfo::destroy() {
  fc_var.reset();
  board.reset();
  board_name.reset();
  fc_git.reset();
}
