// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/flight_state.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/check.hpp"
#include "base/tovo_log.hpp"
#include "core/app/map_zoom.hpp"
#include "core/app/tovo_core.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core/neighbours/outside_text.hpp"

namespace {

using Check = MainWindow::Check;
using Dock = MainWindow::DockItem;
using F = AppState::Flight;

// Bit of msp.spk, set on arming; Announcements hands that mask to the navigation panel with each
// spoken report.
constexpr uint8_t kSpkVolts = 1;
// Bit of setup.audio_status, set and cleared here on arming, on disarming and by toggle_nav_speak;
// the panel sees a change only through set_audio_status.
constexpr uint8_t kSayNav = 2;

// The D-Bus flight state of each LTM mode 0..21.
constexpr TovoServerState kStates[] = {
    TovoServerState::MANUAL,    TovoServerState::ACRO,      TovoServerState::ANGLE,
    TovoServerState::HORIZON,   TovoServerState::ACRO,      TovoServerState::UNDEFINED,
    TovoServerState::UNDEFINED, TovoServerState::UNDEFINED, TovoServerState::ALTHOLD,
    TovoServerState::POSHOLD,   TovoServerState::WP,        TovoServerState::HEADFREE,
    TovoServerState::UNDEFINED, TovoServerState::RTH,       TovoServerState::UNDEFINED,
    TovoServerState::RTH,       TovoServerState::UNDEFINED, TovoServerState::UNDEFINED,
    TovoServerState::CRUISE,    TovoServerState::UNDEFINED, TovoServerState::LAUNCH,
    TovoServerState::AUTOTUNE,
};

const char* tf(bool b) { return b ? "true" : "false"; }

}  // namespace

// Both timer callbacks capture this, so neither may outlive the object.
FlightState::~FlightState() {
  core_.timers().cancel(blink_timer_);
  core_.timers().cancel(offset_timer_);
}

// Seconds since arming, or -1 while disarmed.
int FlightState::duration_s() const { return static_cast<int>(core_.state().flight.duration); }

// Rate of climb from the last two altitudes: their difference times ten, over the ticks between
// them. From 100 to 130 in 5 ticks gives 30 * 10 / 5 = 60. The first sample, and a second one
// within the same tick, give 0 but are still stored.
int FlightState::calc_vario(int32_t altitude) {
  auto& st = core_.state();
  const uint32_t replay = st.link.replay;
  // A fast replay that is not a blackbox one gets 0 before the samples are touched, so none are
  // recorded.
  if ((replay & AppState::Link::REPLAY_FAST) != 0 && (replay & AppState::Link::REPLAY_BBOX) == 0) {
    return 0;
  }
  auto& f = st.flight;
  // The low bit of the count alternates between the two slots, so the slot not written now holds
  // the previous sample.
  const uint32_t slot = f.vario_count & 1U;
  f.vario[slot] = {altitude, st.ticks.counter};
  ++f.vario_count;
  if (f.vario_count <= 1) {
    return 0;
  }
  const auto& other = f.vario[slot ^ 1U];
  const int64_t dt = static_cast<int64_t>(st.ticks.counter) - other.tick;
  if (dt == 0) {
    return 0;
  }
  return static_cast<int>((static_cast<double>(altitude) - other.alt) * 10.0 /
                          static_cast<double>(dt));
}

