// SPDX-License-Identifier: GPL-3.0-or-later
// gps_stats_texts: the GPS statistics dialog's seven texts from a GPSSTATISTICS reply.
#pragma once

#include <string>

#include "link/protocol/msp_records.hpp"

namespace gps_stats_texts {

struct Texts {
  std::string rate;  // "%.1fHz" of 1000 / interval (0.0 for interval 0)
  std::string errors, timeouts, packets;
  std::string hdop, eph, epv;  // "%.2f" of hundredths
};

Texts texts(const MSP_GPSSTATISTICS& s);

}  // namespace gps_stats_texts
