// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/mqtt/mqtt_payload_parser.hpp"

#include <algorithm>
#include <cmath>

#include "base/check.hpp"
#include "base/geo.hpp"
#include "base/text.hpp"
#include "link/protocol/sede.hpp"

namespace {

// A decimal fraction in the C locale. An item without a value reads 0 with a warning.
double read_decimal(const std::string_view* str) {
  if (str == nullptr) {
    check::argument_failed("read_decimal", "str != NULL");
    return 0.0;
  }
  return text::leading_double(*str);
}

// Truncated toward zero as a 64-bit integer whose low bits go into the field. Values
// that no integer holds (not finite, or beyond 64 bits) must not reach a plain cast.
int64_t truncate(double value) {
  if (!std::isfinite(value)) return 0;
  value = std::trunc(value);
  if (value >= 9223372036854775807.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(value);
}

// True when strtol reads at least one digit from the text, that is when the text holds a
// number rather than reading 0 for want of one.
bool holds_integer(std::string_view str) {
  std::size_t i = 0;
  while (i < str.size() && text::is_blank(str[i])) ++i;
  if (i < str.size() && (str[i] == '+' || str[i] == '-')) ++i;
  return i < str.size() && text::is_digit(str[i]);
}

template <class T>
T low_bits(long value) {
  return static_cast<T>(static_cast<unsigned long>(value));
}

template <class T>
T low_bits64(int64_t value) {
  return static_cast<T>(static_cast<uint64_t>(value));
}

constexpr uint8_t SENT_NAME = 1;
constexpr uint8_t SENT_MISSION = 2;

}  // namespace

MqttPayloadParser::MqttPayloadParser() = default;

void MqttPayloadParser::init() {
  gframe_ = {};
  oframe_ = {};
  aframe_ = {};
  xframe_ = {};
  sframe_ = {};
  nframe_ = {};
  wp_count_ = 0;
  wp_valid_ = 0;
  sent_ = 0;
}

void MqttPayloadParser::reset() { *this = MqttPayloadParser(); }

MSPLTM MqttPayloadParser::flight_mode(std::string_view text, NumberForm form) {
  struct Entry {
    std::string_view text;
    MSPLTM mode;
  };
  static constexpr Entry kDecimal[] = {
      {"MANU", MSPLTM::manual},  {"ACRO", MSPLTM::acro},   {"ANGL", MSPLTM::angle},
      {"HOR", MSPLTM::horizon},  {"A H", MSPLTM::althold}, {"P H", MSPLTM::poshold},
      {"WP", MSPLTM::waypoints}, {"RTH", MSPLTM::rth},     {"CRS", MSPLTM::cruise},
      {"3CRS", MSPLTM::cruise},  {"LNCH", MSPLTM::launch},
  };
  // The telemetry modem's 3 is altitude hold with position hold, the usual multirotor
  // hold; read as "any other" it would show, log and announce a holding craft as acro.
  static constexpr Entry kInteger[] = {
      {"1", MSPLTM::manual},   {"11", MSPLTM::acro},     {"9", MSPLTM::angle},
      {"10", MSPLTM::horizon}, {"8", MSPLTM::althold},   {"4", MSPLTM::poshold},
      {"3", MSPLTM::poshold},  {"7", MSPLTM::waypoints}, {"2", MSPLTM::rth},
      {"5", MSPLTM::cruise},   {"6", MSPLTM::cruise},
  };
  auto find = [&](const auto& table) {
    for (const auto& e : table)
      if (e.text == text) return e.mode;
    return MSPLTM::acro;
  };
  return form == NumberForm::decimal ? find(kDecimal) : find(kInteger);
}

uint8_t MqttPayloadParser::gps_mode(MSPLTM mode) {
  switch (mode) {
    case MSPLTM::althold:
    case MSPLTM::poshold: return 1;
    case MSPLTM::waypoints: return 3;
    case MSPLTM::rth: return 2;
    default: return 0;
  }
}

std::vector<MqttPayloadParser::Item> MqttPayloadParser::split_items(std::string_view payload) {
  std::vector<Item> items;
  for (const std::string_view piece : text::split(payload, ',')) {
    Item item;
    const auto colon = piece.find(':');
    item.key = piece.substr(0, colon);
    if (colon != std::string_view::npos) {
      // Only the second piece counts: text after a further ':' is not part of the value.
      std::string_view rest = piece.substr(colon + 1);
      item.value = rest.substr(0, rest.find(':'));
      item.has_value = true;
    }
    items.push_back(item);
  }
  return items;
}

void MqttPayloadParser::push_frame(std::vector<MqttOutput>& out, MSPCmds cmd,
                                   const std::vector<uint8_t>& payload) {
  MqttFrame frame;
  frame.cmd = cmd;
  frame.raw.assign(cmd == MSPCmds::Tq_FRAME ? QFRAME_CAPACITY : FRAME_CAPACITY, 0);
  std::copy_n(payload.begin(), std::min(payload.size(), frame.raw.size()), frame.raw.begin());
  frame.len = payload.size();
  out.emplace_back(std::move(frame));
}

void MqttPayloadParser::push_oframe(std::vector<MqttOutput>& out) {
  oframe_.alt = 0;
  oframe_.osd = 1;
  oframe_.fix = 1;
  push_frame(out, MSPCmds::TO_FRAME, sede::write(oframe_));
}

bool MqttPayloadParser::gives_coordinate(const Item& item) const {
  if (!item.has_value) return false;
  if (form_ == NumberForm::integer) return holds_integer(item.value);
  bool found = false;
  return std::isfinite(text::leading_double(item.value, &found)) && found;
}

int32_t MqttPayloadParser::read_position(const Item& item) const {
  if (form_ == NumberForm::integer) return low_bits<int32_t>(text::leading_int<long>(item.value));
  const double degrees = read_decimal(item.has_value ? &item.value : nullptr);
  return low_bits64<int32_t>(truncate(degrees * 10000000.0));
}

std::vector<MqttOutput> MqttPayloadParser::parse(std::string_view payload) {
  std::vector<MqttOutput> out;
  const auto items = split_items(payload);
  // A point in a number means the sender writes degrees and fractions. Free text (the craft
  // name, a command acknowledgement) says nothing about that: a craft called "My.Quad" must
  // not make every later integer position be read as degrees.
  if (form_ == NumberForm::integer) {
    for (const Item& item : items) {
      const bool free_text = item.key == "cs" || item.key == "cmd" || item.key == "cid";
      if (item.key.find('.') != std::string_view::npos ||
          (!free_text && item.value.find('.') != std::string_view::npos)) {
        form_ = NumberForm::decimal;
        break;
      }
    }
  }
  if (payload.starts_with("wpno:"))
    parse_waypoint(items);
  else
    parse_telemetry(items, out);
  return out;
}

void MqttPayloadParser::parse_telemetry(const std::vector<Item>& items,
                                        std::vector<MqttOutput>& out) {
  bool gla = false, glo = false, hla = false, hlo = false, hds_seen = false, hdr_seen = false;
  bool cwn = false, bpv = false, ghp = false, hea = false;
  double hds = 0.0, hdr = 0.0;
  long ont = 0;

  for (const Item& item : items) {
    const std::string_view k = item.key;
    const std::string_view* text = item.has_value ? &item.value : nullptr;

    // Keys read as decimal fractions, or as positions in either form.
    if (k == "hds") {
      hds = read_decimal(text);
      hds_seen = true;
      continue;
    }
    if (k == "hdr") {
      hdr = read_decimal(text);
      hdr_seen = true;
      continue;
    }
    if (k == "bpv" && form_ == NumberForm::decimal) {
      sframe_.vbat = low_bits64<uint16_t>(truncate(read_decimal(text) * 1000.0));
      bpv = true;
      continue;
    }
    if ((k == "gla" || k == "glo") && (form_ == NumberForm::decimal || item.has_value)) {
      (k == "gla" ? gframe_.lat : gframe_.lon) = read_position(item);
      // The value is stored as read, but only a coordinate the message really gives counts
      // towards a position: one that reads 0 for want of a number would put the craft on
      // the equator or the prime meridian.
      (k == "gla" ? gla : glo) = gives_coordinate(item);
      continue;
    }
    if (k == "ftm") {
      MSPLTM mode = MSPLTM::manual;
      if (text == nullptr)
        check::argument_failed("parse_flight_mode", "flm != NULL");
      else
        mode = flight_mode(*text, form_);
      sframe_.flags =
          static_cast<uint8_t>((sframe_.flags & 3) | (static_cast<uint32_t>(mode) << 2));
      continue;
    }

    // The other keys need a value; an item without one is skipped so that it cannot
    // disturb the items around it.
    if (!item.has_value) continue;
    if (k == "cs") {
      if (!(sent_ & SENT_NAME)) {
        out.emplace_back(MqttCraftName{std::string(item.value)});
        sent_ |= SENT_NAME;
      }
      continue;
    }

    const long v = text::leading_int<long>(item.value);
    if (k == "alt") {
      gframe_.alt = low_bits<int32_t>(v);
    } else if (k == "gsp") {
      gframe_.speed = low_bits<uint8_t>(v / 100);
    } else if (k == "gsc") {
      gframe_.sats =
          static_cast<uint8_t>((gframe_.sats & 3) | ((static_cast<unsigned long>(v) << 2) & 0xFC));
    } else if (k == "3df") {
      gframe_.sats = static_cast<uint8_t>((gframe_.sats & 0xFC) | (low_bits<uint8_t>(v) ? 3 : 0));
    } else if (k == "pan") {
      aframe_.pitch = low_bits<int16_t>(v / 10);
    } else if (k == "ran") {
      aframe_.roll = low_bits<int16_t>(v / 10);
    } else if (k == "hea") {
      aframe_.heading = low_bits<int16_t>(v);
      hea = true;
    } else if (k == "bpv") {
      sframe_.vbat = static_cast<uint16_t>(static_cast<unsigned long>(v) * 10u);
      bpv = true;
    } else if (k == "cad") {
      sframe_.vcurr = low_bits<uint16_t>(v);
    } else if (k == "rsi") {
      const unsigned pct = std::min<unsigned>(low_bits<uint8_t>(v), 100);
      sframe_.rssi = static_cast<uint8_t>(pct * 255 / 100);
    } else if (k == "arm") {
      const uint8_t armed = low_bits<uint8_t>(v);
      sframe_.flags = static_cast<uint8_t>((sframe_.flags & ~1u) | armed);
      if (armed == 0) {
        sent_ = 0;
        flight_time_ = 0;
      }
    } else if (k == "fs") {
      sframe_.flags =
          static_cast<uint8_t>((sframe_.flags & ~2u) | (static_cast<unsigned long>(v) * 2u));
    } else if (k == "hla") {
      oframe_.lat = low_bits<int32_t>(v);
      oframe_.alt = 0;
      oframe_.osd = 1;
      oframe_.fix = 1;
      // As for the craft's position: a home coordinate without a number is no home.
      hla = holds_integer(item.value);
    } else if (k == "hlo") {
      oframe_.lon = low_bits<int32_t>(v);
      hlo = holds_integer(item.value);
    } else if (k == "ghp") {
      xframe_.hdop = low_bits<uint16_t>(v);
      xframe_.disarm_reason = 0;
      xframe_.spare = 0;
      xframe_.x_counter = 1;
      ghp = true;
    } else if (k == "hwh") {
      xframe_.hw_status = v == 1 ? 0 : 1;
    } else if (k == "nvs") {
      nframe_[1] = low_bits<uint8_t>(v);
    } else if (k == "cwn") {
      nframe_[3] = low_bits<uint8_t>(v);
      nframe_[0] = gps_mode(sframe_.mode());
      cwn = true;
    } else if (k == "wpc") {
      wp_count_ = low_bits<uint8_t>(v);
    } else if (k == "wpv") {
      wp_valid_ = low_bits<uint8_t>(v);
      if (wp_valid_ == 1 && wp_count_ != 0 && wps_[wp_count_ - 1].flag == WP_LAST_FLAG &&
          !(sent_ & SENT_MISSION)) {
        out.emplace_back(MqttMission{std::vector<MSP_WP>(wps_.begin(), wps_.end()), wp_count_});
        sent_ |= SENT_MISSION;
      }
    } else if (k == "ont") {
      ont = v;
    } else if (k == "flt") {
      flight_time_ = low_bits<uint16_t>(v);
      if (flight_time_ != 0 && ont != 0) {
        std::vector<uint8_t> q(QFRAME_CAPACITY);
        sede::serialise_u16(q.data(), flight_time_);
        push_frame(out, MSPCmds::Tq_FRAME, q);
      }
    }
  }

  if (gla && glo) {
    // A home given outright in this message beats one estimated from distance and bearing.
    if (hds_seen && hdr_seen && hds != 0.0 && hdr != 0.0 && !home_known_ && !(hla && hlo))
      derive_home(hds, hdr, out);
    push_frame(out, MSPCmds::TG_FRAME, sede::write(gframe_));
  }
  if (cwn) push_frame(out, MSPCmds::TN_FRAME, std::vector<uint8_t>(nframe_.begin(), nframe_.end()));
  if (bpv) push_frame(out, MSPCmds::TS_FRAME, sede::write(sframe_));
  if (ghp) push_frame(out, MSPCmds::TX_FRAME, sede::write(xframe_));
  if (hla && hlo) {
    home_known_ = true;
    push_oframe(out);
  }
  if (hea) push_frame(out, MSPCmds::TA_FRAME, sede::write(aframe_));
}

void MqttPayloadParser::derive_home(double hds, double hdr, std::vector<MqttOutput>& out) {
  // A distance or bearing that is not a number would put the home at 0°N 0°E.
  if (!std::isfinite(hds) || !std::isfinite(hdr)) return;
  const auto home =
      geo::posit(gframe_.lat / 1e7, gframe_.lon / 1e7, hdr, hds / geo::METRES_PER_NM, true);
  if (!std::isfinite(home.lat) || !std::isfinite(home.lon)) return;
  oframe_.lat = low_bits64<int32_t>(truncate(home.lat * 10000000.0));
  oframe_.lon = low_bits64<int32_t>(truncate(home.lon * 10000000.0));
  home_known_ = true;
  push_oframe(out);
}

void MqttPayloadParser::parse_waypoint(const std::vector<Item>& items) {
  MSP_WP wp{};
  long number = 0;
  for (const Item& item : items) {
    const std::string_view k = item.key;
    if (k == "la" || k == "lo") {
      if (form_ == NumberForm::decimal || item.has_value)
        (k == "la" ? wp.lat : wp.lon) = read_position(item);
      continue;
    }
    if (!item.has_value) continue;
    const long v = text::leading_int<long>(item.value);
    if (k == "wpno") {
      // Every number given must select an entry; one that cannot drops the message.
      if (v < 1 || v > static_cast<long>(WP_TABLE_SIZE)) return;
      number = v;
      wp.wp_no = low_bits<uint8_t>(v);
    } else if (k == "al") {
      wp.alt = low_bits<int32_t>(v);
    } else if (k == "ac") {
      wp.action = low_bits<uint8_t>(v);
    } else if (k == "p1") {
      wp.p1 = low_bits<int16_t>(v);
    } else if (k == "p2") {
      wp.p2 = low_bits<int16_t>(v);
    } else if (k == "p3") {
      wp.p3 = low_bits<int16_t>(v);
    } else if (k == "f") {
      wp.flag = low_bits<uint8_t>(v);
    }
  }
  if (number == 0) return;
  wps_[static_cast<std::size_t>(number - 1)] = wp;
}