// Handles the armed state that the caller has already put in flight.armed. The first part runs on
// every call and keeps the clock and the log going; the rest runs only when the state differs from
// prev_armed. Returns true on such a change. The source is used only for the log message.
bool FlightState::armed_processing(uint64_t bits, const char* source) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& n = core_.neighbours();
  auto& w = n.main_window();
  auto& log = core_.logger();
  const bool replay = s.link.replay != 0;
  if (f.armed) {
    const int64_t now = core_.timers().wall_clock_us() / 1000000;
    // An arm_start of 0 means no flight has begun, so only the first armed call sets it.
    if (f.arm_start == 0) f.arm_start = now;
    // In a replay the wall clock would measure the playback, not the flight, so duration is left
    // alone.
    if (!replay) f.duration = now - f.arm_start;
    s.conn.armed_time = f.duration;
  } else {
    f.arm_start = 0;
    f.duration = -1;
    // Outside a replay home is forgotten on every disarmed call, not just at the moment of
    // disarming.
    if (!replay) init_have_home();
    f.no_fix_homes = 0;
    f.gps_stats = MSP_GPSSTATISTICS{0, 0, 0, 0, 9999, 9999, 9999};
  }
  log.armed(f.armed, f.duration, bits, s.status.sensors, s.link.telem_seen);
  // Everything below is for a change of state only; repeated reports must not reset the odometer
  // or the trail.
  if (f.armed == f.prev_armed) return false;

  n.nav_status().set_replay_mode(replay);
  n.radio_status().annul();
  const auto& set = core_.settings();
  if (f.armed) {
    f.odo = Odostats{};
    // Low enough that the first altitude update_odo sees becomes the maximum, even one below home.
    f.odo.alt = -9999.0;
    reboot_status();
    init_craft_icon();
    if (!s.opts.no_trail) {
      n.tovo_markers().remove_rings();
      n.craft().init_trail();
    }
    // This also clears pos_state, so a home flag raised earlier is dropped and must be raised
    // again before process_pos_states will set home.
    init_have_home();
    TovoLog::message("Craft is armed, special=%x\n", f.pos_state);
    w.set_armed_spinner(true);
    check_mission_home();
    start_replay_video();
    // Must come before set_audio: the toggle's handler starts speech, which announces at once with
    // this mask.
    s.msp.spk |= kSpkVolts;
    if (set.get_audioarmed()) {
      s.setup.audio_status |= kSayNav;
      TovoLog::message("Enable nav speak\n");
      n.nav_status().set_audio_status(s.setup.audio_status);
      set_audio(true);
    }
    // Arming does not start a log by itself while the data comes over MQTT.
    if (set.get_logarmed() && !mqtt_source()) set_logger(true);
    if (log.get_is_logging()) {
      // The armed record at the top was issued before set_logger could open a log, so it is given
      // again for the new one.
      log.armed(true, f.duration, bits, s.status.sensors, s.link.telem_seen);
      // 10000 is the value hard_display_reset stores, meaning no HDOP has arrived yet.
      if (f.hdop != 10000) {
        LTM_XFRAME x;
        x.hdop = f.hdop;
        // Bit 15 of the sensor mask moves to bit 0: 0x8003 gives 1 and 0x0003 gives 0.
        x.hw_status = static_cast<uint8_t>((s.status.sensors >> 15) & 1);
        log.ltm_xframe(x);
      }
    }
    n.odo_view().dismiss();
  } else {
    // An arming of five seconds or less shows no flight summary. The odometer itself is kept until
    // the next arming.
    if (f.odo.time > 5) {
      TovoLog::message("Distance = %.1f, max speed = %.1f time = %u\n", f.odo.distance, f.odo.speed,
                       f.odo.time);
      n.odo_view().display(f.odo, true);
      map_hide_wp();
    }
    TovoLog::message("Disarmed %s\n", source);
    w.set_armed_spinner(false);
    n.tovo_markers().negate_ipos();
    f.duration = -1;
    f.arm_start = 0;
    f.pos_state = 0;
    // In a replay this is where disarming drops home, since the call at the top is skipped then.
    init_have_home();
    if (set.get_audioarmed()) {
      set_audio(false);
      s.setup.audio_status &= static_cast<uint8_t>(~kSayNav);
      if (s.opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::ADHOC)) {
        TovoLog::message("Disable nav speak\n");
      }
      n.nav_status().set_audio_status(s.setup.audio_status);
    }
    if (set.get_logarmed()) {
      // The disarm record goes out before the toggle ends the log that is to hold it.
      log.armed(false, f.duration, bits, s.status.sensors, s.link.telem_seen);
      set_logger(false);
    }
    n.nav_status().reset_states();
    reboot_status();
  }
  // Updated last, as the change test above depends on the old value.
  f.prev_armed = f.armed;
  return true;
}

bool FlightState::mqtt_source() const { return core_.state().conn.mqtt_connected; }

// Goes through the check button rather than calling the speech code, so the button and the speech
// state stay in step.
void FlightState::set_audio(bool on) {
  core_.neighbours().main_window().set_check_active(Check::audio_cb, on);
}

void FlightState::set_logger(bool on) {
  core_.neighbours().main_window().set_check_active(Check::logger_cb, on);
}

