// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_fc_replies.hpp"

#include <algorithm>
#include <string>

#include "le_bytes.hpp"
#include "sim_fc_telemetry.hpp"

namespace testsupport::simfc {

namespace {

// Turns one MSP request into an Answer, reading the Profile and its State and applying the writes
// that a request asks for. Control enters at answer(), where the profile can first silence,
// replace or refuse a command; after that the command number picks a reply built in the switch or
// in one of the helpers. Handlers work on the caller's Profile itself, so a write shows in the
// next reply. Payloads are packed field by field with le::Writer, so the order of the calls is the
// wire layout and must not be rearranged. Nothing here takes a lock, so calls on one Profile must
// not overlap.
uint8_t clamp_u8(uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 255)); }
// Saturates where a plain cast would wrap: 70000 goes out as 65535 and not as 4464.
uint16_t clamp_u16(uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, 65535)); }

// Bit 0x4 is added from `armed` when the reply is built: a stored word of 0x10 reads 0x14 while
// armed. Clearing `armed` does not remove a 0x4 that was put into the stored word itself.
uint32_t arming_flags(const State& s) { return s.arming_flags | (s.armed ? 0x4u : 0u); }

// The status word prefix that STATUS and STATUS_EX share.
le::Writer status_head(const Profile& p) {
  const State& s = p.state;
  le::Writer w;
  w.u16(s.cycle_time_us).u16(s.i2c_errors).u16(s.sensors);
  // This field holds only the low 32 box bits; INAV_STATUS carries all 64, and so does ACTIVEBOXES
  // once there are more than 32 boxes.
  w.u32(static_cast<uint32_t>(p.box_bits(s)));
  w.u8(s.config_profile);
  // The open writer is returned, not its bytes, so that STATUS can end here while STATUS_EX
  // appends its own fields.
  return w;
}

Answer boxes(const Profile& p) {
  std::string names;
  // The separator follows each name, the last one too: ARM and ANGLE give "ARM;ANGLE;". A profile
  // without boxes gives an empty payload.
  for (const auto& b : p.boxes) names += b + ";";
  return Answer::reply(Bytes(names.begin(), names.end()));
}

Answer active_boxes(const Profile& p) {
  const uint64_t bits = p.box_bits(p.state);
  le::Writer w;
  // The width follows the number of boxes the profile has, not the bits that are set: 32 boxes
  // send 4 bytes, 33 send 8.
  if (p.boxes.size() > 32)
    w.u64(bits);
  else
    w.u32(static_cast<uint32_t>(bits));
  return Answer::reply(w.take());
}

Answer board_info(const Profile& p) {
  le::Writer w;
  w.text(p.board_id, 4).u16(p.hw_revision);
  // Without a board name the reply stops after the hardware revision. A name of four letters adds
  // 3 + 4 = 7 bytes, its length going before it because no terminator is sent.
  if (!p.board_name.empty()) {
    w.u8(2);  // on-board OSD
    w.u8(0);  // communication capabilities
    w.u8(static_cast<uint32_t>(p.board_name.size())).text(p.board_name);
  }
  return Answer::reply(w.take());
}

Answer raw_gps(const Profile& p) {
  const State& s = p.state;
  le::Writer w;
  w.u8(s.fix).u8(s.sats).i32(s.lat).i32(s.lon).i16(s.gps_alt_m).u16(s.speed_cms);
  w.u16(s.course_dd);
  // The profile decides whether the reply is 16 bytes long or 18 with the HDOP at its end.
  if (p.raw_gps_hdop) w.u16(s.hdop);
  return Answer::reply(w.take());
}

// Sends voltage and charge at full width, where ANALOG divides vbat_cv by ten and caps mah_drawn
// at 65535. The payload is 24 bytes.
Answer analog2(const State& s) {
  return Answer::reply(le::Writer()
                           .u8(0)  // battery state flags
                           .u16(s.vbat_cv)
                           .u16(s.amps_ca)
                           .u32(s.power_mw)
                           .u32(s.mah_drawn)
                           .u32(s.mwh_drawn)
                           .u32(s.remaining_mah)
                           .u8(s.battery_percent)
                           .u16(s.rssi)
                           .take());
}

