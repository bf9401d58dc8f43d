// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/mavlink_messages.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/check.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "link/protocol/mavlink_defs.hpp"
#include "link/protocol/sede.hpp"

namespace {

using C = MSPCmds;
using Msg = Dispatcher::Message;
using Next = Dispatcher::Next;
using Dock = MainWindow::DockItem;
using F = AppState::Flight;

// Turns MAVLink messages into the same flight state, displays and log records that the other
// telemetry protocols feed. Handlers decode the payload, padding it where it is short, and call
// the matching method. Heartbeats settle arming and mode, position messages move the craft and
// find the home, and system and battery messages fill in the electrical figures. The sensor bits
// gathered from the system status are kept in the object until a heartbeat publishes them. Modes
// are translated to LTM numbers, so mode changes are tracked through the one shared memory.
constexpr double kE7 = 10000000.0;
constexpr double kDegPerRad = 57.29578;
constexpr uint32_t kNewModesFrom = 0x020600;  // firmware 2.6.0 numbers the modes anew
constexpr uint8_t kTypeGcs = 6;
constexpr uint8_t kMavlinkVersion = 3;
constexpr size_t kStatusTextEnd = 51;  // severity, then at most 50 characters
constexpr uint16_t kNoVoltage = 0xFFFF;

bool visible(TovoCore& c, Dock item) { return c.flight_state().item_visible(item); }

// A MAVLink 2 payload may come without its trailing zeros: sede::read zero-fills it.
template <class R>
Next read_and(TovoCore& c, const Msg& msg, void (MavlinkMessages::*handler)(const R&)) {
  (c.mavlink_messages().*handler)(sede::read<R>(msg.payload));
  return Next::END;
}

Next on_heartbeat(TovoCore& c, const Msg& m) { return read_and(c, m, &MavlinkMessages::heartbeat); }
Next on_sys_status(TovoCore& c, const Msg& m) {
  return read_and(c, m, &MavlinkMessages::sys_status);
}
Next on_gps_raw_int(TovoCore& c, const Msg& m) {
  return read_and(c, m, &MavlinkMessages::gps_raw_int);
}
Next on_attitude(TovoCore& c, const Msg& m) { return read_and(c, m, &MavlinkMessages::attitude); }
Next on_vfr_hud(TovoCore& c, const Msg& m) { return read_and(c, m, &MavlinkMessages::vfr_hud); }
Next on_rc_channels(TovoCore& c, const Msg& m) {
  return read_and(c, m, &MavlinkMessages::rc_channels);
}
Next on_origin(TovoCore& c, const Msg& m) {
  return read_and(c, m, &MavlinkMessages::gps_global_origin);
}

Next on_battery_status(TovoCore& c, const Msg& m) {
  // current_consumed (i32) leads the payload; current_battery (i16) follows the energy,
  // the temperature and the ten cell voltages.
  std::array<uint8_t, 32> p{};
  // Copies what came and leaves the rest zero; a longer payload is cut to the 32 bytes that are
  // read.
  std::copy_n(m.payload.begin(), std::min(m.payload.size(), p.size()), p.begin());
  int32_t consumed = 0;
  int16_t current = 0;
  sede::Reader rd(p);
  rd.get(consumed);
  // Offset 30 is 4 bytes consumed, 4 energy, 2 temperature and 20 for the cell voltages.
  sede::Reader at30(std::span<const uint8_t>(p).subspan(30));
  at30.get(current);
  c.mavlink_messages().battery_status(consumed, current);
  return Next::END;
}

Next on_radio(TovoCore& c, const Msg& m) {
  std::array<uint8_t, 9> p{};
  std::copy_n(m.payload.begin(), std::min(m.payload.size(), p.size()), p.begin());
  c.telemetry_replies().handle_radio(p);
  return Next::END;
}

Next on_traffic(TovoCore& c, const Msg& m) {
  c.radar().process_mavlink_radar(sede::read<MavMAVLINK_TRAFFIC_REPORT>(m.payload));
  return Next::END;
}

Next on_status_text(TovoCore&, const Msg& m) {
  // An empty payload has no severity byte to read and is logged as 0.
  const unsigned severity = m.payload.empty() ? 0u : m.payload[0];
  TovoLog::message("mavstatus (%u) %s\n", severity,
                   MavlinkMessages::status_text(m.payload).c_str());
  return Next::END;
}

}  // namespace

