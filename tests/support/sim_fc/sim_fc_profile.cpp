// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_fc_profile.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include "le_bytes.hpp"

namespace testsupport::simfc {

// The fields add up to 1+1+4+4+4+2+2+2+1 = 21 bytes. Their order has to match the offsets
// decode_waypoint() reads.
Bytes encode(const Waypoint& w) {
  return le::Writer()
      .u8(w.number)
      .u8(w.action)
      .i32(w.lat)
      .i32(w.lon)
      .i32(w.alt_cm)
      .i16(w.p1)
      .i16(w.p2)
      .i16(w.p3)
      .u8(w.flag)
      .take();
}

std::optional<Waypoint> decode_waypoint(std::span<const uint8_t> p) {
  // The last read is the flag at offset 20, so 21 bytes are the minimum; bytes beyond that are
  // ignored.
  if (p.size() < 21) return std::nullopt;
  Waypoint w;
  w.number = le::u8(p, 0);
  w.action = le::u8(p, 1);
  w.lat = le::i32(p, 2);
  w.lon = le::i32(p, 6);
  w.alt_cm = le::i32(p, 10);
  w.p1 = le::i16(p, 14);
  w.p2 = le::i16(p, 16);
  w.p3 = le::i16(p, 18);
  w.flag = le::u8(p, 20);
  return w;
}

// The default covers u32, i32 and f32. The sizes have to agree with what encode(const Setting&)
// writes for the same type.
size_t wire_size(Setting::Type t) {
  switch (t) {
    case Setting::Type::u8:
    case Setting::Type::i8: return 1;
    case Setting::Type::u16:
    case Setting::Type::i16: return 2;
    default: return 4;
  }
}

Bytes encode(const Setting& s) {
  le::Writer w;
  // Integer types are rounded to the nearest whole number, halves away from zero. Going through
  // int64_t keeps negatives in two's complement: -1.5 becomes -2, then 0xFFFFFFFE as uint32_t. The
  // f32 case bypasses this and keeps its fraction.
  const auto n = static_cast<int64_t>(std::llround(s.value));
  switch (s.type) {
    case Setting::Type::u8:
    case Setting::Type::i8: w.u8(static_cast<uint32_t>(n)); break;
    case Setting::Type::u16:
    case Setting::Type::i16: w.u16(static_cast<uint32_t>(n)); break;
    case Setting::Type::u32:
    case Setting::Type::i32: w.u32(static_cast<uint32_t>(n)); break;
    case Setting::Type::f32: w.f32(static_cast<float>(s.value)); break;
  }
  return w.take();
}

// Walks the profile's own boxes, so a mode name the profile lacks sets no bit. ARM follows `armed`
// alone, even if "ARM" is put in `modes`. With the INAV 7 list, armed plus ANGLE gives bits 0 and
// 1, which is 3.
uint64_t Profile::box_bits(const State& s) const {
  uint64_t bits = 0;
  // Shifting a 64-bit value by 64 or more is undefined, so boxes past the 64th are left out.
  for (size_t i = 0; i < boxes.size() && i < 64; ++i) {
    const bool on = boxes[i] == "ARM" ? s.armed : s.modes.count(boxes[i]) > 0;
    if (on) bits |= uint64_t{1} << i;
  }
  return bits;
}

namespace {

using T = Setting::Type;

// Builds a 22-byte payload in which only the last four battery bytes differ between profiles. The
// fields carry no names on the wire, so a change of order or width shifts everything after it.
Bytes misc_record(uint8_t vbat_scale, uint8_t vbat_min, uint8_t vbat_max, uint8_t vbat_warn) {
  return le::Writer()
      .u16(1500)  // mid rc
      .u16(1000)  // min throttle
      .u16(1850)  // max throttle
      .u16(1000)  // min command
      .u16(1000)  // failsafe throttle
      .u8(0)      // GPS provider
      .u8(0)      // GPS baud rate
      .u8(0)      // GPS SBAS
      .u8(0)      // current meter output
      .u8(0)      // RSSI channel
      .u8(0)
      .u16(0)  // magnetic declination, 0.1 degree
      .u8(vbat_scale)
      .u8(vbat_min)
      .u8(vbat_max)
      .u8(vbat_warn)
      .take();
}

// 13 bytes, shared by both INAV profiles; the other two refuse the request and leave the record
// empty.
Bytes nav_poshold_record() {
  return le::Writer()
      .u8(0)     // user control mode
      .u16(300)  // max auto speed, cm/s
      .u16(300)  // max auto climb rate
      .u16(500)  // max manual speed
      .u16(200)  // max manual climb rate
      .u8(30)    // max bank angle
      .u8(0)     // althold throttle type
      .u16(1500)
      .take();
}

// 12 bytes: three 16-bit throttles, four single bytes and the 16-bit radius.
Bytes fw_config_record() {
  return le::Writer()
      .u16(1400)  // cruise throttle
      .u16(1200)  // min throttle
      .u16(1700)  // max throttle
      .u8(35)     // max bank angle
      .u8(20)     // max climb angle
      .u8(25)     // max dive angle
      .u8(10)     // pitch to throttle
      .u16(7500)  // loiter radius, cm
      .take();
}

// 21 bytes with the waypoint limit last. The caller passes the same number it puts in
// max_waypoints, so that the two agree.
Bytes nav_config_record(uint8_t max_wp) {
  return le::Writer()
      .u8(0x01)   // flags1
      .u8(0x00)   // flags2
      .u16(200)   // waypoint radius, cm
      .u16(500)   // safe waypoint distance, m
      .u16(100)   // max altitude, m
      .u16(400)   // max speed, cm/s
      .u16(100)   // min speed, cm/s
      .u8(30)     // crosstrack gain
      .u16(3000)  // max bank, 0.01 degree
      .u16(40)    // RTH altitude, m
      .u8(100)    // land speed
      .u16(500)   // fence, m
      .u8(max_wp)
      .take();
}

// A BOXNAMES text as the list of its names.
std::vector<std::string> box_list(std::string_view names) {
  std::vector<std::string> out;
  size_t from = 0;
  // A name counts only when a ';' ends it: "ARM;ANGLE;" gives two names, but "ARM;ANGLE" gives
  // just ARM. Every list passed in therefore ends with a semicolon.
  for (size_t semi; (semi = names.find(';', from)) != std::string_view::npos; from = semi + 1)
    out.emplace_back(names.substr(from, semi - from));
  return out;
}

// The order is significant, because box_bits() uses positions: ARM is bit 0, NAV RTH bit 8, NAV WP
// bit 19. Inserting a name moves all bits after it. The 45 names need more than 32 bits.
constexpr std::string_view kInav7Boxes =
    "ARM;ANGLE;HORIZON;NAV ALTHOLD;HEADING HOLD;HEADFREE;HEADADJ;CAMSTAB;NAV RTH;NAV POSHOLD;"
    "MANUAL;BEEPER;LEDS OFF;LIGHTS;OSD OFF;TELEMETRY;AUTO TUNE;BLACKBOX;FAILSAFE;NAV WP;"
    "AIR MODE;HOME RESET;GCS NAV;FPV ANGLE MIX;SURFACE;FLAPERON;TURN ASSIST;NAV LAUNCH;"
    "SERVO AUTOTRIM;CAMERA CONTROL 1;CAMERA CONTROL 2;CAMERA CONTROL 3;OSD ALT 1;OSD ALT 2;"
    "OSD ALT 3;NAV COURSE HOLD;MC BRAKING;USER1;USER2;LOITER CHANGE;MSP RC OVERRIDE;PREARM;"
    "NAV CRUISE;MISSION CHANGE;BEEPER MUTE;";

}  // namespace

Profile Profile::inav7() {
  Profile p;
  p.label = "INAV 7.1.0";
  // With NAV_CONFIG refused, state.nav_config is left empty in this profile.
  p.refused = {msp::IDENT, msp::NAV_CONFIG, msp::SET_NAV_CONFIG};
  p.msp_protocol = 0;
  p.api_major = 2;
  p.api_minor = 5;
  p.variant = "INAV";
  p.version = {7, 1, 0};
  p.board_id = "MKF7";
  p.board_name = "MATEKF722SE";
  p.craft_name = "SIMFC";
  p.platform_type = 0;
  p.mixer_preset = 0xFFFF;
  // The three flags combine to 0xC80.
  p.features = 0x80 | 0x400 | 0x800;  // GPS, telemetry, current meter
  p.blackbox = true;
  p.blackbox_device = 1;
  // The field defaults to false, and no other profile here turns it on.
  p.blackbox_v2 = true;
  p.flash_sectors = 512;
  p.flash_total = 16 * 1024 * 1024;
  p.flash_used = 1024 * 1024;
  p.max_waypoints = 120;
  p.skipped_actions = {2};  // POSHOLD_UNLIM
  p.boxes = box_list(kInav7Boxes);
  State& s = p.state;
  s.misc = misc_record(110, 33, 42, 35);
  s.nav_poshold = nav_poshold_record();
  s.fw_config = fw_config_record();
  // The safe-distance setting has another name and value in inav18(), so a test that reads it has
  // to use the name of its profile.
  s.settings = {
      {"nav_wp_multi_mission_index", {T::u8, 1}},    {"nav_wp_max_safe_distance", {T::u16, 100}},
      {"inav_max_eph_epv", {T::f32, 1000}},          {"gps_min_sats", {T::u8, 6}},
      {"nav_rth_home_offset_distance", {T::u16, 0}}, {"nav_rth_home_offset_direction", {T::u16, 0}},
  };
  return p;
}

Profile Profile::inav18() {
  Profile p;
  p.label = "INAV 1.8.0";
  p.multiwii_version = 231;
  p.model_type = 3;
  p.ident_msp_version = 0;
  // 32-bit platform, dynamic balance, flaps, navigation, extended aux.
  p.capability = 0x80000000u | 0x3C;
  // Besides the requests inav7() refuses, the mixer and safe-home ones are refused here, but IDENT
  // is left out of the set since this profile answers it.
  p.refused = {msp::INAV_MIXER, msp::NAV_CONFIG, msp::SET_NAV_CONFIG, msp::SAFEHOME,
               msp::SET_SAFEHOME};
  p.api_major = 2;
  p.api_minor = 1;
  p.variant = "INAV";
  p.version = {1, 8, 0};
  p.board_id = "AFNA";
  p.board_name = "";
  p.build_revision = "5c1ff2e";
  p.build_date = "Sep 28 2017";
  p.features = 0x80 | 0x400;
  p.blackbox = true;
  p.blackbox_device = 1;
  p.flash_sectors = 32;
  p.flash_total = 2 * 1024 * 1024;
  p.flash_used = 0;
  p.max_waypoints = 30;
  p.boxes = box_list(
      "ARM;ANGLE;HORIZON;NAV ALTHOLD;MAG;HEADFREE;HEADADJ;NAV RTH;NAV POSHOLD;PASSTHRU;"
      "BEEPER;OSD SW;BLACKBOX;FAILSAFE;NAV WP;AIR MODE;HOME RESET;GCS NAV;");
  State& s = p.state;
  s.misc = misc_record(110, 33, 42, 35);
  s.nav_poshold = nav_poshold_record();
  s.fw_config = fw_config_record();
  s.settings = {
      {"nav_wp_safe_distance", {T::u16, 10000}},
      {"inav_max_eph_epv", {T::f32, 1000}},
      {"gps_min_sats", {T::u8, 6}},
  };
  return p;
}

// Only `misc` is filled among the configuration records, and the settings table stays empty,
// because the requests that would read the rest are refused.
Profile Profile::btfl() {
  Profile p;
  p.label = "BTFL 4.3.2";
  p.refused = {msp::IDENT,           msp::WP,
               msp::SET_WP,          msp::WP_GETINFO,
               msp::WP_MISSION_LOAD, msp::WP_MISSION_SAVE,
               msp::NAV_STATUS,      msp::NAV_CONFIG,
               msp::SET_NAV_CONFIG,  msp::NAV_POSHOLD,
               msp::SET_NAV_POSHOLD, msp::FW_CONFIG,
               msp::SET_FW_CONFIG,   msp::GPSSTATISTICS,
               msp::SENSOR_STATUS,   msp::INAV_STATUS,
               msp::ANALOG2,         msp::INAV_MIXER,
               msp::SAFEHOME,        msp::SET_SAFEHOME,
               msp::COMMON_SETTING,  msp::COMMON_SET_SETTING,
               msp::COMMON_TZ,       msp::COMMON_SET_TZ};
  p.api_major = 1;
  p.api_minor = 44;
  p.variant = "BTFL";
  p.version = {4, 3, 2};
  p.board_id = "S405";
  p.board_name = "STM32F405";
  p.build_revision = "f3a95ef";
  p.features = 0x80;
  p.blackbox = true;
  p.blackbox_device = 1;
  p.flash_sectors = 256;
  p.flash_total = 8 * 1024 * 1024;
  // Overrides the default of 120, in line with the refused waypoint requests.
  p.max_waypoints = 0;
  p.boxes = box_list(
      "ARM;ANGLE;HORIZON;ANTI GRAVITY;MAG;HEADFREE;PASSTHRU;BEEPER ON;OSD DISABLE;"
      "TELEMETRY;BLACKBOX;FAILSAFE;AIR MODE;FLIP OVER AFTER CRASH;PREARM;BEEPER MUTE;");
  p.state.misc = misc_record(110, 33, 43, 35);
  return p;
}

Profile Profile::multiwii() {
  Profile p;
  p.label = "MultiWii 2.4";
  p.multiwii_version = 240;
  p.model_type = 3;
  p.ident_msp_version = 0;
  p.capability = 0x10;  // the navigation bit
  // Requests numbered above 255, such as COMMON_SETTING or SAFEHOME, do not fit the one-byte
  // command of a plain v1 frame. That is why they need no entry in the refused set below.
  p.msp_v2 = false;
  p.refused = {msp::API_VERSION,       msp::FC_VARIANT,
               msp::FC_VERSION,        msp::BOARD_INFO,
               msp::BUILD_INFO,        msp::NAME,
               msp::FEATURE,           msp::BLACKBOX_CONFIG,
               msp::DATAFLASH_SUMMARY, msp::STATUS_EX,
               msp::SENSOR_STATUS,     msp::GPSSTATISTICS,
               msp::WP_GETINFO,        msp::WP_MISSION_LOAD,
               msp::WP_MISSION_SAVE,   msp::NAV_POSHOLD,
               msp::SET_NAV_POSHOLD,   msp::FW_CONFIG,
               msp::SET_FW_CONFIG,     msp::RTC,
               msp::SET_RTC,           msp::REBOOT};
  // The Profile defaults describe an INAV board, so the variant, version and board id have to be
  // cleared explicitly.
  p.variant = "";
  p.version = {0, 0, 0};
  p.board_id = "";
  p.blackbox = false;
  p.max_waypoints = 60;
  p.raw_gps_hdop = false;
  p.boxes = box_list(
      "ARM;ANGLE;HORIZON;BARO;MAG;HEADFREE;HEADADJ;GPS HOME;GPS HOLD;BEEPER;MISSION;LAND;");
  State& s = p.state;
  s.misc = misc_record(131, 33, 43, 34);
  // This profile does not refuse NAV_CONFIG, so it needs a real record. The 60 repeats
  // max_waypoints above.
  s.nav_config = nav_config_record(60);
  return p;
}

// Names match exactly, including case, and each call builds a fresh Profile, so changing one
// result does not affect another. A new profile has to be added here to be reachable from
// --profile.
std::optional<Profile> Profile::by_name(const std::string& name) {
  if (name == "inav7") return inav7();
  if (name == "inav18") return inav18();
  if (name == "btfl") return btfl();
  if (name == "multiwii") return multiwii();
  return std::nullopt;
}

}  // namespace testsupport::simfc