// Filters out position jumps. Once home is known, a fix must lie within 0.25 degrees of the last
// accepted one on both axes. With 50.0 accepted, a latitude of 50.2 passes and becomes the
// reference, and 50.5 is then refused. A refused fix does not move the reference. Before home is
// known every fix passes and none is stored.
bool FlightState::pos_valid(double lat, double lon) {
  auto& f = core_.state().flight;
  if (!f.home_known) return true;
  if (std::fabs(lat - f.last_pos.lat) < 0.25 && std::fabs(lon - f.last_pos.lon) < 0.25) {
    f.last_pos = {lat, lon};
    return true;
  }
  // Exactly 0,0 means no reference yet, as init_have_home leaves it; the first fix then becomes
  // the reference whatever its distance.
  if (f.last_pos.lat == 0.0 && f.last_pos.lon == 0.0) {
    f.last_pos = {lat, lon};
    return true;
  }
  if (f.last_pos.lat != 0.0 && f.last_pos.lon != 0.0) {
    TovoLog::message("Ignore bogus %f %f (%f %f)\n", lat, lon, f.last_pos.lat, f.last_pos.lon);
  }
  return false;
}

void FlightState::check_mission_home() { core_.mission_set().check_mission_home(); }

void FlightState::clear_mission() {
  core_.mission_set().clear_mission();
  core_.mission_set().set_missions({});
}

// The craft stays on the map without the map jumping at every fix.
void FlightState::try_centre_on(double lat, double lon) {
  map_zoom::try_centre_on(core_.neighbours().map_view(), lat, lon);
}

// Moves the craft and map to the current GPS fix and publishes it. Returns false for a fix that
// pos_valid refuses, which then reaches neither the map nor D-Bus. With follow off the map stays
// still but D-Bus is still served.
bool FlightState::update_pos_info() {
  auto& s = core_.state();
  const double lat = GPSInfo::get_lat();
  const double lon = GPSInfo::get_lon();
  if (!pos_valid(lat, lon)) return false;
  if (s.setup.follow) {
    if (s.setup.centre_on) {
      // The legacy form centres plainly; the other keeps the craft in view (map glue).
      if (core_.settings().get_use_legacy_centre_on()) {
        // The map's own move, not the user's: the next click on the map is not a drag.
        s.setup.centre_lat = lat;
        s.setup.centre_lon = lon;
        core_.neighbours().map_view().centre_on(lat, lon);
      } else {
        try_centre_on(lat, lon);
      }
    }
    // Without a compass the course over ground stands in for the heading; replayed session logs
    // use the stored heading.
    const bool use_heading = s.msp.compass || (s.link.replay & AppState::Link::REPLAY_TOVO);
    const double heading = use_heading ? s.flight.heading : GPSInfo::get_cse();
    core_.neighbours().craft().set_lat_lon(lat, lon, heading);
  }
  publish_position();
  return true;
}

void FlightState::publish_position() {
  TovoServer* srv = core_.server();
  if (!srv) return;
  auto& s = core_.state();
  const auto& f = s.flight;
  // Hundredths become whole units, cut towards zero: 1234 gives 12.
  const int32_t alt = f.alt.estalt / 100;
  const uint32_t range = f.cg.range;
  // The remainder of a negative number is negative in C++, so 360 is added first: -90 becomes 270.
  // The polar direction sent below is the opposite one, here 90.
  const int bearing = ((f.cg.direction % 360) + 360) % 360;
  // A craft below home has a negative angle, which the unsigned field cannot carry.
  double elev = std::atan2(static_cast<double>(alt), static_cast<double>(range)) * 180.0 / M_PI;
  if (elev < 0.0) elev = 0.0;
  const TovoServer::Position loc{GPSInfo::get_lat(), GPSInfo::get_lon(), alt};
  const TovoServer::Polar polar{range, static_cast<uint32_t>((bearing + 180) % 360),
                                static_cast<uint32_t>(elev)};
  const TovoServer::Velocity vel{static_cast<uint32_t>(GPSInfo::get_spd()),
                                 static_cast<uint32_t>(GPSInfo::get_cse())};
  const uint32_t interval = srv->get_dbus_pos_interval();
  // The interval is counted in ticks from the last time this block ran; 0 lets signals out on
  // every call. Within the block only values that differ from the server's fields are signalled.
  if (interval == 0 || s.ticks.counter - s.flight.dbus_mark >= interval) {
    if (loc.latitude != srv->location.latitude || loc.longitude != srv->location.longitude ||
        loc.altitude != srv->location.altitude) {
      srv->signal_location_changed().emit(loc.latitude, loc.longitude, loc.altitude);
    }
    if (polar.range != srv->polar.range || polar.direction != srv->polar.direction ||
        polar.azimuth != srv->polar.azimuth) {
      srv->signal_polar_changed().emit(polar.range, polar.direction, polar.azimuth);
    }
    if (vel.speed != srv->velocity.speed || vel.course != srv->velocity.course) {
      srv->signal_velocity_changed().emit(vel.speed, vel.course);
    }
    s.flight.dbus_mark = s.ticks.counter;
  }
  srv->location = loc;
  srv->polar = polar;
  srv->velocity = vel;
}

