// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/telemetry_replies.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/dbus/tovo_server.hpp"
#include "link/protocol/msp_action.hpp"
#include "link/protocol/msp_names.hpp"
#include "link/protocol/sede.hpp"

namespace {

using C = MSPCmds;
using Msg = Dispatcher::Message;
using Next = Dispatcher::Next;
using Dock = MainWindow::DockItem;
using TR = TelemetryReplies;

constexpr double kE7 = 10000000.0;
// Compared with the first byte of the status, and with the previous one to find when waypoint
// flight begins and ends.
constexpr uint8_t kModeWp = 3;        // NAV_STATUS mode: waypoint navigation
constexpr uint8_t kModeGpsCrit = 15;  // NAV_STATUS mode: the GPS has failed
constexpr uint8_t kNavHolding = 4;    // navigation state: holding at a timed point

// Too short for its fields: logged, and the reply is ignored.
bool too_short(const Msg& msg, size_t need) {
  if (msg.payload.size() >= need) return false;
  TovoLog::message("MSP %s: short reply, %u of %u bytes, ignored\n", mspcmds::name(msg.cmd).data(),
                   static_cast<unsigned>(msg.payload.size()), static_cast<unsigned>(need));
  return true;
}

bool visible(TovoCore& c, Dock item) { return c.flight_state().item_visible(item); }

// Hands on the raw bytes rather than a record, because raw_gps tells from their number whether an
// HDOP was sent.
Next on_raw_gps(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::RAW_GPS_MIN)) c.telemetry_replies().raw_gps(msg.payload);
  return Next::END;
}

Next on_comp_gps(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::COMP_GPS_MIN)) {
    // The length is checked before the record is read, here and in the handlers below.
    c.telemetry_replies().comp_gps(sede::read<MSP_COMP_GPS>(msg.payload));
  }
  return Next::END;
}

Next on_attitude(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::ATTITUDE_MIN)) {
    c.telemetry_replies().attitude(sede::read<MSP_ATTITUDE>(msg.payload));
  }
  return Next::END;
}

Next on_altitude(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::ALTITUDE_MIN)) {
    c.telemetry_replies().altitude(sede::read<MSP_ALTITUDE>(msg.payload));
  }
  return Next::END;
}

Next on_analog(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::ANALOG_MIN)) {
    c.battery().process_msp_analog(sede::read<MSP_ANALOG>(msg.payload));
  }
  return Next::END;
}

Next on_analog2(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::ANALOG2_MIN)) {
    // ANALOG2 has its own layout, so it is first turned into an AnalogReport; from there both
    // replies share the battery step.
    c.battery().process_msp_analog(TelemetryReplies::analog2(msg.payload));
  }
  return Next::END;
}

Next on_nav_status(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::NAV_STATUS_MIN)) {
    c.telemetry_replies().nav_status(sede::read<MSP_NAV_STATUS>(msg.payload), false);
  }
  return Next::END;
}

Next on_ltm_n(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::LTM_N_MIN)) {
    const auto& p = msg.payload;
    // The LTM frame is six single bytes in the order of the record's fields, so LTM_N_MIN must
    // cover all six. The true flag tells NavStatus that the data came over LTM.
    MSP_NAV_STATUS ns{p[0], p[1], p[2], p[3], p[4], p[5]};
    c.telemetry_replies().nav_status(ns, true);
  }
  return Next::END;
}

Next on_gps_statistics(TovoCore& c, const Msg& msg) {
  if (!too_short(msg, TR::GPSSTATISTICS_MIN)) {
    c.telemetry_replies().gps_statistics(sede::read<MSP_GPSSTATISTICS>(msg.payload));
  }
  return Next::END;
}

}  // namespace

// The handlers are plain functions that reach this object through the core they are given. RADIO
// and the home waypoint are not registered here: handle_radio and wp_home have to be called
// directly.
void TelemetryReplies::install(Dispatcher& d) {
  d.set_handler(C::RAW_GPS, on_raw_gps);
  d.set_handler(C::COMP_GPS, on_comp_gps);
  d.set_handler(C::ATTITUDE, on_attitude);
  d.set_handler(C::ALTITUDE, on_altitude);
  d.set_handler(C::ANALOG, on_analog);
  d.set_handler(C::ANALOG2, on_analog2);
  d.set_handler(C::NAV_STATUS, on_nav_status);
  d.set_handler(C::TN_FRAME, on_ltm_n);
  d.set_handler(C::GPSSTATISTICS, on_gps_statistics);
}

