// SPDX-License-Identifier: GPL-3.0-or-later
// SmartPort: one sensor value per frame, collected in the link's SportDevValues.
#include <cmath>
#include <string>

#include "base/enum_table.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/vehicle/receiver_telemetry.hpp"
#include "link/protocol/sport_dev_enums.hpp"

namespace {

using Dock = MainWindow::DockItem;
using F = AppState::Flight;
using ID = SportDevFrID;

constexpr uint32_t kMaxCurrent = 9989;  // 0.1 A; above it the sensor has no reading
constexpr uint32_t kMaxVolts = 8000;    // 0.01 V
constexpr int32_t kMaxHomeReset = 499;  // m from the computed range

// An id the table does not know gives an empty string rather than a null, so the log calls can
// take c_str() of the result.
std::string id_name(ID id) {
  const auto* e = enums::find(id);
  return e ? std::string(e->name) : std::string();
}

// The signed sensors send two's complement in the unsigned word: 0xFFFFFFF6 reads as -10.
int32_t as_i32(uint32_t v) { return static_cast<int32_t>(v); }

// T1 and T2 pack their fields as decimal digits; digit(1234, 100) is 1234 / 100 % 10 = 2. The
// place is a power of ten, never 0.
unsigned digit(uint32_t value, uint32_t place) { return value / place % 10; }

// The setting as a number: it decides how FUEL_ID is taken, and only 2 puts the mAh total into the
// analog and status records.
uint8_t fuel_unit(TovoCore& c) { return static_cast<uint8_t>(c.settings().get_smartport_fuel()); }

}  // namespace

