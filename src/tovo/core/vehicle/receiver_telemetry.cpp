// SPDX-License-Identifier: GPL-3.0-or-later
// The steps every receiver protocol shares, and CRSF.
#include "core/vehicle/receiver_telemetry.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "link/protocol/msp_names.hpp"

namespace {

using Dock = MainWindow::DockItem;
using F = AppState::Flight;

constexpr double kE7 = 10000000.0;
constexpr double kMaxHomeNm = 256.0;  // a home further away is not the craft's

// CRSF frame types.
constexpr uint8_t kGps = 0x02, kVario = 0x07, kBattery = 0x08, kLink = 0x14, kAttitude = 0x1E,
                  kFlightMode = 0x21, kDevice = 0x29;
// A 16-bit field with all bits set carries no value; the GPS and battery steps turn it into 0.
constexpr uint16_t kUnknown = 0xFFFF;

// Big-endian, and without a bounds check: process_crsf has compared the payload with the length
// its type needs before any reader gets here.
uint16_t be16(std::span<const uint8_t> p, size_t at) {
  return static_cast<uint16_t>(p[at] << 8 | p[at + 1]);
}
// Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit. The final cast restores negative coordinates.
int32_t be32(std::span<const uint8_t> p, size_t at) {
  return static_cast<int32_t>(uint32_t{p[at]} << 24 | uint32_t{p[at + 1]} << 16 |
                              uint32_t{p[at + 2]} << 8 | p[at + 3]);
}

// A text field: up to the first zero or the frame's end, made valid UTF-8.
std::string text_of(std::span<const uint8_t> p) {
  const auto end = std::find(p.begin(), p.end(), uint8_t{0});
  const std::string raw(p.begin(), end);
  // GLib returns a new string that belongs to the caller, so it is copied into out and then freed
  // with g_free.
  gchar* valid = g_utf8_make_valid(raw.data(), static_cast<gssize>(raw.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

// Pairs a text with the mode number that msp::ltm_mode names and mode_steps compares.
struct CrsfMode {
  const char* text;
  uint8_t mode;
};
// What INAV shows as its flight mode, all armed; any other text is a disarmed craft.
constexpr CrsfMode kCrsfModes[] = {
    {"AIR", 1},   {"ACRO", 1}, {"MANU", 0}, {"RTH", 13}, {"HOLD", 9}, {"CRUZ", 18},
    {"CRSH", 18}, {"AH", 8},   {"WP", 10},  {"ANGL", 2}, {"HOR", 3},
};
// Sent while armed when the home is reset: the craft stays in its mode.
constexpr const char* kHomeReset = "HRST";
// Sent in place of a mode name, so the real mode is unknown while it lasts and crsf_mode passes 0.
constexpr const char* kFailsafe = "!FS!";

}  // namespace

const ReceiverTelemetry::Source ReceiverTelemetry::kCrsf{"CRSF", "CRSF", "CRSF status", true,
                                                         false};
// With both flags false, mode_steps never fills an empty home from crsf_ for this protocol.
const ReceiverTelemetry::Source ReceiverTelemetry::kSport{"SPort/LTM", "Sport", "SPort status",
                                                          false, false};
const ReceiverTelemetry::Source ReceiverTelemetry::kFlysky{"Flysky", "Flysky", "Flysky", false,
                                                           true};

// The older reading needs positive proof. INAV 6.1.0 (0x060100) is below 0x070000 and is LEGACY; a
// link that has shown nothing, or INAV without its version yet, is INAV7. The answer can change as
// identification proceeds, so callers should not keep it.
ReceiverTelemetry::Reading ReceiverTelemetry::reading() const {
  const auto& id = core_.state().ident;
  if (id.variant_seen && !id.inav) return Reading::LEGACY;
  if (id.inav && id.version_seen && id.vers.fc_vers < 0x070000) return Reading::LEGACY;
  return Reading::INAV7;
}

// ---- common ----

void ReceiverTelemetry::first_message(const char* label) {
  auto& link = core_.state().link;
  core_.identification().set_verlab(label);
  link.serstate = TOVOSERSTATE::TELEM;
  // A protocol chosen by the user may have forced no-poll already; its saved value is the
  // user's, which link down brings back.
  if (!link.no_poll) {
    link.no_poll_saved = link.no_poll;
    link.no_poll = true;
  }
}

// Receiver protocols carry no box flags. Modes 13 and 15 are given the RTH mask so that
// armed_processing sees a return home; other modes get the last known box bits. The armed bit is
// not added here: process_sport's flight-mode step adds it itself.
uint64_t ReceiverTelemetry::mode_bits(uint8_t mode) const {
  const auto& s = core_.state();
  return mode == 13 || mode == 15 ? s.ident.rth_mask : s.status.box_bits;
}

// Does not test whether a failsafe is already on: the callers do, or each message would log and
// raise the warning again.
void ReceiverTelemetry::failsafe_on() {
  auto& f = core_.state().flight;
  TovoLog::message("Failsafe asserted %ds\n", core_.flight_state().duration_s());
  core_.flight_state().map_show_warning("FAILSAFE");
  f.failsafe = true;
  if (f.rx_arm_warn != WARN_FAILSAFE) {
    f.rx_arm_warn = WARN_FAILSAFE;
    core_.neighbours().main_window().set_arm_warn_visible(true);
  }
}

// Leaves the arm-warning word alone. crsf_mode clears it right after, and the SmartPort step
// replaces it with its own candidate.
void ReceiverTelemetry::failsafe_off() {
  TovoLog::message("Failsafe cleared %ds\n", core_.flight_state().duration_s());
  core_.flight_state().map_hide_warning();
  core_.state().flight.failsafe = false;
}

void ReceiverTelemetry::clear_arm_warning() {
  auto& f = core_.state().flight;
  // Runs on almost every CRSF mode message, so a word that is already 0 ends here without touching
  // the widget.
  if (f.rx_arm_warn == 0) return;
  f.rx_arm_warn = 0;
  core_.neighbours().main_window().set_arm_warn_visible(false);
}

// Callers set f.armed first, since arming is processed and logged here from the state they leave.
// Most steps run only when the mode number changes, so a protocol may repeat its mode as often as
// it likes.
void ReceiverTelemetry::mode_steps(const Source& src, uint8_t mode, uint64_t bits) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  // Comes before the mode comparison so that an arming change is handled even when the mode stays;
  // its result then triggers the state update on its own.
  const bool changed = fs.armed_processing(bits, src.arming);
  if (mode != f.last_mode) {
    f.last_mode = mode;
    // Kept so that the log shows the position flags both before and after raise_mode_flags.
    const uint32_t before = f.pos_state;
    fs.raise_mode_flags(mode, src.flysky);
    const std::string name = msp::ltm_mode(mode);
    TovoLog::message("New %s Mode %s (%d) %d %ds %f %f %x %x\n", src.log, name.c_str(), mode,
                     f.armed ? 1 : 0, fs.duration_s(), f.last_pos.lat, f.last_pos.lon, before,
                     f.pos_state);
    n.main_window().set_label(MainWindow::Label::fmode, name);
    fs.update_mss_state(mode);
  } else if (changed) {
    fs.update_mss_state(mode);
  }
  // An empty home takes the CRSF position, but only one this link reported.
  if ((src.crsf || src.flysky) && s.link.crsf_seen && f.app_home.lat == 0.0 &&
      f.app_home.lon == 0.0 && crsf_.fix > 1) {
    // Both coordinates at exactly 0.0 mark a home not yet set. crsf_gps gives a fix above 1 only
    // from six satellites up, so a weak position cannot become the home.
    f.app_home = {crsf_.lat, crsf_.lon};
  }
  // Flags raised here or left pending by an earlier step are worked off with the last known
  // position, as a mode message has none of its own.
  if (f.pos_state != 0) fs.process_pos_states(src.pos, f.last_pos.lat, f.last_pos.lon, 0);
}

// Needs f.home to be set; the callers check the position first. The distance comes in nautical
// miles: 0.5 is 926 m. The range is returned even when home is too far away to be shown.
uint32_t ReceiverTelemetry::send_home_distance(double lat, double lon) {
  auto& f = core_.state().flight;
  const auto cd = geo::csedist(lat, lon, f.home.lat, f.home.lon);
  const uint32_t range = static_cast<uint32_t>(std::lround(cd.distance * geo::METRES_PER_NM));
  if (cd.distance < kMaxHomeNm) {
    MSP_COMP_GPS cg;
    // The record holds 16 bits, while 256 NM is about 474 km. Without the cap 70000 m would appear
    // as 4464 m; with it, 65535.
    cg.range = static_cast<uint16_t>(std::min<uint32_t>(range, 0xFFFF));
    cg.direction = static_cast<int16_t>(std::lround(cd.course));
    cg.update = 0;
    f.cg = cg;
    core_.neighbours().nav_status().comp_gps(cg,
                                             core_.flight_state().item_visible(Dock::NAV_STATUS));
  }
  return range;
}

// ---- CRSF ----

void ReceiverTelemetry::process_crsf(std::span<const uint8_t> frame) {
  // Address, length, type, checksum at least.
  if (frame.size() < 4) return;
  auto& s = core_.state();
  // Set once per link, so the label, the TELEM state and the no-poll flag are not written again by
  // each frame.
  if (!s.link.crsf_seen) {
    first_message("CRSF telemetry");
    s.link.crsf_seen = true;
    crsf_.seen = true;
  }
  const uint8_t type = frame[2];
  if (type > kDevice) return;
  // Drops address, length and type in front and the checksum behind: a 19-byte GPS frame leaves
  // its 15 payload bytes. The size test above keeps the subtraction from wrapping.
  const auto p = frame.subspan(3, frame.size() - 4);
  switch (type) {
    case kGps:
      // A longer payload is accepted and its extra bytes ignored; a shorter one is dropped without
      // a message.
      if (p.size() >= CRSF_GPS_LEN) crsf_gps(p);
      break;
    case kVario:
      if (p.size() >= CRSF_VARIO_LEN) crsf_.vario = static_cast<int16_t>(be16(p, 0));
      break;
    case kBattery:
      if (p.size() >= CRSF_BATTERY_LEN) crsf_battery(p);
      break;
    case kLink:
      if (p.size() >= CRSF_LINK_LEN) crsf_link(p);
      break;
    case kAttitude:
      if (p.size() >= CRSF_ATTITUDE_LEN) crsf_attitude(p);
      break;
    // No minimum length: an empty payload becomes an empty text, which matches no mode and so
    // counts as disarmed.
    case kFlightMode: crsf_mode(p); break;
    case kDevice:
      if (p.size() >= CRSF_DEVICE_LEN &&
          (s.opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::SERIAL))) {
        // The first two payload bytes are skipped, which the length test makes possible.
        TovoLog::message("CRSF-DEV %s\n", text_of(p.subspan(2)).c_str());
      }
      break;
    default: break;
  }
}

// Keeps the values in crsf_, then rebuilds them as the MSP position and altitude records, so that
// the GPS, home and panel steps work as they do for a controller that answers MSP.
void ReceiverTelemetry::crsf_gps(std::span<const uint8_t> p) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  const int32_t lat = be32(p, 0), lon = be32(p, 4);
  const uint16_t gspeed = be16(p, 8), hdr = be16(p, 10), alt_raw = be16(p, 12);
  const uint8_t sats = p[14];
  // 0.1 km/h kept to the tenth: whole metres per second lose up to 3.6 km/h.
  const double speed = gspeed == kUnknown ? 0.0 : gspeed / 36.0;
  // Hundredths of a degree to whole degrees: 27055 becomes 270.
  const uint32_t heading = hdr == kUnknown ? 0 : hdr / 100;
  // Sent with 1000 m added so that it can be unsigned: 1120 is 120 m, and 0 is -1000 m.
  const int32_t alt = static_cast<int32_t>(alt_raw) - 1000;
  // The frame has no fix type, so it is judged by satellites: 5 give 1, 6 give 3.
  const uint8_t fix = sats < 6 ? 1 : 3;
  crsf_.lat = lat / kE7;
  crsf_.lon = lon / kE7;
  crsf_.heading = heading;
  crsf_.speed = speed;
  crsf_.alt = alt;
  crsf_.sats = sats;
  crsf_.fix = fix;
  s.ticks.last_telem = s.ticks.counter;
  fs.flash_gps();

