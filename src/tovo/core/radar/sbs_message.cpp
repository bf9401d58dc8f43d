// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/radar/sbs_message.hpp"

#include <glib.h>

#include "base/text.hpp"
#include "core/neighbours/outside_text.hpp"

namespace {

// The view points into the caller's strings and is valid only as long as they are. An index past
// the end gives an empty view, so short lines need no check elsewhere.
std::string_view field(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
}

// The hexadecimal number at the start of the text, as strtoul reads one with base 16
// (blanks, an optional "0x"); 0 when there is none.
uint32_t leading_hex(std::string_view s) {
  s = text::strip(s);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      // The first other character ends the number, and what was read so far counts.
      break;
    }
    v = v << 4 | static_cast<uint64_t>(d);
  }
  // Only the low 32 bits are kept, so of more than eight digits the last eight count: "123456789"
  // gives 0x23456789.
  return static_cast<uint32_t>(v);
}

}  // namespace

Glib::DateTime SbsMessage::read_time(std::string_view date, std::string_view time) {
  const auto ymd = text::split(date, '/');
  if (ymd.size() != 3 || time.empty()) return {};
  std::string iso;
  iso.reserve(date.size() + time.size() + 8);
  iso.append(ymd[0]).append("-").append(ymd[1]).append("-").append(ymd[2]);
  // The added offset makes the time UTC, as in "2024-05-01T14:03:07.123+00". Without it GLib would
  // need a default time zone, and none is passed below.
  iso.append("T").append(time).append("+00");
  GDateTime* dt = g_date_time_new_from_iso8601(iso.c_str(), nullptr);
  // With false, wrap() takes over the reference that GLib returned instead of adding one.
  return dt ? Glib::wrap(dt, false) : Glib::DateTime();
}

SbsMessage SbsMessage::read(const std::vector<std::string>& fields) {
  SbsMessage m;
  m.type = field(fields, 1);
  if (m.type == "2" || m.type == "3") {
    m.kind = Kind::POSITION;
  } else if (m.type == "4") {
    m.kind = Kind::VELOCITY;
  }
  m.id = leading_hex(field(fields, 4));
  m.hex_id = text::valid_utf8(field(fields, 4));
  m.callsign = text::valid_utf8(text::strip(field(fields, 10)));
  m.speed_kt = text::leading_int<int>(field(fields, 12));
  m.track = text::leading_int<int>(field(fields, 13));
  // Other kinds keep zeros and an empty time here; RadarTraffic::decode_sbs() reads these members
  // only for positions.
  if (m.kind == Kind::POSITION) {
    m.altitude_ft = text::leading_double(field(fields, 11));
    m.latitude = text::leading_double(field(fields, 14));
    m.longitude = text::leading_double(field(fields, 15));
    m.time = read_time(field(fields, 6), field(fields, 7));
  }
  return m;
}