void TelemetryReplies::handle_radio(std::span<const uint8_t> payload) {
  // Makes its own length check, as it does not pass through the handlers above.
  if (payload.size() < RADIO_MIN) {
    TovoLog::message("MSP RADIO: short reply, %u of %u bytes, ignored\n",
                     static_cast<unsigned>(payload.size()), static_cast<unsigned>(RADIO_MIN));
    return;
  }
  const auto radio = sede::read<MSP_RADIO>(payload);
  // The session log takes the radio record whether or not the panel shows it.
  if (core_.logger().get_is_logging()) core_.logger().radio(radio);
  core_.neighbours().radio_status().update(radio, visible(core_, Dock::RADIO_STATUS));
}

// The record is corrected first (fix, then offset) and only then given to GPSInfo; the home,
// odometer and position steps after it read the corrected position back through the getters.
void TelemetryReplies::raw_gps(std::span<const uint8_t> payload) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  MSP_RAW_GPS r = sede::read<MSP_RAW_GPS>(payload);
  // Zero means no fix and must stay zero. A live INAV link counts one lower, so its 2 becomes 3; a
  // replay keeps the value it recorded and refreshes the telemetry tick instead.
  if (r.fix != 0) {
    if (s.link.replay != 0) {
      s.ticks.last_telem = s.ticks.counter;
    } else if (s.ident.inav) {
      ++r.fix;
    }
  }
  fs.flash_gps();
  // Only the full record ends with an HDOP. After a shorter one the previous value stands, instead
  // of a 0 that was never sent. 180 means 1.80.
  if (payload.size() == MSP_RAW_GPS::wire_size) {
    f.hdop = r.hdop;
    GPSInfo::set_hdop(r.hdop / 100.0);
  }
  if (const auto& o = s.setup.offsets; o.faking) {
    r.lat += static_cast<int32_t>(o.dlat * kE7);
    r.lon += static_cast<int32_t>(o.dlon * kE7);
  }
  double moved = 0.0;
  const uint8_t fix = core_.gps_info().update(r, core_.settings().get_dms(),
                                              visible(core_, Dock::GPS_STATUS), moved);
  f.gps_valid = fix != 0;
  f.gps_fix = fix;
  n.flight_box().update(visible(core_, Dock::FLIGHT_VIEW));
  n.dirn_box().update(visible(core_, Dock::DIRECTION_VIEW));
  f.nsats = r.numsat;
  s.status.gps_sats = r.numsat;
  // Without a fix the reply ends here: the panels and the satellite count are up to date, but
  // home, distance and craft are left alone.
  if (!f.gps_valid) return;
  const auto& id = s.ident;
  // Asks for the clock only from a live controller new enough (1.7.4 is 0x010704) that has not
  // given its time yet. The request is queued again on each good reply until rtc_secs is no longer
  // 0.
  if (id.vers.fc_api > 0x1ff && id.vers.fc_vers >= 0x010704 && id.rtc_secs == 0 &&
      r.numsat >= id.min_sats && s.link.replay == 0) {
    TovoLog::message("Request RTC pos: %f %f sats %d hdop %.1f\n", GPSInfo::get_lat(),
                     GPSInfo::get_lon(), r.numsat, f.hdop / 100.0);
    core_.msp().queue_cmd(C::RTC);
  }
  fs.sat_coverage();
  if (f.armed) {
    // cm/s to m/s: 1250 is 12.5.
    fs.update_odo(r.speed / 100.0, moved);
    // The home comes from app_home, which wp_home fills from the controller, and not from the
    // craft's present position.
    if (!f.home_known && fs.home_changed(f.app_home.lat, f.app_home.lon)) {
      s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
      f.pos_state |= AppState::Flight::POS_HOME;
      n.nav_status().cg_on();
    }
  }
  if (n.has_craft()) fs.update_pos_info();
  // Comes after the home step, so a home found in this reply is processed with it.
  if (f.pos_state != 0) {
    fs.process_pos_states("RAW GPS", GPSInfo::get_lat(), GPSInfo::get_lon(), r.alt);
  }
}

void TelemetryReplies::comp_gps(const MSP_COMP_GPS& cg) {
  core_.state().flight.cg = cg;
  core_.neighbours().nav_status().comp_gps(cg, visible(core_, Dock::NAV_STATUS));
}

void TelemetryReplies::attitude(const MSP_ATTITUDE& att) {
  auto& s = core_.state();
  auto& n = core_.neighbours();
  // The heading is taken from here only with a compass or in a Tovo replay; otherwise the one
  // already in the state stands.
  if (s.msp.compass || (s.link.replay & AppState::Link::REPLAY_TOVO)) {
    // Brings a negative heading into 0..359: -90 becomes 270.
    s.flight.heading = static_cast<int16_t>(att.heading < 0 ? att.heading + 360 : att.heading);
  }
  n.nav_status().set_attitude(att, visible(core_, Dock::NAV_STATUS));
  // The angles are already in the tenths of a degree the horizon takes, so they are not scaled as
  // the receiver protocols' are.
  n.art_win().update(att.angx, att.angy, visible(core_, Dock::ART_HOR));
  if (!(s.status.sensors & 8)) n.flight_box().update(visible(core_, Dock::FLIGHT_VIEW));
}

