// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/ltm_frames.hpp"

#include <cmath>
#include <cstdlib>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "link/protocol/msp_names.hpp"
#include "link/protocol/sede.hpp"

namespace {

using Msg = Dispatcher::Message;
using Next = Dispatcher::Next;
using Dock = MainWindow::DockItem;
using F = AppState::Flight;
using L = AppState::Link;

// Decodes LTM frames and spreads their contents over the flight state, the displays, the alarms
// and the log. A dispatcher handler checks the payload length, decodes the record and calls the
// matching LtmFrames method. The frames depend on each other through AppState: S sets the armed
// flag and mode that G works with, O supplies the home G measures to, X leaves the HDOP that G
// logs, and the replay current frame leaves the figure S may prefer over its own estimate.
// Position-state flags raised by one frame are acted on with the best position that frame has.
constexpr double kE7 = 10000000.0;
constexpr uint16_t kMaxCapacity = 65535;  // an unset capacity count

// Too short for its fields: logged, and the frame is ignored.
bool too_short(const Msg& msg, size_t need) {
  if (msg.payload.size() >= need) return false;
  TovoLog::message("LTM %c: short frame, %u of %u bytes, ignored\n",
                   static_cast<char>(mspcmds::ltm_letter(msg.cmd)),
                   static_cast<unsigned>(msg.payload.size()), static_cast<unsigned>(need));
  return true;
}

// The length test comes before the decoding, and a longer payload passes it. A rejected frame ends
// its handling just as an accepted one does.
template <class R>
Next read_and(TovoCore& c, const Msg& msg, void (LtmFrames::*handler)(const R&)) {
  if (!too_short(msg, R::wire_size)) (c.ltm_frames().*handler)(sede::read<R>(msg.payload));
  return Next::END;
}

Next on_a(TovoCore& c, const Msg& m) { return read_and(c, m, &LtmFrames::a_frame); }
Next on_g(TovoCore& c, const Msg& m) { return read_and(c, m, &LtmFrames::g_frame); }
Next on_o(TovoCore& c, const Msg& m) { return read_and(c, m, &LtmFrames::o_frame); }
Next on_s(TovoCore& c, const Msg& m) { return read_and(c, m, &LtmFrames::s_frame); }

Next on_x(TovoCore& c, const Msg& m) {
  // The sixth byte is spare; a five-byte frame carries everything that is read.
  if (!too_short(m, LTM_XFRAME::wire_size - 1)) {
    c.ltm_frames().x_frame(sede::read<LTM_XFRAME>(m.payload));
  }
  return Next::END;
}

// Low byte first: 0x10 0x27 gives 0x2710, which is 10000. The caller must have checked that two
// bytes are there.
uint16_t u16_at(const Msg& m) { return static_cast<uint16_t>(m.payload[0] | (m.payload[1] << 8)); }

Next on_a_current(TovoCore& c, const Msg& m) {
  if (!too_short(m, 2)) c.ltm_frames().replay_current(u16_at(m));
  return Next::END;
}

Next on_q(TovoCore& c, const Msg& m) {
  if (!too_short(m, 2)) c.ltm_frames().replay_duration(u16_at(m));
  return Next::END;
}

Next on_r(TovoCore& c, const Msg& m) {
  // Eight bytes are the four 16-bit stick values, read below in wire order.
  if (too_short(m, 8)) return Next::END;
  sede::Reader rd(m.payload);
  int16_t v[4]{};
  for (auto& x : v) rd.get(x);
  c.ltm_frames().sticks(v[0], v[1], v[2], v[3]);
  return Next::END;
}

bool visible(TovoCore& c, Dock item) { return c.flight_state().item_visible(item); }

}  // namespace