// Acts on the flags that wait in pos_state, now that a position is at hand. Each flag is cleared
// as it is handled, so one raise gives one mark on the map. Home comes first, because it creates
// the craft that the later marks need.
void FlightState::process_pos_states(const char* source, double lat, double lon, double alt) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& n = core_.neighbours();
  // 0,0 is taken as no position: the pending flags are dropped and last_mode gets 255, which is
  // none of the modes 0..21.
  if (lat == 0.0 && lon == 0.0) {
    f.pos_state = 0;
    f.last_mode = 255;
    return;
  }
  // While disarmed the home flag stays pending.
  if ((f.pos_state & F::POS_HOME) && f.armed) {
    f.pos_state &= ~F::POS_HOME;
    f.home_alt = alt;
    // Home becomes the reference for pos_valid, so the first fixes are judged by their distance
    // from it.
    f.last_pos = f.app_home;
    f.home = f.app_home;
    f.home_known = true;
    n.tovo_markers().add_home_point(f.home.lat, f.home.lon);
    init_craft_icon();
    if (n.has_craft()) {
      if (s.setup.ring_count > 0) {
        n.tovo_markers().initiate_rings(lat, lon, s.setup.ring_count, s.setup.ring_interval,
                                        core_.settings().get_rcolstr().value_or(""));
      }
      n.craft().special_wp(CraftSpecial::HOME, f.home.lat, f.home.lon);
    } else {
      init_have_home();
    }
    if (s.opts.centre_on_home) n.map_view().centre_on(f.home.lat, f.home.lon);
    const std::string src = std::string(source) + " " + tf(f.home_known);
    TovoLog::message("Set home %f %f (%s)\n", f.home.lat, f.home.lon, src.c_str());
    if (TovoServer* srv = core_.server()) {
      srv->home = {f.home.lat, f.home.lon, static_cast<int32_t>(alt)};
      srv->signal_home_changed().emit(f.home.lat, f.home.lon, static_cast<int32_t>(alt));
    }
    const auto cd = geo::csedist(lat, lon, f.home.lat, f.home.lon);
    // csedist gives nautical miles.
    const double metres = cd.distance * geo::METRES_PER_NM;
    // A home 50 m from the craft warns, while 5 m or 300 m does not, unless home_offset is set,
    // which warns at any distance.
    if (s.ident.home_offset != 0 || (metres > 10.0 && metres <= 200.0)) {
      char text[80];
      snprintf(text, sizeof text, "Home offset %.0fm @ %.0f°", metres, cd.course);
      map_show_warning(text);
      n.nav_status().alert_home_offset();
      if (!s.opts.perma_warn) {
        // A timer left from an earlier warning would hide this one too soon.
        core_.timers().cancel(offset_timer_);
        offset_timer_ = core_.timers().add_once(15000, [this] {
          offset_timer_ = 0;
          map_hide_warning();
        });
      }
    }
    check_mission_home();
  }
  // Flags are cleared even when there is no craft to carry the mark.
  const auto mark = [&](CraftSpecial kind) {
    if (n.has_craft()) n.craft().special_wp(kind, lat, lon);
  };
  if (f.pos_state & F::POS_POSHOLD) {
    f.pos_state &= ~F::POS_POSHOLD;
    TovoLog::message("Set poshold %f %f\n", lat, lon);
    f.ph_pos = {lat, lon};
    f.ph_alt = alt;
    init_craft_icon();
    mark(CraftSpecial::PH);
  }
  if (f.pos_state & F::POS_RTH) {
    f.pos_state &= ~F::POS_RTH;
    f.rth_pos = {lat, lon};
    f.rth_alt = alt;
    mark(CraftSpecial::RTH);
  }
  if (f.pos_state & F::POS_ALTH) {
    f.pos_state &= ~F::POS_ALTH;
    mark(CraftSpecial::ALTH);
  }
  if (f.pos_state & F::POS_CRUISE) {
    f.pos_state &= ~F::POS_CRUISE;
    mark(CraftSpecial::CRUISE);
  }
  if (f.pos_state & F::POS_WP) {
    f.pos_state &= ~F::POS_WP;
    mark(CraftSpecial::WP);
    if (n.has_craft()) n.tovo_markers().update_ipos(lat, lon);
  }
  if (f.pos_state & F::POS_UNDEF) {
    f.pos_state &= ~F::POS_UNDEF;
    mark(CraftSpecial::UNDEF);
    if (n.has_craft()) n.tovo_markers().update_ipos(lat, lon);
  }
}