Answer waypoint(const Profile& p, std::span<const uint8_t> payload) {
  // Only an empty request is an error; a number past the end of the mission still gets a reply.
  if (payload.empty()) return Answer::error();
  const State& s = p.state;
  const uint8_t n = payload[0];
  Waypoint w;
  w.number = n;
  // Number 0 is the home position, which is kept apart from the mission list.
  if (n == 0) {
    w.action = 1;
    w.lat = s.home_lat;
    w.lon = s.home_lon;
    w.alt_cm = s.home_alt_cm;
  } else if (n <= s.waypoints.size()) {
    // Mission numbers start at 1 and the vector at 0, so request 3 reads element 2. The number is
    // then set from the request, so the reply names the point asked for whatever the stored copy
    // holds.
    w = s.waypoints[n - 1];
    w.number = n;
  } else {
    // Past the end the reply is a default Waypoint with action 0 and the requested number.
    w.action = 0;
  }
  return Answer::reply(encode(w));
}

// A point is taken when it starts a new mission (1) or continues the one being loaded;
// any other number is acknowledged and dropped, and nothing is taken while armed nor with
// an action the store skips.
Answer set_waypoint(Profile& p, std::span<const uint8_t> payload) {
  auto w = decode_waypoint(payload);
  // Undecodable records and numbers above the profile's limit get an error reply; the refusals
  // further down are acknowledged, so the sender learns of them only by reading the point back.
  if (!w || w->number > p.max_waypoints) return Answer::error();
  State& s = p.state;
  if (w->number == 0) {
    // While armed, home stays as it is, though the write is still acknowledged.
    if (!s.armed) {
      s.home_lat = w->lat;
      s.home_lon = w->lon;
      s.home_alt_cm = w->alt_cm;
    }
    return Answer::reply({});
  }
  // Tested before the list is touched, so a point 1 that is refused leaves the old mission whole.
  // A skipped point also leaves a gap: with point 2 skipped the size stays 1, and point 3 no
  // longer fits.
  if (s.armed || p.skipped_actions.count(w->action)) return Answer::reply({});
  if (w->number == 1) s.waypoints.clear();
  // After the clear, the size is 0 and point 1 fits. With two points held only number 3 is
  // appended; a repeated 2 or an early 4 changes nothing.
  if (w->number == s.waypoints.size() + 1) s.waypoints.push_back(*w);
  return Answer::reply({});
}

// The setting name ends at the first zero byte; a request without one names nothing.
std::optional<std::string> setting_name(std::span<const uint8_t> payload, size_t& after) {
  auto z = std::find(payload.begin(), payload.end(), uint8_t{0});
  if (z == payload.end() || z == payload.begin()) return std::nullopt;
  // `after` becomes the index of the first value byte: "abc" and its zero give 4. It is written
  // only on success, so callers must test the name before using it.
  after = static_cast<size_t>(z - payload.begin()) + 1;
  return std::string(payload.begin(), z);
}

Answer common_setting(const State& s, std::span<const uint8_t> payload) {
  size_t after = 0;
  auto name = setting_name(payload, after);
  if (!name) return Answer::error();
  auto it = s.settings.find(*name);
  // Settings are found by exact name, and a name the state does not hold is an error.
  if (it == s.settings.end()) return Answer::error();
  return Answer::reply(encode(it->second));
}

Answer common_set_setting(State& s, std::span<const uint8_t> payload) {
  size_t after = 0;
  auto name = setting_name(payload, after);
  if (!name) return Answer::error();
  auto it = s.settings.find(*name);
  if (it == s.settings.end()) return Answer::error();
  Setting& set = it->second;
  // The subtraction cannot wrap, because the zero byte lies inside the payload and `after` is at
  // most its size. Bytes beyond the value's width are ignored.
  if (payload.size() - after < wire_size(set.type)) return Answer::error();
  auto v = payload.subspan(after);
  // The request carries no type, so the stored setting decides the width and the sign: the byte
  // 0xFF is 255 for a u8 and -1 for an i8. The type itself never changes here.
  switch (set.type) {
    case Setting::Type::u8: set.value = le::u8(v, 0); break;
    case Setting::Type::i8: set.value = static_cast<int8_t>(le::u8(v, 0)); break;
    case Setting::Type::u16: set.value = le::u16(v, 0); break;
    case Setting::Type::i16: set.value = le::i16(v, 0); break;
    case Setting::Type::u32: set.value = le::u32(v, 0); break;
    case Setting::Type::i32: set.value = le::i32(v, 0); break;
    case Setting::Type::f32: set.value = le::f32(v, 0); break;
  }
  return Answer::reply({});
}