  MSP_RAW_GPS r;
  r.fix = fix;
  r.numsat = sats;
  r.lat = lat;
  r.lon = lon;
  // Offsets are in degrees and the record in 1e-7 degree: 0.5 adds 5000000. Only the record is
  // shifted; crsf_ keeps the position as received.
  if (const auto& o = s.setup.offsets; o.faking) {
    r.lat += static_cast<int32_t>(o.dlat * kE7);
    r.lon += static_cast<int32_t>(o.dlon * kE7);
  }
  r.alt = static_cast<int16_t>(alt);
  // m/s to cm/s: a raw 360 is 36 km/h, 10 m/s and 1000 here. Rounding matters, as most speeds
  // divided by 36 are not exact.
  r.speed = static_cast<uint16_t>(std::lround(speed * 100.0));
  r.course = static_cast<uint16_t>(heading * 10);
  double moved = 0.0;
  const uint8_t gfix = core_.gps_info().update(r, core_.settings().get_dms(),
                                               fs.item_visible(Dock::GPS_STATUS), moved);
  f.gps_valid = gfix != 0;
  f.gps_fix = gfix;

  MSP_ALTITUDE a;
  a.estalt = alt * 100;
  // Climb is worked out from successive altitudes, in cm, not taken from the vario frame.
  a.vario = static_cast<int16_t>(fs.calc_vario(a.estalt));
  f.alt = a;
  n.nav_status().set_altitude(a, fs.item_visible(Dock::NAV_STATUS));
  n.vario_box().update(fs.item_visible(Dock::VARIO_VIEW), a.vario);
  n.flight_box().update(fs.item_visible(Dock::FLIGHT_VIEW));
  n.dirn_box().update(fs.item_visible(Dock::DIRECTION_VIEW));
  f.nsats = sats;