void LtmFrames::install(Dispatcher& d) {
  d.set_handler(MSPCmds::TA_FRAME, on_a);
  d.set_handler(MSPCmds::TG_FRAME, on_g);
  d.set_handler(MSPCmds::TO_FRAME, on_o);
  d.set_handler(MSPCmds::TS_FRAME, on_s);
  d.set_handler(MSPCmds::TX_FRAME, on_x);
  d.set_handler(MSPCmds::Ta_FRAME, on_a_current);
  d.set_handler(MSPCmds::Tq_FRAME, on_q);
  d.set_handler(MSPCmds::Tr_FRAME, on_r);
}

void LtmFrames::reset() {
  auto& f = core_.state().flight;
  f.armed = false;
  f.failsafe = false;
  // A mode has six bits, at most 63, so 255 matches none and the first S frame after a reset is
  // handled as a mode change.
  f.last_mode = 255;
  f.vario_count = 0;
  f.vario[0] = f.vario[1] = {};
  sats_told_ = 0;
  disarm_count_ = 0;
  anomaly_start_ = -1;
  replay_duration_ = 0;
}

void LtmFrames::a_frame(const LTM_AFRAME& a) {
  auto& n = core_.neighbours();
  // Attitude headings may be negative; the flight state holds them from 0 up, so -90 becomes 270.
  core_.state().flight.heading = static_cast<int16_t>(a.heading < 0 ? a.heading + 360 : a.heading);
  n.nav_status().update_ltm_a(a, visible(core_, Dock::NAV_STATUS));
  // The horizon takes tenths of a degree: a roll of 12 is passed as 120.
  n.art_win().update(static_cast<int16_t>(a.roll * 10), static_cast<int16_t>(a.pitch * 10),
                     visible(core_, Dock::ART_HOR));
}

// Works on a copy so that the position offsets go in before anything reads the position; GPS
// state, distance to home and map then agree. The GPS values must be updated before the home and
// heading steps, which read them back through the GPSInfo getters.
void LtmFrames::g_frame(const LTM_GFRAME& in) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::ELEV);
  fs.flash_gps();
  s.ticks.last_telem = s.ticks.counter;
  LTM_GFRAME g = in;
  if (const auto& o = s.setup.offsets; o.faking) {
    g.lat += static_cast<int32_t>(o.dlat * kE7);
    g.lon += static_cast<int32_t>(o.dlon * kE7);
  }
  fs.init_craft_icon();
  // The vertical speed is taken against the previous sample, so this is called once per frame, and
  // for each frame, whatever the fix.
  const int vario = fs.calc_vario(g.alt);
  MSP_ALTITUDE alt{g.alt, static_cast<int16_t>(vario)};
  f.alt = alt;
  n.nav_status().set_altitude(alt, visible(core_, Dock::NAV_STATUS));
  n.vario_box().update(visible(core_, Dock::VARIO_VIEW), vario);
  double moved = 0.0;
  const uint8_t fix = core_.gps_info().update_ltm(g, core_.settings().get_dms(),
                                                  visible(core_, Dock::GPS_STATUS), f.hdop, moved);
  const uint8_t sats = g.satellites();
  f.nsats = sats;
  s.status.gps_sats = sats;
  // Told just when the count changes between none and some: 0 to 7 and 7 to 0 are told, 7 to 8 is
  // not. The remembered count starts at 0, so a first frame without satellites tells nothing.
  if ((sats == 0) != (sats_told_ == 0)) n.nav_status().sats(sats, true);
  sats_told_ = sats;
  // Fix type 0 is no GPS at all and 1 a GPS without a fix: only 2-D and 3-D fixes place
  // the craft.
  f.gps_fix = fix;
  f.gps_valid = fix >= 2;
  if (f.gps_valid) {
    fs.sat_coverage();
    const bool enough = sats >= s.ident.min_sats || s.setup.ignore_sats;
    if (f.armed) {
      if (f.home_known) {
        // The satellite test comes first, so a position from too few satellites is not even
        // offered to the jump filter here.
        if (enough && fs.pos_valid(GPSInfo::get_lat(), GPSInfo::get_lon())) {
          const auto cd =
              geo::csedist(GPSInfo::get_lat(), GPSInfo::get_lon(), f.home.lat, f.home.lon);
          if (cd.distance < 256.0) {
            MSP_COMP_GPS cg;
            cg.range = static_cast<uint16_t>(std::lround(cd.distance * geo::METRES_PER_NM));
            // The craft is the first point given to csedist(), so this is the bearing from the
            // craft towards home.
            cg.direction = static_cast<int16_t>(std::lround(cd.course));
            core_.telemetry_replies().comp_gps(cg);
            // The odometer moves on here only while armed, with a known home, enough satellites
            // and an accepted position. The metres come from update_ltm() above.
            fs.update_odo(g.speed, moved);
          }
        }
      } else if (f.no_fix_homes == 10) {
        TovoLog::message("No home position yet\n");
      }
    }
    check_heading(g.speed);
    if (n.has_craft() && enough) fs.update_pos_info();
    // The flags may stem from an earlier S frame, which has no position of its own.
    if (f.pos_state != 0) {
      fs.process_pos_states("GFrame", GPSInfo::get_lat(), GPSInfo::get_lon(), g.alt / 100.0);
    }
  }
  n.flight_box().update(visible(core_, Dock::FLIGHT_VIEW));
  n.dirn_box().update(visible(core_, Dock::DIRECTION_VIEW));
}