// Most values are only stored until another id sends them on. Altitude, climb and latitude wait
// for a longitude (sport_coordinate), and the voltage waits for an RSSI or flight-mode value. A
// panel may therefore show values from several frames.
void ReceiverTelemetry::process_sport(unsigned id, uint32_t value) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  auto& v = core_.link().sport_values();
  if (!v.active) {
    first_message("S-Port telemetry");
    v.active = true;
  }
  // Stamped before the switch, since the attitude records below belong to this time.
  if (core_.logger().get_is_logging()) core_.logger().log_time();
  // Any id counts as reception, even one the switch ignores.
  s.ticks.last_rx = s.ticks.last_req = s.ticks.counter;
  if (s.link.error_shown) {
    core_.set_error_status(std::nullopt);
    s.link.error_shown = false;
  }
  // Asked again for each value, so a controller identified later over MSP changes the reading at
  // once.
  const bool inav7 = reading() == Reading::INAV7;
  auto& curr = s.battery.curr;
  switch (static_cast<ID>(id)) {
    case ID::ALT_ID:
      // Kept in cm, as the altitude record takes it; the position steps divide it by 100 for
      // metres.
      v.alt = as_i32(value);
      s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::ELEV);
      break;
    case ID::VARIO_ID:
      // INAV sends cm/s already.
      v.vario = inav7 ? as_i32(value) : as_i32(value) / 10;
      break;
    case ID::CURR_ID:
      if (value <= kMaxCurrent) {
        curr.amps_valid = true;
        curr.centi_amps = static_cast<uint16_t>(value * 10);
        fs.update_max_amps(curr.centi_amps);
        n.nav_status().current(curr, fuel_unit(core_));
      }
      break;
    case ID::VFAS_ID:
      // 80.00 V and above is dropped and the last voltage stands. A value of 1480 is 14.8 V.
      if (value < kMaxVolts) {
        s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::Volts);
        v.volts = value / 100.0;
      }
      break;
    case ID::T1_ID: sport_flight_mode(v, value); break;
    case ID::T2_ID: sport_gps_state(v, value); break;
    case ID::HOME_DIST: {
      const int64_t ours = v.range;
      // Near home a few metres would be a large share of the range. The test also keeps 0 out of
      // the division below.
      if (ours > 100) {
        // In 64 bits: the value is the sender's and may be anything.
        const int64_t diff = ours - static_cast<int64_t>(value);
        // Integer percent of our own range: at 200 m, a sensor value of 181 gives 19 * 100 / 200 =
        // 9 and is quiet, while 180 gives 10 and is logged.
        if (diff * 100 / ours > 9) {
          TovoLog::message("%s %um (tovo: %u, diff: %d)\n", id_name(ID::HOME_DIST).c_str(), value,
                           static_cast<unsigned>(ours), static_cast<int>(diff));
        }
      }
      break;
    }
    case ID::PITCH:
    case ID::ROLL: {
      // INAV 7 sends tenths of a degree, signed.
      const int32_t tenths = inav7 ? as_i32(value) : as_i32(value) * 10;
      if (static_cast<ID>(id) == ID::PITCH) {
        // Division drops the fraction towards zero: -155 tenths becomes -15 degrees.
        v.pitch = tenths / 10;
      } else {
        v.roll = tenths / 10;
      }
      // Either id sends both angles, the other one with its last value.
      sport_attitude(v);
      break;
    }
    case ID::FUEL_ID:
      switch (fuel_unit(core_)) {
        case 0: curr.mah = 0; break;
        case 1:
        // Capped because sport_analog and the status frame narrow it to 16 bits when the unit is
        // 2: 70000 would wrap to 4464.
        case 2: curr.mah = value > 0xFFFF ? 0xFFFF : value; break;
        default: curr.mah = value; break;
      }
      break;
    // X and Y only wait here. The attitude is worked out when Z arrives, from the latest of all
    // three.
    case ID::ACCX_ID: v.ax = as_i32(value) / 100.0; break;
    case ID::ACCY_ID: v.ay = as_i32(value) / 100.0; break;
    case ID::ACCZ_ID: {
      v.az = as_i32(value) / 100.0;
      // Tilt from the direction of gravity, which holds only while the craft itself is not
      // accelerating. With ax 0.5, ay 0 and az 0.87 the angle is 29.9 degrees, so pitch is -29 and
      // the horizon gets -290 tenths.
      const double deg = 180.0 / M_PI;
      const int pitch =
          -static_cast<int>(std::atan2(v.ax, std::sqrt(v.ay * v.ay + v.az * v.az)) * deg);
      const int roll =
          static_cast<int>(std::atan2(v.ay, std::sqrt(v.ax * v.ax + v.az * v.az)) * deg);
      n.art_win().update(roll * 10, pitch * 10, fs.item_visible(Dock::ART_HOR));
      if (core_.logger().get_is_logging()) {
        core_.logger().attitude(Logger::Roll{static_cast<double>(roll)},
                                Logger::Pitch{static_cast<double>(pitch)},
                                Logger::Heading{static_cast<int>(v.cse)});
      }
      break;
    }
    case ID::GPS_LONG_LATI_ID: sport_coordinate(v, value); break;
    case ID::GPS_ALT_ID: v.galt = as_i32(value) / 100.0; break;
    // Thousandths of a knot to m/s: 10000 is 10 knots, or 5.14 m/s.
    case ID::GPS_SPEED_ID: v.spd = value / 1000.0 * 0.51444444; break;
    case ID::GPS_COURS_ID:
      v.cse = value / 100.0;
      // Only NavStatus hears of the course now; the flight state's heading takes it at the next
      // pitch or roll.
      n.nav_status().sport_hdr(static_cast<int16_t>(v.cse));
      break;
    case ID::RSSI_ID:
      // Percent to the 0..1023 scale: 75 gives 75 * 1023 / 100 = 767.
      v.rssi = static_cast<int32_t>((value & 0xFF) * 1023 / 100);
      sport_analog(v);
      break;
    case ID::ADC2_ID:
      // Bit 0 records that the link sends a real HDOP; sport_gps_state then stops deriving a
      // coarse one from T2.
      v.flags |= 1;
      f.hdop = static_cast<uint16_t>((value & 0xFF) * 10);
      v.rhdop = f.hdop;
      break;
    default: break;
  }
}

// The pitch and roll ids carry no heading, so the last GPS course stands in for it. The LTM record
// takes whole degrees and the horizon tenths: a roll of 15 goes out as 15 and as 150.
void ReceiverTelemetry::sport_attitude(SportDevValues& v) {
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  const int16_t heading = static_cast<int16_t>(v.cse);
  core_.state().flight.heading = heading;
  LTM_AFRAME a;
  a.pitch = static_cast<int16_t>(v.pitch);
  a.roll = static_cast<int16_t>(v.roll);
  a.heading = heading;
  n.nav_status().update_ltm_a(a, fs.item_visible(Dock::NAV_STATUS));
  n.art_win().update(v.roll * 10, v.pitch * 10, fs.item_visible(Dock::ART_HOR));
  if (core_.logger().get_is_logging()) {
    core_.logger().attitude(Logger::Roll{static_cast<double>(v.roll)},
                            Logger::Pitch{static_cast<double>(v.pitch)}, Logger::Heading{heading});
  }
}

// Runs on each RSSI value and sends it with the last voltage and current. Volts are in tenths, so
// 14.8 V is 148; vbat has only 8 bits, and the wider volts field carries what lies above 25.5 V.
void ReceiverTelemetry::sport_analog(const SportDevValues& v) {
  const auto& curr = core_.state().battery.curr;
  AnalogReport r;
  r.volts = static_cast<uint16_t>(v.volts * 10);
  r.analog.vbat = static_cast<uint8_t>(r.volts);
  r.analog.powermetersum = fuel_unit(core_) == 2 ? static_cast<uint16_t>(curr.mah) : 0;
  r.analog.rssi = static_cast<uint16_t>(v.rssi);
  r.analog.amps = static_cast<int16_t>(curr.centi_amps);
  core_.battery().process_msp_analog(r);
}