  if (f.gps_valid) {
    fs.sat_coverage();
    if (f.armed) {
      fs.update_odo(speed, moved);
      // The first good position after arming becomes the home. A coordinate of exactly 0 is taken
      // as missing. The flag raised here is worked off at the end of this same frame.
      if (!f.home_known && sats > 5 && lat != 0 && lon != 0) {
        f.app_home = {GPSInfo::get_lat(), GPSInfo::get_lon()};
        s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
        f.pos_state |= F::POS_HOME;
        n.nav_status().cg_on();
      }
      if (fs.pos_valid(GPSInfo::get_lat(), GPSInfo::get_lon())) {
        s.ticks.last_telem = s.ticks.counter;
        send_home_distance(GPSInfo::get_lat(), GPSInfo::get_lon());
      }
    }
  }
  if (n.has_craft()) fs.update_pos_info();
  if (f.pos_state != 0) fs.process_pos_states("CRSF", GPSInfo::get_lat(), GPSInfo::get_lon(), alt);
}

// Voltage, current and consumed charge sit at bytes 0, 2 and 4, the last in three bytes. Current
// and charge go to the shared battery state, but the voltage stays in crsf_ until crsf_analog
// reports it.
void ReceiverTelemetry::crsf_battery(std::span<const uint8_t> p) {
  auto& curr = core_.state().battery.curr;
  const uint16_t volts = be16(p, 0), amps = be16(p, 2);
  uint32_t mah = 0;
  crsf::deserialise_be_u24(p.data() + 4, &mah);
  crsf_.volts = volts == kUnknown ? 0.0 : volts / 10.0;
  curr.mah = mah;
  // An unknown current reads as 0 and is kept away from the recorded maximum.
  if (amps == kUnknown) {
    curr.centi_amps = 0;
  } else {
    // 0.1 A to 0.01 A, keeping the tenth.
    curr.centi_amps = static_cast<uint16_t>(std::min<uint32_t>(amps * 10u, 0xFFFF));
    core_.flight_state().update_max_amps(curr.centi_amps);
  }
  curr.amps_valid = true;
  core_.neighbours().nav_status().current(curr,
                                          static_cast<int>(core_.settings().get_smartport_fuel()));
  crsf_analog();
}