// Notes the flight second at which heading and GPS course began to differ and raises the alarm
// once the difference has outlasted the set time. An angle or time of 0 or less turns the check
// off.
void LtmFrames::check_heading(uint8_t speed) {
  auto& s = core_.state();
  auto& f = s.flight;
  const auto& set = s.setup;
  if (!f.armed || !(s.status.sensors & 4) || f.last_nav_mode == 3 ||
      !core_.replays().heading_check() || set.mag_angle <= 0 || set.mag_time <= 0) {
    return;
  }
  const int course = static_cast<int>(GPSInfo::get_cse());
  // In modes 9 and 15 heading and course are not compared, so a start already noted is left as it
  // is.
  if (f.last_mode != 15 && f.last_mode != 9) {
    bool differs = false;
    if (speed > 3) {
      int diff = std::abs(f.heading - course);
      // Takes the short way round the circle: heading 350 and course 10 differ by 340, which
      // becomes 20.
      if (diff > 180) diff = 360 - diff;
      differs = diff > set.mag_angle;
    }
    if (differs) {
      // Only the first differing frame sets the start. At a speed of 3 or less nothing counts as
      // differing, so slowing down ends a pending anomaly and hides the warning.
      if (anomaly_start_ == -1) anomaly_start_ = static_cast<int>(f.duration);
    } else if (anomaly_start_ != -1) {
      anomaly_start_ = -1;
      core_.flight_state().map_hide_warning();
    }
  }
  // With a set time of 3 and a start at second 100, the alarm comes at 104, not at 103.
  if (anomaly_start_ != -1 && f.duration - anomaly_start_ > set.mag_time) {
    TovoLog::message(" ****** Heading anomaly detected %d %d %d\n", f.heading, course,
                     anomaly_start_);
    core_.flight_state().map_show_warning("HEADING ANOMALY");
    core_.play_alarm_sound("bleet.ogg");
    // Clearing the start makes a lasting difference run through the whole time again before the
    // next alarm, instead of sounding with each frame.
    anomaly_start_ = -1;
  }
}

void LtmFrames::o_frame(const LTM_OFRAME& o) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  double lat = o.lat / kE7, lon = o.lon / kE7;
  if (const auto& off = s.setup.offsets; off.faking) {
    lat += off.dlat;
    lon += off.dlon;
  }
  f.app_home = {lat, lon};
  if (fs.home_changed(lat, lon)) {
    // A home sent without a fix is counted but raises no home flag and no speech.
    if (o.fix != 0) {
      core_.neighbours().nav_status().cg_on();
      s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
      f.pos_state |= F::POS_HOME;
      fs.process_pos_states("LTM OFrame", lat, lon, o.alt / 100.0);
    } else {
      ++f.no_fix_homes;
    }
  }
  if (core_.logger().get_is_logging()) {
    // The record is taken from the frame as received, so the log holds the position without the
    // offsets applied above.
    LTM_OFRAME rec = o;
    rec.osd = 0;
    core_.logger().ltm_oframe(rec);
  }
}

