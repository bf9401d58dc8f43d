// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/gps_stats_texts.hpp"

#include "core/panels/text_printf.hpp"

using text_printf::format;

namespace gps_stats_texts {

// Formats one reply into the dialog's texts, testing the interval for 0 before dividing; an
// interval of 200 gives "5.0Hz", an hdop of 135 gives "1.35".
Texts texts(const MSP_GPSSTATISTICS& s) {
  Texts t;
  t.rate = format("%.1fHz", s.last_msg_dt == 0 ? 0.0 : 1000.0 / s.last_msg_dt);
  t.errors = format("%u", s.errors);
  t.timeouts = format("%u", s.timeouts);
  t.packets = format("%u", s.packet_count);
  t.hdop = format("%.2f", s.hdop / 100.0);
  t.eph = format("%.2f", s.eph / 100.0);
  t.epv = format("%.2f", s.epv / 100.0);
  return t;
}

}  // namespace gps_stats_texts