void MavlinkMessages::install(Dispatcher& d) {
  d.set_handler(C::MAVLINK_MSG_ID_HEARTBEAT, on_heartbeat);
  d.set_handler(C::MAVLINK_MSG_ID_SYS_STATUS, on_sys_status);
  d.set_handler(C::MAVLINK_MSG_GPS_RAW_INT, on_gps_raw_int);
  d.set_handler(C::MAVLINK_MSG_ATTITUDE, on_attitude);
  d.set_handler(C::MAVLINK_MSG_VFR_HUD, on_vfr_hud);
  d.set_handler(C::MAVLINK_MSG_RC_CHANNELS_RAW, on_rc_channels);
  d.set_handler(C::MAVLINK_MSG_GPS_GLOBAL_ORIGIN, on_origin);
  d.set_handler(C::MAVLINK_MSG_BATTERY_STATUS, on_battery_status);
  d.set_handler(C::MAVLINK_MSG_ID_RADIO, on_radio);
  d.set_handler(C::MAVLINK_MSG_ID_TRAFFIC_REPORT, on_traffic);
  d.set_handler(C::MAVLINK_MSG_STATUSTEXT, on_status_text);
}

void MavlinkMessages::read_rc_settings() {
  const auto& set = core_.settings();
  // The negative modes tell these two configured ranges apart from each other. An empty or absent
  // setting adds no range.
  if (auto ph = set.get_mavph(); ph && !ph->empty()) parse_rc_mav(ph->c_str(), -2);
  if (auto rth = set.get_mavrth(); rth && !rth->empty()) parse_rc_mav(rth->c_str(), -3);
}

// Versions hold one number per byte, so 0x020501 is 2.5.1 and takes the older map, while 0x020600
// and an unknown 0 take the current one.
MSPLTM MavlinkMessages::flight_mode(uint32_t custom_mode, uint8_t type, uint32_t fc_vers) {
  // A link that was never identified over MSP has no version: it is current firmware,
  // which numbers the modes itself (the older map would show angle as altitude hold).
  if (fc_vers != 0 && fc_vers < kNewModesFrom) return mav::xmav2inav(custom_mode, type == 1);
  // Current firmware flies rovers and boats with the fixed-wing modes.
  const bool plane_modes = type == 1 || type == 10 || type == 11;
  return mav::mav2inav(custom_mode, plane_modes);
}

// Announces a ground station with no autopilot. That autopilot value is the one heartbeat()
// ignores, so this message coming back over the link would not be taken for a craft.
std::vector<uint8_t> MavlinkMessages::own_heartbeat() {
  MavMAVLINK_HEARTBEAT m;
  m.type = kTypeGcs;
  m.autopilot = AUTOPILOT_INVALID;
  m.mavlink_version = kMavlinkVersion;
  return sede::write(m);
}

std::string MavlinkMessages::status_text(std::span<const uint8_t> payload) {
  if (payload.size() <= 1) return {};
  // The text need not end in a zero byte: the limit leaves at most 50 characters, and a zero found
  // earlier cuts it shorter. Blanks at the ends are stripped last.
  const size_t end = std::min(payload.size(), kStatusTextEnd);
  std::string_view raw(reinterpret_cast<const char*>(payload.data()) + 1, end - 1);
  raw = raw.substr(0, raw.find('\0'));
  return std::string(text::strip(raw));
}

void MavlinkMessages::heartbeat(const MavMAVLINK_HEARTBEAT& m) {
  // A ground station, radio or companion computer on the same link says nothing of the craft.
  if (m.autopilot == AUTOPILOT_INVALID) return;
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  if (!n.has_craft()) {
    // The vehicle type is stored before the icon is made, because the icon is made once.
    s.ident.vers.mrtype = mav::mav2mw(m.type);
    fs.init_craft_icon();
  }
  // The top bit of base_mode is MAVLink's armed flag. It has to be stored before
  // armed_processing() runs, which works from it.
  f.armed = (m.base_mode & 0x80) != 0;
  s.status.sensors = sensors_;
  const bool changed = fs.armed_processing(f.armed ? 1 : 0, "mav");
  // The translated number is what the shared mode memory and the D-Bus state expect; the raw
  // custom mode differs between firmware versions and vehicle types.
  const auto mode = static_cast<uint8_t>(flight_mode(m.custom_mode, m.type, s.ident.vers.fc_vers));
  if (mode != f.last_mode) {
    f.last_mode = mode;
    switch (mode) {
      case 9: f.pos_state |= F::POS_POSHOLD; break;
      case 10: f.pos_state |= F::POS_WP; break;
      case 13: f.pos_state |= F::POS_RTH; break;
      case 8: f.pos_state |= F::POS_ALTH; break;
      case 18: f.pos_state |= F::POS_CRUISE; break;
      // Mode 15 raises no flag and leaves the icon marked as it was, unlike the other unlisted
      // modes, which set it back to normal.
      case 15: break;
      default:
        if (n.has_craft()) n.craft().set_normal();
        break;
    }
    // Sent on a new mode, or below on an arming change alone, so one heartbeat sends it once at
    // most.
    fs.update_mss_state(mode);
  } else if (changed) {
    fs.update_mss_state(mode);
  }
  if (core_.logger().get_is_logging()) core_.logger().mav_heartbeat(m);
}