// Takes over a reported home and returns whether it differs from the stored one by more than 1e-6
// degrees (about 0.1 m of latitude) on either axis. A jump beyond the configured limit sounds an
// alarm, but the new home is adopted all the same. app_home is filled as well, as
// process_pos_states sets home from it.
bool FlightState::home_changed(double lat, double lon) {
  auto& f = core_.state().flight;
  if (std::fabs(lat - f.home.lat) <= 1e-6 && std::fabs(lon - f.home.lon) <= 1e-6) return false;
  if (f.home_known && f.home.lat != 0.0 && f.home.lon != 0.0) {
    const double jump =
        geo::csedist(f.home.lat, f.home.lon, lat, lon).distance * geo::METRES_PER_NM;
    if (jump > core_.settings().get_max_home_delta()) {
      core_.play_alarm_sound("beep-sound.ogg");
      core_.neighbours().nav_status().alert_home_moved();
      TovoLog::message("Established home has jumped %.1fm [%f %f (ex %f %f)]\n", jump, lat, lon,
                       f.home.lat, f.home.lon);
    }
  }
  f.home = {lat, lon};
  f.app_home = {lat, lon};
  f.home_known = true;
  return true;
}

// Forgets home along with the pos_valid reference and all pending position flags, so flags that
// are to survive must be raised after this call.
void FlightState::init_have_home() {
  auto& f = core_.state().flight;
  f.home_known = false;
  core_.neighbours().tovo_markers().negate_home();
  core_.neighbours().list_box().calc_mission();
  f.home = {};
  f.app_home = {};
  f.last_pos = {};
  f.pos_state = 0;
}

// Decides when the satellite count is worth reporting, comparing it with the last reported count,
// not the last received one. With a minimum of 6, a drop from 8 to 5 is urgent and sounds at once,
// and a rise from 5 to 7 is urgent at once. A rise from 3 to 4 waits more than 20 ticks, a change
// from 9 to 10 more than 40, and an unchanged count is repeated after more than 100.
void FlightState::sat_coverage() {
  auto& s = core_.state();
  auto& f = s.flight;
  const uint8_t c = f.nsats, l = f.last_nsats, m = s.ident.min_sats;
  const uint32_t e = s.ticks.last_rx - f.sat_mark;
  uint8_t alert = 0;
  if (c == l) {
    if (e > 100) alert = 1;
  } else if (c < m) {
    if (l > c) {
      alert = SAT_URGENT | SAT_SOUND;
    } else if (e > 20) {
      alert = SAT_URGENT;
    }
  } else if (l < m) {
    alert = SAT_URGENT;
  } else if (e > 40) {
    alert = 1;
  }
  if (alert == 0) return;
  gps_alert(alert);
  if (TovoServer* srv = core_.server()) {
    srv->sats = {static_cast<uint8_t>(GPSInfo::get_nsat()), GPSInfo::get_fix()};
    srv->signal_sats_changed().emit(srv->sats.nsats, srv->sats.fix);
  }
}

// Shows the count and makes it the new baseline for sat_coverage, which restarts its waiting
// times. This holds for a call with 0 too, as made when speech starts. Replays make no sound.
void FlightState::gps_alert(uint8_t bits) {
  auto& s = core_.state();
  auto& f = s.flight;
  core_.neighbours().nav_status().sats(f.nsats, (bits & SAT_URGENT) != 0);
  if ((bits & SAT_SOUND) && s.link.replay == 0) core_.play_alarm_sound("sat_alert.ogg");
  f.last_nsats = f.nsats;
  f.sat_mark = s.ticks.last_rx;
}