// A configuration record is read back as written; a write of the wrong size is refused.
Answer store_record(Bytes& record, std::span<const uint8_t> payload, size_t size) {
  // Only a short payload is refused. With a size of 13, a payload of 12 bytes is an error and one
  // of 15 has its first 13 stored, so a successful write leaves the record at exactly `size`
  // bytes.
  if (payload.size() < size) return Answer::error();
  record.assign(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(size));
  return Answer::reply({});
}

// A restart: the RAM mission is reloaded from storage, the clock is lost, the craft
// is disarmed.
void reboot(State& s) {
  // What is not assigned here outlives the restart, including settings, home, safehomes and the
  // time zone. Mission points that were never saved are lost.
  ++s.reboots;
  s.waypoints = s.stored_mission;
  s.rtc_seconds = 0;
  s.rtc_millis = 0;
  s.armed = false;
}

}  // namespace

Answer answer(Profile& p, MspVersion version, uint16_t cmd, std::span<const uint8_t> payload) {
  // A profile without MSP v2 stays silent on both v2 forms, the one wrapped in v1 included.
  if (version != MspVersion::v1 && !p.msp_v2) return Answer::none();
  // A canned reply wins over the refusal list and the switch. It returns at once, so a canned
  // write command changes no state.
  if (auto it = p.replies.find(cmd); it != p.replies.end())
    return it->second.error ? Answer::error() : Answer::reply(it->second.payload);
  if (p.refused.count(cmd)) return Answer::error();
  State& s = p.state;
  switch (cmd) {
    case msp::IDENT:
      return Answer::reply(le::Writer()
                               .u8(p.multiwii_version)
                               .u8(p.model_type)
                               .u8(p.ident_msp_version)
                               .u32(p.capability)
                               .take());
    case msp::API_VERSION:
      return Answer::reply(le::Writer().u8(p.msp_protocol).u8(p.api_major).u8(p.api_minor).take());
    case msp::FC_VARIANT: return Answer::reply(le::Writer().text(p.variant, 4).take());
    case msp::FC_VERSION: return Answer::reply(Bytes(p.version.begin(), p.version.end()));
    case msp::BOARD_INFO: return board_info(p);
    case msp::BUILD_INFO:
      // Date and time have fixed widths of 11 and 8, so the revision starts at byte 19.
      return Answer::reply(le::Writer()
                               .text(p.build_date, 11, ' ')
                               .text(p.build_time, 8, ' ')
                               .text(p.build_revision)
                               .take());
    case msp::NAME: return Answer::reply(Bytes(p.craft_name.begin(), p.craft_name.end()));
    case msp::INAV_MIXER:
      return Answer::reply(le::Writer()
                               .u8(0)   // motor direction inverted
                               .u16(0)  // yaw jump prevention, no longer used
                               .u8(p.platform_type)
                               .u8(0)  // has flaps
                               .u16(p.mixer_preset)
                               .u8(8)   // motors
                               .u8(16)  // servos
                               .take());
    case msp::FEATURE: return Answer::reply(le::Writer().u32(p.features).take());
    case msp::BLACKBOX_CONFIG:
      // With the v2 command in use, the old one still answers with its usual length of four bytes,
      // all zero, rather than with an error.
      if (p.blackbox_v2) return Answer::reply(Bytes(4, 0));
      return Answer::reply(le::Writer()
                               .u8(p.blackbox ? 1 : 0)
                               .u8(p.blackbox_device)
                               .u8(1)  // rate numerator
                               .u8(1)  // rate denominator
                               .take());
    case msp::BLACKBOX_CONFIGv2:
      // The reverse case: a profile without v2 support refuses this command and gives its settings
      // through BLACKBOX_CONFIG.
      if (!p.blackbox_v2) return Answer::error();
      return Answer::reply(le::Writer()
                               .u8(p.blackbox ? 1 : 0)
                               .u8(p.blackbox_device)
                               .u16(1)  // rate numerator
                               .u16(1)  // rate denominator
                               .u32(0)  // what the log includes
                               .take());
    case msp::DATAFLASH_SUMMARY:
      // Readiness is derived from the flash size: a total of 0 reports not ready, in a reply of
      // the same length.
      return Answer::reply(le::Writer()
                               .u8(p.flash_total ? 1 : 0)  // ready
                               .u32(p.flash_sectors)
                               .u32(p.flash_total)
                               .u32(p.flash_used)
                               .take());
    case msp::BOXNAMES: return boxes(p);
    case msp::MISC: return Answer::reply(s.misc);
    case msp::ACTIVEBOXES: return active_boxes(p);
    case msp::STATUS: return Answer::reply(status_head(p).take());
    case msp::STATUS_EX:
      // Only the low 16 arming flags fit here; INAV_STATUS sends the full word.
      return Answer::reply(status_head(p)
                               .u16(s.load_percent)
                               .u16(arming_flags(s) & 0xFFFF)
                               .u8(0)  // accelerometer calibration axes
                               .take());
    case msp::INAV_STATUS: {
      le::Writer w;
      w.u16(s.cycle_time_us).u16(s.i2c_errors).u16(s.sensors).u16(s.load_percent);
      // Two profiles share a byte, battery in the high half and configuration in the low: battery
      // 2 and configuration 1 give 0x21. The masks keep a value above 15 from spilling into the
      // other half.
      w.u8(static_cast<uint32_t>((s.battery_profile & 0x0F) << 4 | (s.config_profile & 0x0F)));
      w.u32(arming_flags(s)).u64(p.box_bits(s));
      // The mixer profile is sent only from major version 6 on; for a 5 the reply is one byte
      // shorter.
      if (p.version[0] >= 6) w.u8(s.mixer_profile);
      return Answer::reply(w.take());
    }
    case msp::SENSOR_STATUS:
      return Answer::reply(Bytes(s.sensor_health.begin(), s.sensor_health.end()));
    case msp::ANALOG:
      // The voltage loses its last digit to fit a byte: 1680 becomes 168, and from 2550 up it
      // stays at 255.
      return Answer::reply(le::Writer()
                               .u8(clamp_u8(s.vbat_cv / 10u))
                               .u16(clamp_u16(s.mah_drawn))
                               .u16(s.rssi)
                               .i16(static_cast<int16_t>(s.amps_ca))
                               .take());
    case msp::ANALOG2: return analog2(s);
    case msp::RAW_GPS: return raw_gps(p);
    case msp::COMP_GPS:
      return Answer::reply(
          le::Writer().u16(s.home_distance_m).i16(s.home_direction_deg).u8(1).take());
    case msp::ATTITUDE:
      return Answer::reply(le::Writer().i16(s.roll_dd).i16(s.pitch_dd).i16(s.heading_deg).take());
    case msp::ALTITUDE:
      return Answer::reply(le::Writer().i32(s.altitude_cm).i16(s.vario_cms).take());
    case msp::NAV_STATUS:
      return Answer::reply(le::Writer()
                               .u8(s.nav.mode)
                               .u8(s.nav.state)
                               .u8(s.nav.action)
                               .u8(s.nav.wp_number)
                               .u8(s.nav.error)
                               .i16(s.nav.target_bearing)
                               .take());
    case msp::GPSSTATISTICS:
      return Answer::reply(le::Writer()
                               .u16(s.gps_stats.last_message_ms)
                               .u32(s.gps_stats.errors)
                               .u32(s.gps_stats.timeouts)
                               .u32(s.gps_stats.packets)
                               .u16(s.gps_stats.hdop)
                               .u16(s.gps_stats.eph)
                               .u16(s.gps_stats.epv)
                               .take());
    case msp::RADIO: return Answer::reply(msp_radio_payload(s));
    case msp::WP: return waypoint(p, payload);
    case msp::SET_WP: return set_waypoint(p, payload);
    case msp::WP_GETINFO:
      return Answer::reply(le::Writer()
                               .u8(0)  // waypoint capabilities, reserved
                               .u8(p.max_waypoints)
                               .u8(s.mission_valid() ? 1 : 0)
                               .u8(s.mission_count())
                               .take());
    case msp::WP_MISSION_SAVE:
      // Refused before anything changes, so mission_saves counts only the saves that took place.
      if (s.armed) return Answer::error();
      s.stored_mission = s.waypoints;
      ++s.mission_saves;
      return Answer::reply({});
    case msp::WP_MISSION_LOAD:
      if (s.armed) return Answer::error();
      // The stored mission replaces the RAM one whole: points not saved are lost, and an empty
      // store empties the mission.
      s.waypoints = s.stored_mission;
      ++s.mission_loads;
      return Answer::reply({});
    case msp::EEPROM_WRITE:
      if (s.armed) return Answer::error();
      // Only the count changes. The set commands have already put their values into the state, and
      // reboot() keeps them with or without this command.
      ++s.eeprom_writes;
      return Answer::reply({});
    case msp::REBOOT: {
      // Accepted while armed as well, unlike the save and load commands. The state has already
      // restarted when the reply goes out; the flag asks for the hang-up to come after it.
      reboot(s);
      Answer a = Answer::reply({});
      a.hang_up_after = true;
      return a;
    }
    case msp::RTC: return Answer::reply(le::Writer().u32(s.rtc_seconds).u16(s.rtc_millis).take());
    case msp::SET_RTC:
      // Four bytes of seconds and two of milliseconds.
      if (payload.size() < 6) return Answer::error();
      s.rtc_seconds = le::u32(payload, 0);
      s.rtc_millis = le::u16(payload, 4);
      return Answer::reply({});
    case msp::COMMON_TZ: return Answer::reply(le::Writer().i16(s.tz_offset_min).u8(0).take());
    case msp::COMMON_SET_TZ:
      // The offset is signed: the bytes D4 FE set -300 minutes.
      if (payload.size() < 2) return Answer::error();
      s.tz_offset_min = le::i16(payload, 0);
      return Answer::reply({});
    case msp::COMMON_SETTING: return common_setting(s, payload);
    case msp::COMMON_SET_SETTING: return common_set_setting(s, payload);
    case msp::NAV_POSHOLD: return Answer::reply(s.nav_poshold);
    case msp::SET_NAV_POSHOLD: return store_record(s.nav_poshold, payload, 13);
    case msp::FW_CONFIG: return Answer::reply(s.fw_config);
    case msp::SET_FW_CONFIG: return store_record(s.fw_config, payload, 12);
    case msp::NAV_CONFIG: return Answer::reply(s.nav_config);
    case msp::SET_NAV_CONFIG: return store_record(s.nav_config, payload, 21);
    case msp::SAFEHOME: {
      // The empty test must come first, since the index is read from the payload. Indexes start at
      // 0, so the number of safehomes is itself already out of range.
      if (payload.empty() || payload[0] >= s.safehomes.size()) return Answer::error();
      const SafeHome& h = s.safehomes[payload[0]];
      return Answer::reply(
          le::Writer().u8(payload[0]).u8(h.enabled ? 1 : 0).i32(h.lat).i32(h.lon).take());
    }
    case msp::SET_SAFEHOME: {
      // Index, enable byte and two coordinates of four bytes each make 10.
      if (payload.size() < 10 || payload[0] >= s.safehomes.size()) return Answer::error();
      // Only an enable byte of exactly 1 enables the entry; a 2 stores it disabled.
      s.safehomes[payload[0]] = {payload[1] == 1, le::i32(payload, 2), le::i32(payload, 6)};
      return Answer::reply({});
    }
    // An unknown command gets an error reply; silence is kept for the version test at the top.
    default: return Answer::error();
  }
}

}  // namespace testsupport::simfc
