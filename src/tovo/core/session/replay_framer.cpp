// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/replay_framer.hpp"

#include <cmath>
#include <limits>

#include "base/tovo_log.hpp"
#include "link/protocol/sede.hpp"

namespace {

// Logs before this stamp (2021-01-16 14:33:38 UTC) stored the vertical speed in
// decimetres per second.
constexpr double kVarioChange = 1610807618.0;
// INAV box names changed on 2015-12-06.
constexpr double kInavAirMode = 1449360000.0;

constexpr const char* kInavOldBoxes =
    "ARM;ANGLE;HORIZON;MAG;HEADFREE;HEADADJ;NAV ALTHOLD;NAV POSHOLD;NAV RTH;NAV WP;BEEPER;"
    "OSD SW;BLACKBOX;FAILSAFE;";
constexpr const char* kInavBoxes =
    "ARM;ANGLE;HORIZON;AIR MODE;MAG;HEADFREE;HEADADJ;NAV ALTHOLD;NAV POSHOLD;NAV RTH;NAV WP;"
    "BEEPER;OSD SW;BLACKBOX;FAILSAFE;";
constexpr const char* kCfBoxes =
    "ARM;ANGLE;HORIZON;BARO;MAG;HEADFREE;HEADADJ;GPS HOME;GPS HOLD;BEEPER;OSD SW;AUTOTUNE;";
constexpr const char* kMwBoxes =
    "ARM;ANGLE;HORIZON;BARO;MAG;GPS HOME;GPS HOLD;BEEPER;MISSION;LAND;";

// Nearest integer of a value from the log; non-finite values give 0 and huge ones the
// end of the range, never undefined behaviour.
int64_t round_i64(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lim = 9.2e18;
  if (v > lim) return std::numeric_limits<int64_t>::max();
  if (v < -lim) return std::numeric_limits<int64_t>::min();
  return std::llround(v);
}

int64_t trunc_i64(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lim = 9.2e18;
  if (v > lim) return std::numeric_limits<int64_t>::max();
  if (v < -lim) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// A 32-bit float of a double from the log; out-of-range values become infinities the way
// the wire format can carry them.
float to_f32(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

template <typename T>
T as(int64_t v) {
  return static_cast<T>(v);  // wire fields keep the low bits
}

// The first `n` bytes of `text`, zero bytes padding a shorter one.
void put_fixed(sede::Writer& w, std::string_view text, size_t n) {
  for (size_t i = 0; i < n; i++) w.put(static_cast<uint8_t>(i < text.size() ? text[i] : 0));
}

void put_text(sede::Writer& w, std::string_view text) {
  w.put_bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int signed_degrees(int64_t v) { return static_cast<int>(v > 180 ? v - 360 : v); }

}  // namespace

void ReplayFramer::send(MSPCmds code, std::span<const uint8_t> payload) {
  if (sink_) sink_(code, payload);
}

int64_t ReplayFramer::pace(const SessionLogRecord& rec, bool delay) {
  const double utime = rec.utime();
  if (first_utime_ == 0) {
    first_utime_ = utime;
    vario_scale_ = utime < kVarioChange ? 10 : 100;
  }
  if (prev_utime_ == 0) return 0;
  if (!delay || prev_was_init_) return kStepUs;
  const double gap = utime - prev_utime_;
  if (gap > kMaxGapS) {
    TOVOLog::message("No data: replay sleeping for %.1f s\n", gap);
    return kStepUs;
  }
  // A stamp that went backwards must not turn into an endless wait.
  if (!(gap > 0)) return 0;
  return trunc_i64(gap * 1e6);
}

void ReplayFramer::send_status(uint32_t flags) {
  sede::Writer w(11);
  w.put(uint16_t{0});
  w.put(uint16_t{0});
  w.put(status_sensors_);
  w.put(flags);
  w.put(status_profile_);
  send(MSPCmds::STATUS, w.bytes());
}

void ReplayFramer::send_elapsed(double seconds) {
  sede::Writer w(2);
  w.put(as<uint16_t>(trunc_i64(seconds)));
  send(MSPCmds::Tq_FRAME, w.bytes());
}

void ReplayFramer::armed(const SessionLogRecord& rec) {
  if (!telem_only_) {
    const bool is_armed = rec.get_bool("armed").value_or(false);
    status_sensors_ = rec.has("sensors") ? as<uint16_t>(rec.get_int("sensors")) : 15;
    if (rec.has("flags"))
      status_flags_ = as<uint32_t>(rec.get_int("flags")) | (is_armed ? 1u : 0u);
    else
      status_flags_ = is_armed ? 5 : 4;
    status_profile_ = profile_;
    send_status(status_flags_);
  }
  if (auto t = rec.get_bool("telem")) telem_only_ = *t;
}

void ReplayFramer::init_sequence(const SessionLogRecord& rec) {
  {
    sede::Writer w(7);
    const int64_t mwvers = rec.get_int("mwvers");
    w.put(as<uint8_t>(mwvers == 0 ? 255 : mwvers));
    w.put(as<uint8_t>(rec.get_int("mrtype")));
    w.put(uint8_t{42});
    w.put(as<uint32_t>(rec.get_int("capability")));
    send(MSPCmds::IDENT, w.bytes());
  }

  const int64_t fctype = rec.has("fctype") ? rec.get_int("fctype") : 42;
  if (rec.has("profile")) profile_ = as<uint8_t>(rec.get_int("profile"));
  std::optional<std::string> variant;
  uint32_t version = 0;
  if (auto v = rec.get_string("fc_var")) {
    variant = *v;
    version = as<uint32_t>(rec.get_int("fc_vers"));
  } else if (fctype == 3) {
    variant = " CF ";
    version = 0x010501;
  }

  {
    sede::Writer w;
    put_fixed(w, rec.get_string("fcboard").value_or("UNKN"), 4);
    w.put(uint16_t{0});
    if (auto name = rec.get_string("fcname")) {
      // The length travels in one byte.
      const std::string_view n = std::string_view(*name).substr(0, 255);
      w.put(uint16_t{0});
      w.put(static_cast<uint8_t>(n.size()));
      put_text(w, n);
    }
    send(MSPCmds::BOARD_INFO, w.bytes());
  }

  if (auto vname = rec.get_string("vname"); vname && !vname->empty()) {
    sede::Writer w;
    put_text(w, *vname);
    send(MSPCmds::NAME, w.bytes());
  }

  if (variant) {
    sede::Writer w(4);
    put_fixed(w, *variant, 4);
    send(MSPCmds::FC_VARIANT, w.bytes());
    sede::Writer v(3);
    v.put(static_cast<uint8_t>(version >> 16));
    v.put(static_cast<uint8_t>(version >> 8));
    v.put(static_cast<uint8_t>(version));
    send(MSPCmds::FC_VERSION, v.bytes());
  }

  if (auto git = rec.get_string("git_info")) {
    // Build date and time are not logged; only the revision is read from this reply.
    std::vector<uint8_t> b(32, 0);
    for (size_t i = 0; i < 7 && i < git->size(); i++) b[19 + i] = static_cast<uint8_t>((*git)[i]);
    send(MSPCmds::BUILD_INFO, b);
  }

  {
    std::string boxes;
    if (auto b = rec.get_string("boxnames")) {
      boxes = *b;
    } else if (fctype == 3) {
      if (variant == "INAV")
        boxes = rec.utime() < kInavAirMode ? kInavOldBoxes : kInavBoxes;
      else
        boxes = kCfBoxes;
    } else {
      boxes = kMwBoxes;
    }
    sede::Writer w;
    put_text(w, boxes);
    send(MSPCmds::BOXNAMES, w.bytes());
  }

  {
    sede::Writer w(22);
    w.put(uint16_t{0});     // power trigger
    w.put(uint16_t{1064});  // minimum throttle
    w.put(uint16_t{1864});  // maximum throttle
    w.put(uint16_t{900});   // minimum command
    w.put(uint16_t{0});     // failsafe throttle
    w.put(uint16_t{0});     // arm count
    w.put(uint32_t{0});     // lifetime
    w.put(int16_t{0});      // magnetic declination
    const uint8_t levels_cf[] = {110, 33, 43, 0};
    const uint8_t levels_mw[] = {131, 107, 99, 93};
    w.put_bytes(fctype == 3 ? levels_cf : levels_mw);
    send(MSPCmds::MISC, w.bytes());
  }
}

void ReplayFramer::replay(const SessionLogRecord& rec) {
  const std::string type = rec.type();
  const double utime = rec.utime();
  sede::Writer w(32);
  auto i = [&rec](const char* k) { return rec.get_int(k); };
  auto d = [&rec](const char* k) { return rec.get_double(k); };

  if (type == "init") {
    if (!init_done_) {
      init_done_ = true;
      init_sequence(rec);
    }
  } else if (type == "armed") {
    armed(rec);
  } else if (type == "analog") {
    w.put(as<uint8_t>(round_i64(d("voltage") * 10)));
    w.put(as<uint16_t>(i("power")));
    w.put(as<uint16_t>(i("rssi")));
    w.put(as<uint16_t>(trunc_i64(d("amps"))));
    send(MSPCmds::ANALOG, w.bytes());
  } else if (type == "attitude") {
    w.put(as<int16_t>(round_i64(d("angx") * 10)));
    w.put(as<int16_t>(round_i64(d("angy") * 10)));
    w.put(as<int16_t>(signed_degrees(i("heading"))));
    send(MSPCmds::ATTITUDE, w.bytes());
  } else if (type == "altitude") {
    w.put(as<int32_t>(round_i64(d("estalt") * 100)));
    w.put(as<int16_t>(round_i64(d("vario") * vario_scale_)));
    send(MSPCmds::ALTITUDE, w.bytes());
  } else if (type == "status") {
    for (const char* k : {"gps_mode", "nav_mode", "action", "wp_number", "nav_error"})
      w.put(as<uint8_t>(i(k)));
    w.put(as<uint16_t>(i("target_bearing")));
    send(MSPCmds::NAV_STATUS, w.bytes());
  } else if (type == "raw_gps") {
    w.put(as<uint8_t>(i("fix")));
    w.put(as<uint8_t>(i("numsat")));
    w.put(as<int32_t>(round_i64(d("lat") * 10000000.0)));
    w.put(as<int32_t>(round_i64(d("lon") * 10000000.0)));
    w.put(as<int16_t>(i("alt")));
    w.put(as<uint16_t>(round_i64(d("spd") * 100)));
    w.put(as<uint16_t>(round_i64(d("cse") * 10)));
    w.put(as<uint16_t>(i("hdop")));
    send(MSPCmds::RAW_GPS, w.bytes());
  } else if (type == "comp_gps") {
    w.put(as<uint16_t>(i("range")));
    w.put(as<int16_t>(signed_degrees(i("bearing"))));
    w.put(as<uint8_t>(i("update")));
    send(MSPCmds::COMP_GPS, w.bytes());
  } else if (type == "radio") {
    w.put(as<uint16_t>(i("rxerrors")));
    w.put(as<uint16_t>(i("fixed_errors")));
    for (const char* k : {"localrssi", "remrssi", "txbuf", "noise", "remnoise"})
      w.put(as<uint8_t>(i(k)));
    send(MSPCmds::RADIO, w.bytes());
  } else if (type == "ltm_raw_sframe") {
    w.put(as<uint16_t>(i("vbat")));
    w.put(as<uint16_t>(i("vcurr")));
    w.put(as<uint8_t>(i("rssi")));
    w.put(as<uint8_t>(i("airspeed")));
    w.put(as<uint8_t>(i("flags")));
    send(MSPCmds::TS_FRAME, w.bytes());
    telem_only_ = true;
  } else if (type == "ltm_raw_oframe") {
    w.put(as<int32_t>(i("lat")));
    w.put(as<int32_t>(i("lon")));
    w.put(int32_t{0});
    w.put(uint8_t{1});
    w.put(as<uint8_t>(i("fix")));
    send(MSPCmds::TO_FRAME, w.bytes());
    telem_only_ = true;
  } else if (type == "ltm_xframe") {
    w.put(as<uint16_t>(i("hdop")));
    w.put(as<uint8_t>(i("sensorok")));
    w.put(as<uint8_t>(i("count")));
    w.put(as<uint8_t>(i("reason")));
    w.put(uint8_t{0});
    send(MSPCmds::TX_FRAME, w.bytes());
  } else if (type == "mavlink_heartbeat") {
    w.put(as<uint32_t>(i("custom_mode")));
    for (const char* k : {"mavtype", "autopilot", "base_mode", "system_status", "mavlink_version"})
      w.put(as<uint8_t>(i(k)));
    send(MSPCmds::MAVLINK_MSG_ID_HEARTBEAT, w.bytes());
    telem_only_ = true;
  } else if (type == "mavlink_sys_status") {
    for (const char* k : {"onboard_control_sensors_present", "onboard_control_sensors_enabled",
                          "onboard_control_sensors_health"})
      w.put(as<uint32_t>(i(k)));
    w.put(as<uint16_t>(i("load")));
    w.put(as<uint16_t>(i("voltage_battery")));
    w.put(as<int16_t>(i("current_battery")));
    for (const char* k : {"drop_rate_comm", "errors_comm", "errors_count1", "errors_count2",
                          "errors_count3", "errors_count4"})
      w.put(as<uint16_t>(i(k)));
    w.put(as<int8_t>(i("battery_remaining")));
    send(MSPCmds::MAVLINK_MSG_ID_SYS_STATUS, w.bytes());
    telem_only_ = true;
  } else if (type == "mavlink_gps_raw_int") {
    w.put(as<uint64_t>(i("time_usec")));
    for (const char* k : {"lat", "lon", "alt"}) w.put(as<int32_t>(i(k)));
    for (const char* k : {"eph", "epv", "vel", "cog"}) w.put(as<uint16_t>(i(k)));
    w.put(as<uint8_t>(i("fix_type")));
    w.put(as<uint8_t>(i("satellites_visible")));
    send(MSPCmds::MAVLINK_MSG_GPS_RAW_INT, w.bytes());
    telem_only_ = true;
  } else if (type == "mavlink_attitude") {
    w.put(as<uint32_t>(i("time_boot_ms")));
    for (const char* k : {"roll", "pitch", "yaw", "rollspeed", "pitchspeed", "yawspeed"})
      w.put(to_f32(d(k)));
    send(MSPCmds::MAVLINK_MSG_ATTITUDE, w.bytes());
    telem_only_ = true;
  } else if (type == "mavlink_rc_channels") {
    w.put(as<uint32_t>(i("time_boot_ms")));
    for (const char* k : {"chan1_raw", "chan2_raw", "chan3_raw", "chan4_raw", "chan5_raw",
                          "chan6_raw", "chan7_raw", "chan8_raw"})
      w.put(as<uint16_t>(i(k)));
    w.put(as<uint8_t>(i("port")));
    w.put(as<uint8_t>(i("rssi")));
    send(MSPCmds::MAVLINK_MSG_RC_CHANNELS_RAW, w.bytes());
    telem_only_ = true;
  } else if (type == "mavlink_gps_global_origin") {
    for (const char* k : {"latitude", "longitude", "altitude"}) w.put(as<int32_t>(i(k)));
    send(MSPCmds::MAVLINK_MSG_GPS_GLOBAL_ORIGIN, w.bytes());
    telem_only_ = true;
  } else if (type == "mavlink_vfr_hud") {
    for (const char* k : {"airspeed", "groundspeed", "alt", "climb"}) w.put(to_f32(d(k)));
    w.put(as<int16_t>(i("heading")));
    w.put(as<uint16_t>(i("throttle")));
    send(MSPCmds::MAVLINK_MSG_VFR_HUD, w.bytes());
    telem_only_ = true;
  }

  const uint16_t elapsed = as<uint16_t>(trunc_i64(utime - first_utime_));
  if (elapsed != last_second_) {
    send_elapsed(utime - first_utime_);
    last_second_ = elapsed;
  }
  prev_utime_ = utime;
  prev_was_init_ = type == "init";
}

void ReplayFramer::end_sequence() {
  send_elapsed(prev_utime_ - first_utime_);
  send_status(0);
  const uint8_t reason = 0;
  send(MSPCmds::Tx_FRAME, std::span<const uint8_t>(&reason, 1));
}