void MavlinkMessages::sys_status(const MavMAVLINK_SYS_STATUS& m) {
  auto& s = core_.state();
  constexpr auto kVolts = static_cast<uint8_t>(NavStatusSPK::Volts);
  // The sensors are worked out only while voltage is the sole speech bit. Finding a barometer or
  // GPS adds a bit and so ends the detection; until then each message tries again.
  if (s.msp.spk == kVolts) {
    // The low byte holds the compass (0x04), pressure (0x08) and GPS (0x20) health bits. With 0x2C
    // the sensors become 3, then 11, then 15.
    const uint8_t health = static_cast<uint8_t>(m.onboard_control_sensors_health & 0xFF);
    sensors_ = 1;
    if (health & 0x08) {
      s.msp.spk = kVolts | static_cast<uint8_t>(NavStatusSPK::BARO);
      sensors_ = 3;
    }
    if (health & 0x20) {
      s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
      sensors_ |= 8;
    }
    if (health & 0x04) sensors_ |= 4;
  }
  // 0xFFFF: the sender does not measure the voltage.
  if (m.voltage_battery != kNoVoltage) core_.battery().set_bat_stat(m.voltage_battery / 100);
  if (core_.logger().get_is_logging()) core_.logger().mav_sys_status(m);
}

void MavlinkMessages::gps_raw_int(const MavMAVLINK_GPS_RAW_INT& m) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  // 0xFFFF says the course is unknown; update_mav_gps() derives one from the movement in that
  // case.
  s.msp.compass = m.cog == 0xFFFF;
  double moved = 0.0;
  const uint8_t fix = core_.gps_info().update_mav_gps(m, core_.settings().get_dms(),
                                                      visible(core_, Dock::GPS_STATUS), moved);
  f.nsats = m.satellites_visible;
  s.status.gps_sats = m.satellites_visible;
  f.gps_fix = fix;
  // Fix types 0 and 1 are no GPS and no fix, so a position counts from the 2-D fix on.
  f.gps_valid = fix > 1;
  if (f.gps_valid) {
    fs.sat_coverage();
    const double lat = GPSInfo::get_lat(), lon = GPSInfo::get_lon();
    if (f.armed) {
      // With an unknown speed the whole odometer step is left out. Unlike the LTM path, this one
      // needs no known home.
      if (m.vel != 0xFFFF) fs.update_odo(m.vel / 100.0, moved);
      if (f.home_known) {
        const auto cd = geo::csedist(lat, lon, f.home.lat, f.home.lon);
        MSP_COMP_GPS cg;
        cg.range = static_cast<uint16_t>(std::lround(cd.distance * geo::METRES_PER_NM));
        // Measured from the craft to the home, so it points the way back.
        cg.direction = static_cast<int16_t>(std::lround(cd.course));
        core_.telemetry_replies().comp_gps(cg);
      } else {
        s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
        n.nav_status().cg_on();
        // Armed without a known home, the craft's present position is proposed as home, and this
        // repeats with each fix until one is known.
        f.app_home = {lat, lon};
        fs.home_changed(lat, lon);
        f.pos_state |= F::POS_HOME;
      }
    }
    if (n.has_craft()) {
      fs.update_pos_info();
      // The home flag raised just above is acted on in the same message if there is a craft icon;
      // otherwise it stays raised for later. The altitude comes in millimetres.
      if (f.pos_state != 0) fs.process_pos_states("MavGPS", lat, lon, m.alt / 1000.0);
    }
  }
  n.flight_box().update(visible(core_, Dock::FLIGHT_VIEW));
  n.dirn_box().update(visible(core_, Dock::DIRECTION_VIEW));
}