void LtmFrames::s_frame(const LTM_SFRAME& sf) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  const auto& id = s.ident;
  n.radio_status().update_ltm(sf, visible(core_, Dock::RADIO_STATUS));
  const bool failsafe = sf.failsafe();
  // The lowest two bits are armed and failsafe, the upper six the mode: 53 is mode 13, armed, no
  // failsafe.
  const auto mode = static_cast<uint8_t>(sf.flags >> 2);
  // Acts on the change alone, so the warning is shown or hidden once and not with every frame.
  if (failsafe != f.failsafe) {
    if (failsafe) {
      TovoLog::message("Failsafe asserted %ds\n", fs.duration_s());
      fs.map_show_warning("FAILSAFE");
    } else {
      TovoLog::message("Failsafe cleared %ds\n", fs.duration_s());
      fs.map_hide_warning();
    }
    f.failsafe = failsafe;
  }
  uint64_t bits = 0;
  if (sf.armed()) {
    f.armed = true;
    disarm_count_ = 0;
    bits = id.arm_mask;
  } else {
    // The count stops at 255; wrapping round would bring it back to 1 and make a later frame look
    // like the first unarmed one.
    if (disarm_count_ < 255) ++disarm_count_;
    if (disarm_count_ == 1 && f.armed) {
      // Logged before the flag is cleared, because duration_s() gives -1 once disarmed.
      TovoLog::message("Assumed disarm from LTM %ds\n", fs.duration_s());
      f.armed = false;
      fs.init_have_home();
      if (s.link.replay == 0) core_.msp().reset_poller();
    }
  }
  const uint64_t pass = (mode == 13 || mode == 15) ? (bits | id.rth_mask) : s.status.last_box_bits;
  // The armed flag must be settled by now, as armed_processing() works from it. Its result lets an
  // arming change refresh the D-Bus state below even when the mode stayed the same.
  const bool changed = fs.armed_processing(pass, "ltm");
  if (mode != f.last_mode) {
    f.last_mode = mode;
    const uint32_t before = f.pos_state;
    fs.raise_mode_flags(mode, true);
    const std::string name = msp::ltm_mode(mode);
    TovoLog::message("New LTM Mode %s (%d) %d %ds %f %f %x %x\n", name.c_str(), mode,
                     f.armed ? 1 : 0, fs.duration_s(), f.last_pos.lat, f.last_pos.lon, before,
                     f.pos_state);
    n.main_window().set_label(MainWindow::Label::fmode, name);
    n.nav_status().update_fmode(name);
    fs.update_mss_state(mode);
  } else if (changed) {
    fs.update_mss_state(mode);
  }
  if (f.pos_state != 0) fs.process_pos_states("SFrame", f.last_pos.lat, f.last_pos.lon, 0);

  auto& curr = s.battery.curr;
  const uint32_t replay = s.link.replay;
  if ((replay & L::REPLAY_BBOX) && curr.fc_centi_amps != 0) {
    curr.amps_valid = true;
    curr.centi_amps = curr.fc_centi_amps;
    // The consumed capacity may only rise here; a lower count in a later frame is passed over.
    if (sf.vcurr > curr.mah) curr.mah = sf.vcurr;
    n.nav_status().current(curr, 2);
  } else if (replay == (L::REPLAY_FAST | L::REPLAY_TOVO) ||
             replay == (L::REPLAY_FAST | L::REPLAY_OTX)) {
    // These fast replays take the capacity as it comes and make no estimate, since the ticks do
    // not follow the recorded time.
    curr.amps_valid = true;
    curr.mah = sf.vcurr;
    n.nav_status().current(curr, 2);
  } else {
    estimate_current(sf.vcurr);
  }
  n.nav_status().update_ltm_s(sf, visible(core_, Dock::NAV_STATUS), false);
  // Millivolts to tenths of a volt, rounded: 11850 gives 119 and 11849 gives 118.
  core_.battery().set_bat_stat(static_cast<uint16_t>((sf.vbat + 50) / 100));
}