// One id carries both halves: bit 31 marks a longitude, bit 30 a negative value, the low 30 bits
// the size. A latitude is only stored; the longitude completes the pair and drives the whole
// position step, so the latitude has to come first for both to belong together.
void ReceiverTelemetry::sport_coordinate(SportDevValues& v, uint32_t value) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  // 1/10000 minute: x 50 / 3 is 1e-7 degree; in 64 bits, as it overflows 32 above 71.6°.
  const int64_t magnitude = value & 0x3FFFFFFF;
  // Multiplied before dividing to keep the precision: 52.5 degrees arrives as 31500000 and becomes
  // 525000000.
  int64_t e7 = magnitude * 50 / 3;
  if (value & 0x40000000) e7 = -e7;
  if (!(value & 0x80000000)) {
    v.lat = static_cast<int32_t>(e7);
    return;
  }
  v.lon = static_cast<int32_t>(e7);

  fs.init_craft_icon();
  MSP_ALTITUDE a;
  a.estalt = v.alt;
  a.vario = static_cast<int16_t>(v.vario);
  f.alt = a;
  n.nav_status().set_altitude(a, fs.item_visible(Dock::NAV_STATUS));
  n.vario_box().update(fs.item_visible(Dock::VARIO_VIEW), a.vario);
  double moved = 0.0;
  core_.gps_info().update_sport(v, core_.settings().get_dms(), fs.item_visible(Dock::GPS_STATUS),
                                moved);
  const double lat = GPSInfo::get_lat(), lon = GPSInfo::get_lon();
  // The coordinate says nothing of the fix; this is the one the last T2 value left in v.
  if (v.fix != 0) {
    fs.sat_coverage();
    if (f.armed) {
      if (!f.home_known) {
        // The count grows in sport_gps_state. Testing for equality ends the message once it passes
        // 10.
        if (f.no_fix_homes == 10) TovoLog::message("No home position yet\n");
      } else if (f.nsats >= s.ident.min_sats && fs.pos_valid(lat, lon)) {
        s.ticks.last_telem = s.ticks.counter;
        // Kept for two later checks: the HOME_DIST comparison and the distance limit for a home
        // reset.
        v.range = static_cast<int32_t>(send_home_distance(lat, lon));
        fs.update_odo(v.spd, moved);
      }
    }
  }
  if (n.has_craft() && v.fix != 0 && v.sats >= s.ident.min_sats) fs.update_pos_info();
  // The altitude is in cm here and is handed on in metres.
  if (f.pos_state != 0) fs.process_pos_states("Sport", lat, lon, v.alt / 100.0);
  n.flight_box().update(fs.item_visible(Dock::FLIGHT_VIEW));
  n.dirn_box().update(fs.item_visible(Dock::DIRECTION_VIEW));
}

// T2 holds the satellites in its last two digits, the accuracy in the hundreds and flag bits from
// the thousands up: 1 fix, 2 home fix, 4 home reset. So 7915 means 15 satellites, an HDOP of 550 -
// 50 * 9 = 100 (1.00) and all three flags.
void ReceiverTelemetry::sport_gps_state(SportDevValues& v, uint32_t value) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  const uint8_t sats = static_cast<uint8_t>(value % 100);
  // Taken before the count is overwritten, for the comparison with zero further down.
  const uint8_t before = f.nsats;
  f.nsats = sats;
  if (!(v.flags & 1)) {
    f.hdop = static_cast<uint16_t>(550 - 50 * digit(value, 100));
    v.rhdop = f.hdop;
  }
  const uint32_t d = value / 1000;
  const uint8_t fix = (d & 1) ? 3 : 0;
  const double lat = GPSInfo::get_lat(), lon = GPSInfo::get_lon();
  if ((d & 2) && !f.home_known && f.armed) {
    if (fs.home_changed(lat, lon)) {
      if (fix != 0) {
        core_.neighbours().nav_status().cg_on();
        s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
        f.pos_state |= F::POS_HOME;
        fs.process_pos_states("SPort", lat, lon, 0);
      } else {
        // A home was announced without a fix: it is only counted, and sport_coordinate reports it.
        ++f.no_fix_homes;
      }
    }
  }
  if (d & 4) {
    const std::string name = id_name(ID::T2_ID);
    // A reset is believed only while the last computed range is at most 499 m; further out it is
    // logged and the home stays.
    if (v.range <= kMaxHomeReset) {
      TovoLog::message("SPORT: %s set home: changed home position %f %f\n", name.c_str(), lat, lon);
      fs.home_changed(lat, lon);
      f.pos_state |= F::POS_HOME;
      fs.process_pos_states("SPort", lat, lon, 0);
    } else {
      TovoLog::message(
          "SPORT: %s Ignoring (bogus?) set home, range > 500m: requested home position %f %f\n",
          name.c_str(), lat, lon);
    }
  }
  // True only when the count goes to or from zero: 0 to 7 or 7 to 0, but not 7 to 8.
  if ((before == 0) != (sats == 0)) {
    f.last_nsats = sats;
    core_.neighbours().nav_status().sats(sats, true);
  }
  v.sats = sats;
  v.fix = fix;
  fs.flash_gps();
  s.ticks.last_telem = s.ticks.counter;
}