void MavlinkMessages::attitude(const MavMAVLINK_ATTITUDE& m) {
  auto& n = core_.neighbours();
  int heading = static_cast<int>(m.yaw * kDegPerRad);
  // Yaw runs from -pi to pi: -1.5708 rad is -90 degrees and becomes 270.
  if (heading < 0) heading += 360;
  core_.state().flight.heading = static_cast<int16_t>(heading);
  n.nav_status().set_mav_attitude(m, visible(core_, Dock::NAV_STATUS));
  const auto roll = static_cast<int16_t>(m.roll * kDegPerRad * 10);
  // Tenths of a degree with the sign turned: a pitch of 0.1 rad is passed as -57.
  const auto pitch = static_cast<int16_t>(-(m.pitch * kDegPerRad * 10));
  n.art_win().update(roll, pitch, visible(core_, Dock::ART_HOR));
}

void MavlinkMessages::vfr_hud(const MavMAVLINK_VFR_HUD& m) {
  // Attitude messages write the same heading, so the message that came last decides it.
  core_.state().flight.heading = m.heading;
  core_.neighbours().nav_status().set_mav_altitude(m, visible(core_, Dock::NAV_STATUS));
}

void MavlinkMessages::rc_channels(const MavMAVLINK_RC_CHANNELS& m) {
  if (!core_.logger().get_is_logging()) return;
  core_.logger().mav_rc_channels(m);
  // The RSSI runs 0..254; 255 is "unknown", which shows nothing.
  if (m.rssi != RSSI_UNKNOWN) {
    // Scales to the 0..1023 of the radio display: 254 gives 1023 and 127 gives 511. The product is
    // formed in int, so it does not overflow.
    core_.neighbours().radio_status().update_rssi(static_cast<uint16_t>(m.rssi * 1023 / 254),
                                                  visible(core_, Dock::RADIO_STATUS));
  }
}

void MavlinkMessages::gps_global_origin(const MavMAVLINK_GPS_GLOBAL_ORIGIN& m) {
  auto& s = core_.state();
  auto& f = s.flight;
  // The controller sends 0,0 before it has a home of its own.
  if (m.latitude != 0 || m.longitude != 0) {
    const double lat = m.latitude / kE7, lon = m.longitude / kE7;
    f.app_home = {lat, lon};
    // Controllers may repeat the origin; the home flag and its handling follow only when the home
    // really moved.
    if (core_.flight_state().home_changed(lat, lon)) {
      core_.neighbours().nav_status().cg_on();
      s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
      f.pos_state |= F::POS_HOME;
      core_.flight_state().process_pos_states("MAvOrig", lat, lon, m.altitude / 1000.0);
    }
  }
  // Logged in any case, including the 0,0 that is not used as a home.
  if (core_.logger().get_is_logging()) core_.logger().mav_gps_global_origin(m);
}

void MavlinkMessages::battery_status(int32_t consumed, int16_t current) {
  auto& curr = core_.state().battery.curr;
  // -1 is "not measured": neither becomes a figure (nor a 655 A maximum).
  const bool have_mah = consumed != -1, have_amps = current != -1;
  // Other negative values are raised to 0 before the cast, which would turn them into huge
  // unsigned figures.
  if (have_mah) curr.mah = static_cast<uint32_t>(std::max(consumed, 0));
  if (have_amps) curr.centi_amps = static_cast<uint16_t>(std::max<int16_t>(current, 0));
  // Zeros alone do not prove that a current sensor exists. With 350 consumed and a current of -1
  // the capacity is shown, while the last current and the maximum stay untouched.
  if ((have_mah && consumed != 0) || (have_amps && current != 0)) {
    curr.amps_valid = true;
    core_.neighbours().nav_status().current(curr, 2);
    if (have_amps) core_.flight_state().update_max_amps(curr.centi_amps);
  }
}

// Reads "channel:low:high", so "8:1700:2100" is channel 8 from 1700 to 2100. Text without exactly
// three parts is ignored without a message, and a good one is appended to the ranges already held.
void MavlinkMessages::parse_rc_mav(const char* s, int32_t mode) {
  TOVO_RETURN_IF_FAIL(s != NULL);
  const auto parts = text::split(s, ':');
  if (parts.size() != 3) return;
  RcRange r;
  r.channel = static_cast<uint8_t>(text::leading_int<int>(parts[0]));
  r.low = static_cast<uint16_t>(text::leading_int<int>(parts[1]));
  r.high = static_cast<uint16_t>(text::leading_int<int>(parts[2]));
  r.mode = mode;
  rc_ranges_.push_back(r);
}