// Stored before the panels are told, so that later steps read the same altitude that was shown.
void TelemetryReplies::altitude(const MSP_ALTITUDE& alt) {
  core_.state().flight.alt = alt;
  auto& n = core_.neighbours();
  n.nav_status().set_altitude(alt, visible(core_, Dock::NAV_STATUS));
  n.vario_box().update(visible(core_, Dock::VARIO_VIEW), alt.vario);
}

// Reads fixed offsets, the last at bytes 22 and 23, so the caller must have checked for at least
// 24 bytes.
AnalogReport TelemetryReplies::analog2(std::span<const uint8_t> p) {
  uint16_t volts = 0, amps = 0, rssi = 0;
  uint32_t mah = 0;
  sede::deserialise_u16(p.data() + 1, &volts);
  sede::deserialise_u16(p.data() + 3, &amps);
  sede::deserialise_u32(p.data() + 9, &mah);
  sede::deserialise_u16(p.data() + 22, &rssi);
  AnalogReport r;
  // Hundredths of a volt to tenths: 1484 becomes 148. Integer division drops the rest.
  r.volts = static_cast<uint16_t>(volts / 10);
  r.analog.amps = static_cast<int16_t>(amps);
  r.analog.powermetersum = static_cast<uint16_t>(mah & 0xFFFF);
  r.analog.rssi = rssi;
  return r;
}

void TelemetryReplies::gps_statistics(const MSP_GPSSTATISTICS& in) {
  auto& s = core_.state();
  // The input is const, so the counters are trimmed in a copy.
  MSP_GPSSTATISTICS g = in;
  // Only the low 16 bits of the three counters are kept: 0x12345 becomes 0x2345.
  g.errors &= 0xFFFF;
  g.timeouts &= 0xFFFF;
  g.packet_count &= 0xFFFF;
  s.flight.gps_stats = g;
  s.status.gps_eph = g.eph;
  s.status.gps_epv = g.epv;
  // raw_gps writes the same HDOP; whichever reply came last holds.
  s.flight.hdop = g.hdop;
  GPSInfo::set_hdop(g.hdop / 100.0);
  if (core_.logger().get_is_logging()) {
    LTM_XFRAME x;
    x.hdop = g.hdop;
    core_.logger().ltm_xframe(x);
  }
  auto& dialog = core_.neighbours().gps_status();
  // A closed dialog is skipped; the figures remain in the flight state.
  if (dialog.get_visible()) dialog.update(g);
}

// Gives an empty string when there is nothing to show, and nav_status then leaves the label as it
// is. It also keeps the hold timer in hold_start, so calling it has an effect beyond the text.
std::string TelemetryReplies::distance_markup(uint8_t wp) {
  auto& f = core_.state().flight;
  const Mission mission = core_.neighbours().list_box().to_mission();
  const auto ways = mission.ways();
  // The number comes from the controller: only a point of the mission is read.
  if (wp < 1 || wp > ways.size()) return {};
  // The controller counts from 1 and the list from 0: waypoint 3 is ways[2].
  const MissionItem& pt = ways[wp - 1];
  const auto action = static_cast<MSPAction>(pt.action);
  // These actions are no place to fly to, so they have no distance.
  if (action == MSPAction::SET_POI || action == MSPAction::JUMP || action == MSPAction::SET_HEAD) {
    return {};
  }
  // Pango takes a numeric size in 1024ths of a point: 12 becomes 12288.
  const unsigned size = static_cast<unsigned>(core_.settings().get_wp_dist_fontsize()) * 1024;
  // Returning home flies to the home position, whatever coordinates the mission point holds.
  const bool home = action == MSPAction::RTH;
  const double tlat = home ? f.home.lat : pt.lat;
  const double tlon = home ? f.home.lon : pt.lon;
  const auto cd = geo::csedist(GPSInfo::get_lat(), GPSInfo::get_lon(), tlat, tlon);
  char text[160];
  // Looks at the status just received: nav_status stores it in f.nav before calling this.
  if (action == MSPAction::POSHOLD_TIME && f.nav.nav_state == kNavHolding) {
    const int64_t now = f.duration < 0 ? 0 : f.duration;
    // Zero means no hold is running, so the first reply of a hold sets its start. With param1 30,
    // a start at 100 and now 112, 18 seconds are left.
    if (f.hold_start == 0) f.hold_start = static_cast<uint64_t>(now);
    // A hold that overruns stops at 0.
    const int64_t left = pt.param1 + static_cast<int64_t>(f.hold_start) - now;
    snprintf(text, sizeof text, "<span size=\"%u\">PH for %lus", size,
             static_cast<unsigned long>(left < 0 ? 0 : left));
  } else {
    // Any reply outside the hold resets the start, so that the next timed point counts afresh.
    f.hold_start = 0;
    const double metres = cd.distance * geo::METRES_PER_NM;
    // The remainder is taken after rounding: 359.6 rounds to 360 and is shown as 0.
    const long course = std::lround(cd.course) % 360;
    snprintf(text, sizeof text, "<span size=\"%u\">%.1fm %ld°", size, metres, course);
    std::string t(text);
    const double spd = GPSInfo::get_spd();
    // Keeps a standing craft from dividing by zero and hides a pointless time on arrival. 150 m at
    // 12 m/s shows 12s.
    if (spd > 0.0 && metres > 1.0) {
      snprintf(text, sizeof text, " %ds", static_cast<int>(metres / spd));
      t += text;
    } else {
      t += " --s";
    }
    return t + "</span>";
  }
  return std::string(text) + "</span>";
}