// T1 is a sum of decimal digits, and the higher digits overrule the lower. For INAV 7, 1215 reads
// as: ones 5, armed and ready; tens 1, mode 2; hundreds 2, mode 8; thousands 1, mode 13, which
// stands.
void ReceiverTelemetry::sport_flight_mode(SportDevValues& v, uint32_t value) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  const bool inav7 = reading() == Reading::INAV7;
  const unsigned ones = digit(value, 1);
  const bool armed_bit = ones & 4;
  // Armed is taken at once. A disarm is acted on at the first value without the bit, and the count
  // keeps the following ones from repeating it.
  if (armed_bit) {
    f.armed = true;
    sport_disarms_ = 0;
  } else if (++sport_disarms_ == 1 && f.armed) {
    TovoLog::message("Assumed disarm from SPORT %ds\n", fs.duration_s());
    f.armed = false;
    fs.init_have_home();
  }
  uint32_t candidate = (ones & 1) ? 0 : WARN_NOT_READY;

  uint8_t mode;
  switch (digit(value, 10)) {
    case 1: mode = 2; break;
    case 2: mode = 3; break;
    // INAV's passthrough is MANUAL; older readings took it as acro.
    case 4: mode = inav7 ? 0 : 1; break;
    case 0: mode = 1; break;
    default: mode = 0; break;
  }
  const unsigned hundreds = digit(value, 100);
  // With both bits set (6) the second test wins and the mode is 9.
  if (hundreds & 2) mode = 8;
  if (hundreds & 4) mode = 9;
  const unsigned thousands = digit(value, 1000);
  bool failsafe;
  if (inav7) {
    // Bits: head-free (4) may come with any of them; RTH wins over the others.
    if (thousands & 8) mode = 18;
    if (thousands & 2) mode = 10;
    if (thousands & 1) mode = 13;
    // Flaperon (1), autotune (2) and failsafe (4) add up in the ten-thousands.
    failsafe = digit(value, 10000) >= 4;
  } else {
    // The older reading compares whole digits, so a 3 or a 5 leaves the mode from the lower
    // digits.
    if (thousands == 1) mode = 13;
    if (thousands == 2) mode = 10;
    if (thousands == 8) mode = 18;
    // Only a ten-thousands digit of exactly 4 counts here; 61005 is a failsafe in the bitwise
    // reading above but not in this one.
    failsafe = value >= 40000 && value <= 49999;
  }
  // failsafe_on and failsafe_off log and touch the map, so they run on a change only.
  if (failsafe != f.failsafe) {
    if (failsafe) {
      candidate = WARN_FAILSAFE;
      failsafe_on();
    } else {
      failsafe_off();
    }
  }
  // After failsafe_on the word already equals the candidate, and the widget is not told twice.
  if (f.rx_arm_warn != candidate) {
    f.rx_arm_warn = candidate;
    core_.neighbours().main_window().set_arm_warn_visible(candidate != 0);
  }
  uint64_t bits = mode_bits(mode);
  if (armed_bit) bits |= s.ident.arm_mask;
  mode_steps(kSport, mode, bits);

  LTM_SFRAME st;
  st.vbat = static_cast<uint16_t>(v.volts * 1000);
  st.vcurr = fuel_unit(core_) == 2 ? static_cast<uint16_t>(s.battery.curr.mah) : 0;
  st.rssi = static_cast<uint8_t>(v.rssi * 255 / 1023);
  st.airspeed = 0;
  // Mode from bit 2 up, failsafe in bit 1, armed in bit 0: mode 13 while armed is 13 * 4 + 1 = 53.
  st.flags = static_cast<uint8_t>(mode << 2 | (failsafe ? 2 : 0) | (f.armed ? 1 : 0));
  core_.neighbours().nav_status().update_ltm_s(st, fs.item_visible(Dock::NAV_STATUS), true);
}