// Turns an LTM mode into a flag that process_pos_states acts on at the next position. Modes
// without a flag return the craft to its normal look, except 15, which leaves it as it is.
void FlightState::raise_mode_flags(uint8_t mode, bool undef_19) {
  auto& f = core_.state().flight;
  switch (mode) {
    case 9: f.pos_state |= F::POS_POSHOLD; return;
    case 10: {
      f.pos_state |= F::POS_WP;
      auto& set = core_.mission_set();
      // Counts of 0 and 255 are not usable as a number of mission points, so the flight
      // controller's count replaces them.
      if (set.nm_pts() == 0 || set.nm_pts() == 255) {
        set.set_nm_pts(core_.mission_transfer().fc_count());
      }
      return;
    }
    case 13: f.pos_state |= F::POS_RTH; return;
    case 8: f.pos_state |= F::POS_ALTH; return;
    case 18: f.pos_state |= F::POS_CRUISE; return;
    case 15: return;
    case 19:
      if (undef_19) {
        f.pos_state |= F::POS_UNDEF;
        return;
      }
      break;
    default: break;
  }
  auto& n = core_.neighbours();
  if (n.has_craft()) n.craft().set_normal();
}

// Publishes the flight state on D-Bus, only when it changes. While disarmed the mode is ignored.
void FlightState::update_mss_state(int mode) {
  TovoServerState state = TovoServerState::DISARMED;
  if (core_.state().flight.armed) {
    // The range test guards the table of 22 entries: -1 and 22 both give UNDEFINED.
    state = mode < 0 || mode > 21 ? TovoServerState::UNDEFINED : kStates[mode];
  }
  TovoServer* srv = core_.server();
  if (!srv || srv->state == state) return;
  srv->state = state;
  srv->signal_state_changed().emit(state);
}

// Creates the craft on first use and does nothing once there is one, so a vehicle type that
// arrives later does not change it here.
void FlightState::init_craft_icon() {
  auto& n = core_.neighbours();
  if (n.has_craft()) return;
  const auto& s = core_.state();
  const int mrtype = s.ident.vers.mrtype;
  int kind = mrtype;
  // The forced type applies only when the link gave no type of its own: with mrtype 0 and a forced
  // 8 the kind is 8, with mrtype 3 it stays 3.
  if ((s.link.no_poll || core_.link().sport_values().active) && mrtype == 0 &&
      s.opts.force_type != 0) {
    kind = s.opts.force_type;
  }
  TovoLog::message("init icon %d %d %d (%s)\n", kind, s.opts.force_type, mrtype,
                   tf(s.link.no_poll));
  n.set_craft(n.map_view().new_craft(static_cast<CraftVehicles>(kind), !s.opts.no_trail,
                                     s.opts.n_points, s.opts.mod_points));
  n.craft().park();
  n.craft().adjust_z_order();
}

// Adds a leg to the flight's totals and records each new maximum with the flight second it was
// first reached. Returns the altitude it used, estalt / 100.
double FlightState::update_odo(double speed, double distance) {
  auto& f = core_.state().flight;
  auto& o = f.odo;
  o.distance += distance;
  // A duration of -1 would turn into a huge unsigned number, so it counts as 0.
  o.time = static_cast<uint32_t>(f.duration < 0 ? 0 : f.duration);
  if (speed > o.speed) {
    o.speed = speed;
    o.speed_time = o.time;
  }
  if (f.cg.range > o.range) {
    o.range = f.cg.range;
    o.range_time = o.time;
  }
  const double alt = f.alt.estalt / 100.0;
  if (alt > o.alt) {
    o.alt = alt;
    o.alt_time = o.time;
  }
  return alt;
}

void FlightState::update_max_amps(uint16_t centi_amps) {
  auto& o = core_.state().flight.odo;
  if (centi_amps > o.amps) o.amps = centi_amps;
}

void FlightState::map_show_warning(const char* text) {
  TOVO_RETURN_IF_FAIL(text != NULL);
  core_.neighbours().map_view().set_warning_text(text);
}

void FlightState::map_hide_warning() { core_.neighbours().map_view().set_warning_text(""); }