// Compares the new status with the mode and waypoint of the previous one and replaces those only
// at the very end; storing them earlier would hide every change.
void TelemetryReplies::nav_status(const MSP_NAV_STATUS& ns, bool from_ltm) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& n = core_.neighbours();
  const uint8_t mode = ns.gps_mode;
  if (mode == kModeGpsCrit) {
    // Sounds again only when more than 30 ticks have passed since the last alarm; leaving the mode
    // sets the mark back to 0.
    if (s.ticks.counter - f.gps_crit_mark > 30) {
      core_.play_alarm_sound("beep-sound.ogg");
      TovoLog::message("GPS Critial Failure!!!\n");
      n.nav_status().gps_crit();
      f.gps_crit_mark = s.ticks.counter;
    }
  } else {
    f.gps_crit_mark = 0;
  }
  const uint8_t wp = ns.wp_number;
  const uint8_t nm_pts = core_.mission_set().nm_pts();
  f.nav = ns;
  n.nav_status().update(ns, visible(core_, Dock::NAV_STATUS), from_ltm);
  // A blackbox replay, or a point count of 0 or 255, skips the waypoint display and its signals.
  if (!(s.link.replay & AppState::Link::REPLAY_BBOX) && nm_pts >= 1 && nm_pts <= 254) {
    // May be null, so both uses below test it first.
    TovoServer* srv = core_.server();
    if (mode == kModeWp) {
      const uint32_t osd = core_.settings().get_osd_mode();
      // The number label and the signal are refreshed only on entering waypoint flight or when the
      // number changes.
      if ((osd & 1) && (f.last_nav_mode != kModeWp || wp != f.last_wp)) {
        n.list_box().raise_wp(wp);
        char text[96];
        if (core_.mission_set().have_rth() && wp == nm_pts) {
          snprintf(text, sizeof text, "<span size=\"x-small\">RTH</span>");
        } else {
          snprintf(text, sizeof text, "%hhu<span size=\"xx-small\">/%u</span>", wp,
                   static_cast<unsigned>(nm_pts));
        }
        n.map_view().set_wp_label_markup(text);
        core_.flight_state().map_show_wp();
        if (srv) {
          srv->waypoint = wp;
          srv->signal_waypoint_changed().emit(wp);
        }
      }
      // Runs on every reply, as the distance changes all the time. The listed mission must have as
      // many points as the controller's, or the number could pick the wrong one.
      if ((osd & 2) && core_.neighbours().list_box().to_mission().ways().size() == nm_pts) {
        const std::string markup = distance_markup(wp);
        if (!markup.empty()) {
          n.map_view().set_dist_label_markup(markup);
          core_.flight_state().map_show_wp();
        }
      }
    } else if (f.last_nav_mode == kModeWp) {
      core_.flight_state().map_hide_wp();
      if (srv) {
        srv->waypoint = -1;
        srv->signal_waypoint_changed().emit(-1);
      }
    }
  }
  f.last_nav_mode = mode;
  f.last_wp = wp;
}

void TelemetryReplies::wp_home(const MSP_WP& wp) {
  // Point 0 is the home; other points are ignored here.
  if (wp.wp_no != 0) return;
  // 1e-7 degree to degrees: 525000000 becomes 52.5. raw_gps offers it to home_changed at the next
  // armed position.
  core_.state().flight.app_home = {wp.lat / kE7, wp.lon / kE7};
}
