// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_fc_telemetry.hpp"

#include <algorithm>
#include <numbers>

#include "le_bytes.hpp"
#include "mavlink_messages.hpp"

namespace testsupport::simfc {

namespace {

namespace mav = mavlink_messages;

// Converts the simulator's State into unframed telemetry payloads, changing units and code numbers
// to those of each protocol. ltm_payload picks a frame by its letter and mavlink_payload a message
// by its id, both returning nullopt for one they do not build; small helpers translate platform,
// sensors, fix and flight mode. ADS-B has its own function because its number of payloads follows
// the traffic list. Nothing is remembered between calls: the X frame counter and the boot time
// come from the caller.
constexpr float kRadPerDeg = std::numbers::pi_v<float> / 180.0f;

// MAVLink vehicle type of the mixer platform.
uint8_t mav_type(uint8_t platform) {
  // A platform not listed, 0 included, is reported as a quadrotor.
  switch (platform) {
    case 1: return 1;   // fixed wing
    case 2: return 4;   // helicopter
    case 3: return 15;  // tricopter
    case 4: return 10;  // ground rover
    case 5: return 11;  // surface boat
    default: return 2;  // quadrotor
  }
}

// MAVLink sensor bits of the MSP sensor word.
uint32_t mav_sensors(uint16_t sensors) {
  uint32_t bits = 0;
  // One MSP bit stands for two MAVLink sensors, so ACC and GPS together give 0x3 | 0x20 = 0x23.
  if (sensors & sensor::ACC) bits |= 0x1 | 0x2;  // gyro, accelerometer
  if (sensors & sensor::MAG) bits |= 0x4;
  if (sensors & sensor::BARO) bits |= 0x8;
  if (sensors & sensor::GPS) bits |= 0x20;
  return bits;
}

// LTM fix type: 0 no GPS, 1 no fix, 2 2D, 3 3D.
uint32_t ltm_fix(const State& s) {
  // A missing GPS sensor wins over whatever fix the state holds. Otherwise fix 0, 1, 2 become 1,
  // 2, 3, and the cap keeps the result within the two bits that the G frame has for it.
  if (!(s.sensors & sensor::GPS)) return 0;
  return std::min<uint32_t>(s.fix, 2) + 1;
}

// INAV 7's HEARTBEAT custom_mode of an LTM flight mode. Planes, rovers and boats use the
// plane numbers (MANUAL 0, STABILIZE 2, ACRO 4, FBWA 5, FBWB 6, CRUISE 7, AUTO 10, RTL 11,
// LOITER 12, TAKEOFF 13), the others the copter ones (STABILIZE 0, ACRO 1, ALT_HOLD 2,
// AUTO 3, RTL 6, LAND 9, POSHOLD 16); a mode without a number sends the table's end.
uint32_t inav7_custom_mode(uint8_t platform, uint8_t ltm_mode) {
  // The platform must be settled first, since the same LTM mode has two numbers: 13 is sent as 11
  // for a plane and as 6 for a copter.
  const bool plane = platform == 1 || platform == 4 || platform == 5;
  if (plane) {
    switch (ltm_mode) {
      case 0: return 0;
      case 1: return 4;
      case 2: return 5;
      case 3: return 2;
      case 8: return 6;
      case 9: return 12;
      case 10: return 10;
      case 13: return 11;
      case 18: return 7;
      case 20: return 13;
      default: return 25;  // PLANE_MODE_ENUM_END
    }
  }
  // Here modes 0 and 1 share a number, as do 2 and 3. Modes 18 and 20 exist only in the plane
  // table and 15 only in this one, so each falls to the table's end on the other side.
  switch (ltm_mode) {
    case 0:
    case 1: return 1;
    case 2:
    case 3: return 0;
    case 8: return 2;
    case 9: return 16;
    case 10: return 3;
    case 13: return 6;
    case 15: return 9;
    default: return 22;  // COPTER_MODE_ENUM_END
  }
}

// MAVLink fix type: 1 no fix, 2 2D, 3 3D.
uint8_t mav_fix(const State& s) { return static_cast<uint8_t>(s.fix == 0 ? 1 : s.fix + 1); }

}  // namespace

std::optional<Bytes> ltm_payload(const Profile& p, char letter, uint8_t x_counter) {
  const State& s = p.state;
  le::Writer w;
  switch (letter) {
    // Roll and pitch are held in tenths of a degree; the integer division cuts toward zero, so -57
    // is sent as -5.
    case 'A': w.i16(s.pitch_dd / 10).i16(s.roll_dd / 10).i16(s.heading_deg); break;
    case 'G':
      // Speed goes out in whole metres per second: 1250 becomes 12.
      w.i32(s.lat).i32(s.lon).u8(std::min<uint32_t>(s.speed_cms / 100, 255)).i32(s.altitude_cm);
      // Satellites fill the upper six bits, hence the cap at 63, and the fix the lower two: 12
      // satellites with a 3D fix give 12 * 4 + 3 = 51.
      w.u8(static_cast<uint32_t>((std::min<uint8_t>(s.sats, 63) << 2) | ltm_fix(s)));
      break;
    case 'S':
      w.u16(static_cast<uint32_t>(s.vbat_cv) * 10).u16(std::min<uint32_t>(s.mah_drawn, 65535));
      // Scales 0..1023 to 0..255, with 512 giving 127. Multiplying first matters, as dividing
      // first would turn everything below 1023 into 0.
      w.u8(static_cast<uint32_t>(s.rssi) * 255 / 1023).u8(s.airspeed_ms);
      // Bit 0 is armed, bit 1 failsafe, and the mode starts at bit 2: armed in mode 10 gives 41.
      w.u8(static_cast<uint32_t>((s.armed ? 1 : 0) | (s.failsafe ? 2 : 0) | (s.ltm_mode << 2)));
      break;
    case 'O':
      w.i32(s.home_lat).i32(s.home_lon).i32(s.home_alt_cm);
      w.u8(1);  // OSD on
      // Home counts as set when either coordinate is nonzero, so latitude 0 with longitude 0 reads
      // as no home.
      w.u8(s.home_lat || s.home_lon ? 1 : 0);
      break;
    case 'N':
      w.u8(s.nav.mode).u8(s.nav.state).u8(s.nav.action).u8(s.nav.wp_number).u8(s.nav.error);
      w.u8(s.nav.ltm_flags);
      break;
    case 'X':
      // The counter is sent as given; advancing it between frames is up to the caller.
      w.u16(s.hdop).u8(s.sensors & sensor::HW_FAILURE ? 1 : 0).u8(x_counter);
      w.u8(s.disarm_reason).u8(0);
      break;
    default: return std::nullopt;
  }
  return w.take();
}

std::optional<Bytes> mavlink_payload(const Profile& p, uint32_t msgid, uint32_t boot_ms) {
  const State& s = p.state;
  switch (msgid) {
    case mav::HEARTBEAT: {
      mav::Heartbeat m;
      // Either derived from the LTM mode, so that one change moves both protocols, or sent exactly
      // as mav_custom_mode holds it.
      m.custom_mode =
          s.mav_mode_from_ltm ? inav7_custom_mode(p.platform_type, s.ltm_mode) : s.mav_custom_mode;
      m.type = mav_type(p.platform_type);
      m.autopilot = 0;
      // 0x01 is set in both cases and arming adds 0x80, so the value is 0x81 when armed.
      m.base_mode = static_cast<uint8_t>(0x01 | (s.armed ? 0x80 : 0));
      m.system_status = s.armed ? 4 : 3;  // active, standby
      return mav::encode(m);
    }
    case mav::SYS_STATUS: {
      mav::SysStatus m;
      m.sensors_present = m.sensors_enabled = mav_sensors(s.sensors);
      // A hardware failure clears the health of all sensors at once, while they stay present and
      // enabled.
      m.sensors_health = s.sensors & sensor::HW_FAILURE ? 0 : m.sensors_present;
      m.load = static_cast<uint16_t>(s.load_percent * 10);
      m.voltage_battery = static_cast<uint16_t>(s.vbat_cv * 10);
      m.current_battery = static_cast<int16_t>(s.amps_ca);
      m.battery_remaining = static_cast<int8_t>(s.battery_percent);
      return mav::encode(m);
    }
    case mav::GPS_RAW_INT: {
      mav::GpsRawInt m;
      // Widened before multiplying, because microseconds overflow 32 bits after about 71 minutes.
      m.time_usec = uint64_t{boot_ms} * 1000;
      m.lat = s.lat;
      m.lon = s.lon;
      m.alt = s.gps_alt_m * 1000;
      m.eph = s.gps_stats.eph;
      m.epv = s.gps_stats.epv;
      m.vel = s.speed_cms;
      // Tenths of a degree become hundredths: 905 is sent as 9050.
      m.cog = static_cast<uint16_t>(s.course_dd * 10);
      m.fix_type = mav_fix(s);
      m.satellites_visible = s.sats;
      return mav::encode(m);
    }
    case mav::SCALED_PRESSURE: {
      mav::ScaledPressure m;
      m.time_boot_ms = boot_ms;
      // Pressure and temperature are constants, 1013.25 hPa and 20.00 °C; the state's altitude
      // does not move them.
      m.press_abs = 1013.25f;
      m.temperature = 2000;
      return mav::encode(m);
    }
    case mav::ATTITUDE: {
      mav::Attitude m;
      m.time_boot_ms = boot_ms;
      m.roll = s.roll_dd / 10.0f * kRadPerDeg;
      m.pitch = s.pitch_dd / 10.0f * kRadPerDeg;
      // Yaw is sent as -180..180, so a heading of 270 becomes -90 while 180 stays.
      const int yaw = s.heading_deg > 180 ? s.heading_deg - 360 : s.heading_deg;
      m.yaw = static_cast<float>(yaw) * kRadPerDeg;
      return mav::encode(m);
    }
    case mav::GLOBAL_POSITION_INT: {
      mav::GlobalPositionInt m;
      m.time_boot_ms = boot_ms;
      m.lat = s.lat;
      m.lon = s.lon;
      // The state's altitude is relative to home, so home is added for the absolute one; both go
      // from centimetres to millimetres. Home at 10000 and altitude 2500 give 125000 here and
      // 25000 below.
      m.alt = s.home_alt_cm * 10 + s.altitude_cm * 10;
      m.relative_alt = s.altitude_cm * 10;
      // MAVLink counts this speed positive downward, so a climb of 150 is sent as -150.
      m.vz = static_cast<int16_t>(-s.vario_cms);
      // The remainder of a negative number is negative in C++, hence the second step: -90 becomes
      // 270 and is sent as 27000, while 360 becomes 0.
      m.hdg = static_cast<uint16_t>(((s.heading_deg % 360) + 360) % 360 * 100);
      return mav::encode(m);
    }
    case mav::RC_CHANNELS_RAW: {
      mav::RcChannelsRaw m;
      m.time_boot_ms = boot_ms;
      m.chan = s.rc;
      m.rssi = static_cast<uint8_t>(static_cast<uint32_t>(s.rssi) * 255 / 1023);
      return mav::encode(m);
    }
    case mav::GPS_GLOBAL_ORIGIN:
      // The origin is the home position, with its altitude in millimetres.
      return mav::encode(mav::GpsGlobalOrigin{s.home_lat, s.home_lon, s.home_alt_cm * 10});
    case mav::VFR_HUD: {
      mav::VfrHud m;
      m.airspeed = static_cast<float>(s.airspeed_ms);
      m.groundspeed = s.speed_cms / 100.0f;
      m.alt = s.altitude_cm / 100.0f;
      m.climb = s.vario_cms / 100.0f;
      m.heading = s.heading_deg;
      m.throttle = s.throttle_percent;
      return mav::encode(m);
    }
    case mav::BATTERY_STATUS: {
      mav::BatteryStatus m;
      m.current_consumed = static_cast<int32_t>(s.mah_drawn);
      // The whole pack voltage goes into the first entry; the others keep the message's defaults.
      m.voltages[0] = static_cast<uint16_t>(s.vbat_cv * 10);
      m.current_battery = static_cast<int16_t>(s.amps_ca);
      m.battery_remaining = static_cast<int8_t>(s.battery_percent);
      return mav::encode(m);
    }
    // Both ids give the same payload, so the caller's id is what tells the two messages apart.
    case mav::RADIO:
    case mav::RADIO_STATUS: {
      mav::Radio m;
      m.rxerrors = s.radio.rxerrors;
      m.fixed = s.radio.fixed_errors;
      m.rssi = s.radio.local_rssi;
      m.remrssi = s.radio.remote_rssi;
      m.txbuf = s.radio.txbuf;
      m.noise = s.radio.noise;
      m.remnoise = s.radio.remote_noise;
      return mav::encode(m);
    }
    default: return std::nullopt;
  }
}

std::vector<Bytes> adsb_payloads(const State& s) {
  std::vector<Bytes> out;
  // Without traffic the result is an empty vector, not an error.
  for (const auto& t : s.traffic) {
    mav::AdsbVehicle m;
    m.icao_address = t.icao;
    m.lat = t.lat;
    m.lon = t.lon;
    m.altitude = t.altitude_mm;
    m.heading = t.heading_cd;
    m.hor_velocity = t.speed_cms;
    m.altitude_type = 1;
    m.callsign = t.callsign;
    m.emitter_type = 1;  // light aircraft
    m.flags = mav::AdsbVehicle::VALID_COORDS | mav::AdsbVehicle::VALID_ALTITUDE |
              mav::AdsbVehicle::VALID_HEADING | mav::AdsbVehicle::VALID_VELOCITY;
    // Marked valid only when there is one; the other four flags are set for each target.
    if (!t.callsign.empty()) m.flags |= mav::AdsbVehicle::VALID_CALLSIGN;
    out.push_back(mav::encode(m));
  }
  return out;
}

Bytes msp_radio_payload(const State& s) {
  // Reads the same radio fields as the MAVLink RADIO message, in MSP's own order.
  return le::Writer()
      .u16(s.radio.rxerrors)
      .u16(s.radio.fixed_errors)
      .u8(s.radio.local_rssi)
      .u8(s.radio.remote_rssi)
      .u8(s.radio.txbuf)
      .u8(s.radio.noise)
      .u8(s.radio.remote_noise)
      .take();
}

std::vector<uint32_t> default_mavlink_messages() {
  // SCALED_PRESSURE is not in this set although mavlink_payload builds it, so a stream has to name
  // it.
  return {mav::HEARTBEAT,           mav::SYS_STATUS,
          mav::GPS_RAW_INT,         mav::ATTITUDE,
          mav::GLOBAL_POSITION_INT, mav::RC_CHANNELS_RAW,
          mav::GPS_GLOBAL_ORIGIN,   mav::VFR_HUD,
          mav::BATTERY_STATUS,      mav::RADIO};
}

}  // namespace testsupport::simfc