void FlightState::map_hide_wp() {
  // Whatever shows these labels again must clear wp_hidden_, or the next call leaves them in
  // place.
  if (wp_hidden_) return;
  auto& map = core_.neighbours().map_view();
  map.set_wp_label_markup("");
  map.set_dist_label_markup("");
  core_.neighbours().tovo_markers().clear_ring();
  wp_hidden_ = true;
}

// Lights the GPS indicator for 50 ms, then shows the hollow mark. Calls closer together than that
// keep it lit, as each one restarts the timer.
void FlightState::flash_gps() {
  auto& w = core_.neighbours().main_window();
  // Without a colour of its own the indicator is green: a span with an empty colour would
  // not parse.
  std::string colour = core_.settings().get_led().value_or("");
  if (colour.empty()) colour = "green";
  // The colour is free text from the settings and must be escaped, or a stray quote or bracket
  // would break the markup.
  w.set_label_markup(MainWindow::Label::gpslab,
                     "<span foreground=\"" + text::markup_escape(colour) + "\">⬤</span>");
  core_.timers().cancel(blink_timer_);
  blink_timer_ = core_.timers().add_once(50, [this] {
    blink_timer_ = 0;
    core_.neighbours().main_window().set_label(MainWindow::Label::gpslab, "◯");
  });
}

// Parks the craft when following ends, as update_pos_info no longer moves it from then on.
void FlightState::set_follow(bool follow) {
  core_.state().setup.follow = follow;
  if (!follow && core_.neighbours().has_craft()) core_.neighbours().craft().park();
}

// Sets the navigation speech bit to the opposite of what the audio button shows at the time of the
// call. The button itself is not moved.
void FlightState::toggle_nav_speak() {
  auto& s = core_.state();
  const bool adhoc = s.opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::ADHOC);
  if (core_.neighbours().main_window().get_check_active(Check::audio_cb)) {
    s.setup.audio_status &= static_cast<uint8_t>(~kSayNav);
    if (adhoc) TovoLog::message("Disable nav speak\n");
  } else {
    s.setup.audio_status |= kSayNav;
    if (adhoc) TovoLog::message("Enable nav speak\n");
  }
  core_.neighbours().nav_status().set_audio_status(s.setup.audio_status);
}

bool FlightState::item_visible(MainWindow::DockItem item) const {
  return core_.neighbours().main_window().item_visible(item);
}

// Reads flight.armed, so it must be called after that has changed. Both menu entries need an
// available link and a disarmed craft.
void FlightState::reboot_status() {
  const bool usable = core_.link().get_available() && !core_.state().flight.armed;
  auto& w = core_.neighbours().main_window();
  w.set_menu_state("reboot", usable);
  w.set_menu_state("terminal", usable);
}

// Puts displays and flight state back to how they are without a connection, and drops the mission
// too if clear is set. prev_armed is left alone, so the next armed_processing still compares with
// the state before the reset.
void FlightState::hard_display_reset(bool clear) {
  auto& s = core_.state();
  auto& n = core_.neighbours();
  auto& w = n.main_window();
  if (clear) clear_mission();
  map_hide_warning();
  map_hide_wp();
  core_.link_stats().init_sstats();
  s.flight.hdop = 10000;
  s.flight.armed = false;
  init_have_home();
  w.set_armed_spinner(false);
  // Speech is switched off only if arming controls it; otherwise the user's choice stands.
  if (core_.settings().get_audioarmed()) set_audio(false);
  if (core_.settings().get_logarmed()) set_logger(false);
  core_.gps_info().annul();
  n.nav_status().annul();
  n.dirn_box().annul();
  n.flight_box().annul();
  n.art_win().update(0, 0, item_visible(Dock::ART_HOR));
  // 0 is below the lowest valid reading, so the panel shows the last level while the voltage
  // samples and cell count stay as they are.
  core_.battery().set_bat_stat(0);
  s.flight.duration = -1;
  if (n.has_craft()) {
    n.craft().remove_marker();
    n.tovo_markers().remove_rings();
  }
  core_.set_error_status(std::nullopt);
  s.status.sensors = 0;
  core_.msp_status().clear_sensor_array();
  remove_kml_overlays();
}

void FlightState::remove_kml_overlays() { core_.overlays().remove_all(); }

// Called on arming; without a video offset nothing is started.
void FlightState::start_replay_video() {
  if (auto offset = core_.replays().take_video_start())
    core_.neighbours().video_player().start_at(*offset);
}