// Divides the rise in capacity by the 100 ms ticks it took: 5 mAh in 50 ticks is 5 * 3600 / 50 =
// 360, or 3.6 A. An unchanged count leaves the reference alone, so the next rise is averaged over
// the whole interval.
void LtmFrames::estimate_current(uint16_t mah) {
  auto& s = core_.state();
  auto& curr = s.battery.curr;
  const uint64_t now = s.ticks.counter;
  // The first count has nothing to be compared with and becomes the reference.
  if (curr.last_mah == 0) {
    curr.last_mah = mah;
    curr.mah_time = now;
    return;
  }
  if (mah == 0 || mah == kMaxCapacity) return;
  if (mah > curr.last_mah) {
    const uint32_t delta = mah - curr.last_mah;
    const uint64_t dt = now - curr.mah_time;
    // A rise of 100 mAh or more between two counts is logged and not turned into a current, but it
    // still becomes the new reference.
    if (delta > 99 && curr.mah_time != 0) {
      TovoLog::message("curr error %d\n", static_cast<int>(delta));
    } else {
      curr.amps_valid = true;
      curr.mah = mah;
      // Six ticks at least: this rules out a division by zero and the wild figures of a very short
      // interval.
      if (dt > 5) {
        curr.centi_amps = static_cast<uint16_t>(delta * 3600 / dt);
        core_.neighbours().nav_status().current(curr, 2);
        core_.flight_state().update_max_amps(curr.centi_amps);
      }
    }
    curr.last_mah = mah;
    curr.mah_time = now;
  } else if (curr.last_mah - mah > 100) {
    // A new battery or a controller that restarted: counted once, and the estimate goes
    // on from the new count (else every later frame would be "negative" for the flight).
    TovoLog::message("Negative energy usage %u %u\n", static_cast<unsigned>(curr.last_mah),
                     static_cast<unsigned>(mah));
    curr.last_mah = mah;
    curr.mah_time = now;
  }
}

void LtmFrames::x_frame(const LTM_XFRAME& x) {
  auto& s = core_.state();
  // Kept twice: in hundredths here, for the raw GPS record of the G frames, and as the plain ratio
  // in GPSInfo below.
  s.flight.hdop = x.hdop;
  core_.msp_status().alert_broken_sensors(x.hw_status);
  GPSInfo::set_hdop(x.hdop / 100.0);
  if (core_.logger().get_is_logging()) core_.logger().ltm_xframe(x);
  const auto reasons = MspStatus::disarm_reasons();
  // Reason 0 is not logged, and the upper bound keeps an unknown number from indexing past the
  // table.
  if (!s.flight.armed && x.disarm_reason >= 1 && x.disarm_reason < reasons.size()) {
    TovoLog::message("LTM Disarm (armed = %d) reason %s\n", 0, reasons[x.disarm_reason]);
  }
}

void LtmFrames::replay_current(uint16_t centi_amps) {
  // Left for the S frame, which uses it in a blackbox replay when it is not 0; the maximum is
  // raised straight away.
  core_.state().battery.curr.fc_centi_amps = centi_amps;
  core_.flight_state().update_max_amps(centi_amps);
}

void LtmFrames::replay_duration(uint16_t seconds) {
  replay_duration_ = seconds;
  core_.state().flight.duration = seconds;
}

void LtmFrames::sticks(int16_t a, int16_t e, int16_t r, int16_t t) {
  core_.neighbours().sticks_stick_window().update(a, e, r, t);
}