// Link quality is a percentage and wins when it is not 0: 80 gives 80 * 1023 / 100 = 818.
// Otherwise the larger of the first two bytes is used, and the title tells the panel which of the
// two it is showing.
void ReceiverTelemetry::crsf_link(std::span<const uint8_t> p) {
  auto& radio = core_.neighbours().radio_status();
  const uint8_t lq = p[2];
  if (lq != 0) {
    crsf_.rssi = static_cast<int16_t>(lq * 1023 / 100);
    radio.set_title(1);
  } else {
    crsf_.rssi = static_cast<int16_t>(std::max(p[0], p[1]) * 1023 / 255);
    radio.set_title(0);
  }
  crsf_analog();
}

void ReceiverTelemetry::crsf_attitude(std::span<const uint8_t> p) {
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  // Radians x 10000 to whole degrees.
  auto degrees = [&](size_t at) {
    // The inner cast makes the word signed before it is scaled: -4000 is -0.4 radian, about -22.9
    // degrees, cut to -22.
    return static_cast<int16_t>(static_cast<int16_t>(be16(p, at)) * 0.005729578);
  };
  crsf_.pitch = degrees(0);
  crsf_.roll = degrees(2);
  crsf_.yaw = degrees(4);
  // Yaw is sent as ±180°; the heading is 0..359 as every other source gives it.
  const int16_t heading = static_cast<int16_t>(((crsf_.yaw % 360) + 360) % 360);
  core_.state().flight.heading = heading;
  LTM_AFRAME a;
  a.pitch = crsf_.pitch;
  a.roll = crsf_.roll;
  a.heading = heading;
  n.nav_status().update_ltm_a(a, fs.item_visible(Dock::NAV_STATUS));
  n.art_win().update(crsf_.roll * 10, crsf_.pitch * 10, fs.item_visible(Dock::ART_HOR));
}

// The text is the only sign of arming in this protocol: a listed name, a home reset or a failsafe
// means armed, anything else disarmed. f.armed is set before mode_steps, which depends on it.
void ReceiverTelemetry::crsf_mode(std::span<const uint8_t> p) {
  auto& f = core_.state().flight;
  const std::string text = text_of(p);
  if (text == kFailsafe) {
    f.armed = true;
    if (f.failsafe) {
      clear_arm_warning();
    } else {
      failsafe_on();
    }
    mode_steps(kCrsf, 0, mode_bits(0));
    return;
  }
  uint8_t mode = 0;
  bool armed = false;
  if (text == kHomeReset) {
    armed = true;
    // The text names no mode, so the last one is repeated and mode_steps sees no change; 255 is
    // replaced by 0.
    mode = f.last_mode == 255 ? 0 : f.last_mode;
  } else {
    for (const auto& m : kCrsfModes) {
      if (text == m.text) {
        armed = true;
        mode = m.mode;
        break;
      }
    }
  }
  f.armed = armed;
  // Any text but the failsafe one ends the failsafe. The warning word is cleared separately, since
  // failsafe_off does not touch it.
  if (f.failsafe) failsafe_off();
  clear_arm_warning();
  mode_steps(kCrsf, mode, mode_bits(mode));
}

// Called for battery and link frames alike, each time with the other's last values. Volts go out
// in tenths: 14.8 V is 148.
void ReceiverTelemetry::crsf_analog() {
  const auto& curr = core_.state().battery.curr;
  AnalogReport r;
  r.volts = static_cast<uint16_t>(crsf_.volts * 10);
  r.analog.vbat = static_cast<uint8_t>(r.volts);
  r.analog.powermetersum =
      core_.settings().get_smartport_fuel() == 2 ? static_cast<uint16_t>(curr.mah) : 0;
  r.analog.rssi = static_cast<uint16_t>(crsf_.rssi);
  r.analog.amps = static_cast<int16_t>(curr.centi_amps);
  core_.battery().process_msp_analog(r);
}
