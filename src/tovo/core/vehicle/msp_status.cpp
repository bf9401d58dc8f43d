// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/msp_status.hpp"

#include <cstdio>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "link/protocol/msp_names.hpp"
#include "link/protocol/sede.hpp"

namespace {

using C = MSPCmds;
using Msg = Dispatcher::Message;
using Next = Dispatcher::Next;
using L = MainWindow::Label;

// The position in this table is the bit number of the arming flag, so an entry must never be
// inserted or dropped without keeping the later ones in place. Empty entries are skipped by
// get_arm_fail. The last name belongs to bit 30, so bit 31 comes out as "Unknown(31)".
constexpr const char* kArmFails[] = {
    "",
    "",
    "Armed",
    "",
    "",
    "",
    "",
    "Failsafe",
    "Not level",
    "Calibrating",
    "Overload",
    "Navigation unsafe",
    "Compass cal",
    "Acc cal",
    "Arm switch",
    "Hardware failure",
    "Box failsafe",
    "Box killswitch",
    "RC Link",
    "Throttle",
    "CLI",
    "CMS Menu",
    "OSD Menu",
    "Roll/Pitch",
    "Servo Autotrim",
    "Out of memory",
    "Settings",
    "PWM Output",
    "PreArm",
    "DSHOTBeeper",
    "Landing detected",
};
// Indexed by the health byte itself: 0 to 3 have names, and arm_status_markup prints a larger
// value as "*broken*".
constexpr const char* kHealth[] = {"None", "OK", "Unavailable", "Unhealthy"};
// Name i describes payload byte i + 1, because byte 0 of SENSOR_STATUS is the overall state.
constexpr const char* kSensors[] = {"Gyro", "Accelerometer", "Compass", "Barometer",
                                    "GPS",  "RangeFinder",   "Pitot",   "OpticalFlow"};
constexpr const char* kDisarm[] = {"None",       "Timeout",  "Sticks",     "Switch_3d", "Switch",
                                   "Killswitch", "Failsafe", "Navigation", "Landing"};

// Arming flags that are no reason not to arm: armed (2), was armed (3), and the two bits a
// simulated controller sets (4 hardware-in-the-loop, 5 software-in-the-loop), whose table
// entries are empty.
constexpr uint32_t kNoBlocker = 0x3Cu;

constexpr uint32_t caps(TOVONAVCAPS c) { return static_cast<uint32_t>(c); }

// A reply too short for its form is handed to the dispatcher's failure path and answered with
// RETURN; only a decoded one goes on to END.
Next on_status(TovoCore& c, const Msg& msg) {
  if (!c.msp_status().handle_status(msg.payload)) {
    c.dispatcher().fail(msg);
    return Next::RETURN;
  }
  return Next::END;
}

Next on_sensor_status(TovoCore& c, const Msg& msg) {
  c.msp_status().handle_sensor_status(msg.payload);
  return Next::END;
}

}  // namespace

const std::span<const char* const> MspStatus::arm_fails() { return kArmFails; }
const std::span<const char* const> MspStatus::health_names() { return kHealth; }
const std::span<const char* const> MspStatus::sensor_names() { return kSensors; }
const std::span<const char* const> MspStatus::disarm_reasons() { return kDisarm; }

// The three status forms can share a handler because handle_status takes the form from the state's
// status_cmd, not from the message. That field must therefore match the command being answered.
void MspStatus::install(Dispatcher& d) {
  d.set_handler(C::STATUS, on_status);
  d.set_handler(C::STATUS_EX, on_status);
  d.set_handler(C::INAV_STATUS, on_status);
  d.set_handler(C::SENSOR_STATUS, on_sensor_status);
}

// Decodes by form, sets the armed flag, then splits: a link that is not polled stops after the
// sensors, the first reply does the one-time setup, and later ones look only for changes. The tail
// compares the box bits with those of the previous reply.
bool MspStatus::handle_status(std::span<const uint8_t> p) {
  auto& s = core_.state();
  auto& id = s.ident;
  auto& ss = s.status;
  auto& w = core_.neighbours().main_window();
  const C form = s.msp.status_cmd;
  // Each minimum is the end of the last field read below: 13 + 8 = 21 for the 64-bit box word, 13
  // + 2 = 15 for the 16-bit flags, and byte 10 plus one = 11. The fields are read through bare
  // pointers, so this check has to come first.
  const size_t need = form == C::INAV_STATUS ? 21 : form == C::STATUS_EX ? 15 : 11;
  if (p.size() < need) {
    TovoLog::message("MSP %s: short reply, %u of %u bytes\n", mspcmds::name(form).data(),
                     static_cast<unsigned>(p.size()), static_cast<unsigned>(need));
    return false;
  }
  uint16_t sensors = 0;
  sede::deserialise_u16(p.data() + 4, &sensors);
  ss.sensors = sensors;
  uint64_t bits = 0;
  if (form == C::INAV_STATUS) {
    // Only this form carries 64 box bits; the other two give 32 at offset 6, so a box mask above
    // bit 31 can't match there.
    sede::deserialise_u64(p.data() + 13, &bits);
  } else {
    uint32_t b32 = 0;
    sede::deserialise_u32(p.data() + 6, &b32);
    bits = b32;
  }
  // An unknown arm mask (no box names) is not armed.
  s.flight.armed = id.arm_mask != 0 && (bits & id.arm_mask) == id.arm_mask;

  // Without polling, the reply serves only for the armed flag and the sensor marks; nothing is
  // queued and no poller is started.
  if (s.link.no_poll) {
    ss.sensors_reported = true;
    if (sensors & 8) {
      s.msp.spk |= 2;
      core_.flight_state().init_craft_icon();
    }
    update_sensor_array();
    return true;
  }

  uint16_t load = 0;
  uint32_t flags = 0;
  // Plain STATUS has no arming flags. It must leave arm_flags as they are, since a zero here would
  // read as "Ready to Arm".
  bool has_flags = true;
  switch (form) {
    case C::STATUS:
      ss.profile = p[10];
      has_flags = false;
      break;
    case C::STATUS_EX: {
      ss.profile = p[10];
      sede::deserialise_u16(p.data() + 11, &load);
      // This form has room for flag bits 0 to 15 only, so blockers such as RC Link (bit 18) can't
      // be seen through it.
      uint16_t f16 = 0;
      sede::deserialise_u16(p.data() + 13, &f16);
      flags = f16;
      break;
    }
    default:
      sede::deserialise_u16(p.data() + 6, &load);
      ss.profile = p[8] & 0x0f;
      sede::deserialise_u32(p.data() + 9, &flags);
      break;
  }
  // Acting on a change only keeps the log line and the spoken status from repeating with every
  // poll.
  if (has_flags && flags != ss.arm_flags) {
    ss.arm_flags = flags;
    const std::string text = get_arm_fail(flags, ',');
    TovoLog::message("Arming flags: %s (%04x), load %d%% %s\n", text.c_str(), flags, load,
                     mspcmds::name(form).data());
    if (core_.settings().get_audioarmed()) w.set_check_active(MainWindow::Check::audio_cb, true);
    if (w.get_check_active(MainWindow::Check::audio_cb)) {
      core_.neighbours().nav_status().arm_status(text);
    }
    // Flags 0x0C (armed, was armed) leave nothing after the mask and hide the warning; 0x8004
    // leaves 0x8000, Hardware failure, and shows it.
    w.set_arm_warn_visible((flags & ~kNoBlocker) != 0);
  }

  if (!ss.sensors_reported) {
    ss.sensors_reported = true;
    std::string list;
    for (auto sensor : msp::sensors_all()) {
      if (sensors & static_cast<uint16_t>(sensor)) list += msp::sensors_to_string(sensor) + " ";
    }
    update_sensor_array();
    TovoLog::message("Sensors: %s (%04x)\n", list.c_str(), sensors);
    // The suffix is appended to the label's present text, so it needs a guard of its own: if
    // sensors_reported is cleared and this block runs again, the text is not added twice.
    if (!id.verlab_extended) {
      id.verlab_extended = true;
      std::string text = core_.identification().verlab_text();
      char part[32];
      if (id.api_capable && id.vers.fc_api != 0) {
        // The high byte is the major number and the low byte the minor: 0x0205 prints " API 2.5".
        snprintf(part, sizeof part, " API %d.%d", id.vers.fc_api >> 8, id.vers.fc_api & 0xff);
        text += part;
      }
      if (id.navcaps != caps(TOVONAVCAPS::NONE)) text += " Nav";
      snprintf(part, sizeof part, " Pr %d", ss.profile);
      text += part;
      core_.identification().set_verlab(text);
    }
    s.flight.pos_state = 0;
    TovoLog::message("%s %s\n", core_.identification().verlab_text().c_str(),
                     core_.identification().typlab_text().c_str());
    if (s.link.replay == 0) {
      TovoLog::message("switch val == %08x (%08x)\n", static_cast<unsigned>(bits),
                       static_cast<unsigned>(id.angle_mask | id.horz_mask));
      // The switch dialog opens only for a multirotor with neither Angle nor Horizon on, outside a
      // replay, and if the setting asks for it.
      if (Craft::is_mr(id.vers.mrtype) && (bits & (id.angle_mask | id.horz_mask)) == 0 &&
          !core_.replay_running() && core_.settings().get_checkswitches()) {
        core_.neighbours().switch_dialog().runner();
      }
      // At most one navigation query is queued, and NAVCONFIG takes precedence over the two INAV
      // kinds.
      if (id.navcaps & caps(TOVONAVCAPS::NAVCONFIG)) {
        core_.msp().queue_cmd(C::NAV_CONFIG);
      } else if (id.navcaps & caps(TOVONAVCAPS::INAV_MR)) {
        core_.msp().queue_cmd(C::NAV_POSHOLD);
      } else if (id.navcaps & caps(TOVONAVCAPS::INAV_FW)) {
        core_.msp().queue_cmd(C::FW_CONFIG);
      }
    }
    const size_t bytes = core_.msp().build_pollreqs();
    const size_t n = s.msp.poll_list.size();
    TovoLog::message("Timer cycle for %d items, %lu => %lu bytes\n", static_cast<int>(n),
                     static_cast<unsigned long>(n * 6 + (id.api_capable ? 1 : 0)),
                     static_cast<unsigned long>(n * 6 + bytes));
    if (!s.link.no_poll && n != 0 && s.link.replay == 0) {
      TovoLog::message("Start poller\n");
      s.msp.poll_index = 0;
      s.link.serstate = TOVOSERSTATE::POLLER;
      s.ticks.last_poll = s.ticks.counter;
      core_.announcements().start_audio();
    }
    report_bits(bits);
    // Collects the modes that have a box but are off at this moment: 1 position hold, 2 return
    // home, 4 waypoints. With boxes for position hold and waypoints only, both off, the value is
    // 5.
    uint32_t special = 0;
    if (id.ph_mask && !(bits & id.ph_mask)) special |= 1;
    if (id.rth_mask && !(bits & id.rth_mask)) special |= 2;
    if (id.wp_mask && !(bits & id.wp_mask)) special |= 4;
    if (special && core_.neighbours().has_craft()) {
      core_.neighbours().craft().remove_special(special);
    }
  } else {
    if (s.msp.complaints != 0 && (sensors & 8)) core_.msp().build_pollreqs();
    if (sensors != ss.last_sensors) {
      update_sensor_array();
      ss.last_sensors = sensors;
    }
  }

  // XOR leaves the switches that moved since the last reply: 0x5 followed by 0x7 gives 0x2.
  const uint64_t changed = bits ^ ss.last_box_bits;
  if (changed & (id.angle_mask | id.horz_mask)) report_bits(bits);
  // The starting value 1 stands when neither Angle nor Horizon is on; a navigation mode engaged
  // while armed replaces it below.
  int mode = 1;
  if (id.horz_mask && (bits & id.horz_mask)) {
    mode = 3;
  } else if (id.angle_mask && (bits & id.angle_mask)) {
    mode = 2;
  }
  const int secs = core_.flight_state().duration_s();
  if (s.flight.armed) {
    // True only on the reply where a mode goes from off to on. A zero mask, a mode without a box,
    // never counts. The chain below takes one mode per reply, return home before position hold
    // before waypoints.
    auto newly = [&](uint64_t mask) {
      return mask != 0 && (bits & mask) && !(ss.last_box_bits & mask);
    };
    if (newly(id.rth_mask)) {
      TovoLog::message("set RTH on %08x %u %ds\n", static_cast<unsigned>(bits),
                       static_cast<unsigned>(bits), static_cast<int>(secs));
      s.flight.pos_state |= AppState::Flight::POS_RTH;
      mode = 13;
    } else if (newly(id.ph_mask)) {
      TovoLog::message("set PH on %08x %u %ds\n", static_cast<unsigned>(bits),
                       static_cast<unsigned>(bits), static_cast<int>(secs));
      s.flight.pos_state |= AppState::Flight::POS_POSHOLD;
      mode = 9;
    } else if (newly(id.wp_mask)) {
      TovoLog::message("set WP on %08x %u %ds\n", static_cast<unsigned>(bits),
                       static_cast<unsigned>(bits), static_cast<int>(secs));
      s.flight.pos_state |= AppState::Flight::POS_WP;
      mode = 10;
    } else if (changed) {
      core_.neighbours().craft().set_normal();
    }
  }
  // Stored only after `changed` and `newly` have used the old word; any earlier and no mode would
  // ever count as newly engaged.
  ss.last_box_bits = bits;
  ss.box_bits = bits;
  const bool armed_changed = core_.flight_state().armed_processing(bits, "msp");
  if (armed_changed || changed) core_.flight_state().update_mss_state(mode);
  return true;
}

// Copies no more than both sides hold, so a short payload leaves the remaining health bytes at
// their earlier values.
void MspStatus::handle_sensor_status(std::span<const uint8_t> p) {
  auto& hw = core_.state().status.hw_status;
  for (size_t i = 0; i < hw.size() && i < p.size(); ++i) hw[i] = p[i];
  TovoLog::message("Sensor status %d\n", hw[0]);
  if (hw[0] == 0) core_.neighbours().main_window().set_arm_warn_visible(true);
}

// Walks the bits upwards and ends each reason with `sep`. For example, 0x880 with ',' gives
// "Failsafe,Navigation unsafe, • 4 satellites" if six are required, the fix quality is within
// limits and no waypoint distance is set.
std::string MspStatus::get_arm_fail(uint32_t flags, char sep) const {
  if (flags == 0) return "Ready to Arm";
  const auto& s = core_.state();
  std::string text;
  constexpr size_t n = std::size(kArmFails);
  for (uint32_t bit = 0; bit < 32; ++bit) {
    if (!(flags & (uint32_t{1} << bit))) continue;
    if (bit >= n) {
      text += "Unknown(" + std::to_string(bit) + ")";
      text += sep;
      continue;
    }
    if (kArmFails[bit][0] == '\0') continue;
    text += kArmFails[bit];
    text += sep;
    // The flag for unsafe navigation gives no cause, so likely ones are drawn from the GPS state
    // held here. The waypoint distance is listed whenever it is set; nothing is measured against
    // it.
    if (bit == 11) {
      bool any = false;
      if (s.status.gps_eph > s.status.max_eph_epv || s.status.gps_epv > s.status.max_eph_epv) {
        text += " • Fix quality";
        text += sep;
        any = true;
      }
      if (s.status.gps_sats < s.ident.min_sats) {
        text += " • " + std::to_string(s.status.gps_sats) + " satellites";
        text += sep;
        any = true;
      }
      if (s.ident.wp_safe_dist > 0) {
        text += " • 1st wp distance " + std::to_string(s.ident.wp_safe_dist) + "m";
        text += sep;
        any = true;
      }
      if (!any) {
        text += " • Reason unknown; is a nav mode engaged?";
        text += sep;
      }
    }
  }
  // A trailing newline is kept because arm_status_markup appends its next heading straight after
  // this text. The empty test matters: flags with unnamed bits only, such as 0x8, yield no text,
  // and pop_back on an empty string is undefined.
  if (!text.empty() && sep != '\n') text.pop_back();
  return text;
}

void MspStatus::report_bits(uint64_t bits) {
  const auto& id = core_.state().ident;
  const char* name = nullptr;
  if ((bits & id.angle_mask) == id.angle_mask) {
    name = "Angle";
  } else if ((bits & id.horz_mask) == id.horz_mask) {
    name = "Horizon";
  } else if ((bits & id.ph_mask) || (bits & id.rth_mask)) {
    // Position hold or return home without a matching Angle or Horizon leaves the label alone
    // instead of calling it Acro.
    return;
  } else {
    name = "Acro";
  }
  core_.neighbours().main_window().set_label(L::fmode, name);
  core_.neighbours().nav_status().update_fmode(name);
}

void MspStatus::update_sensor_array() {
  const uint16_t sensors = core_.state().status.sensors;
  // Reduces bit 15 to 0 or 1; alert_broken_sensors ignores a value equal to the last one, so
  // redrawing often does not repeat the alarm.
  alert_broken_sensors((sensors & 0x8000) ? 1 : 0);
  auto& w = core_.neighbours().main_window();
  // The order is that of sensor bits 0 to 4. The gyro has no bit here and copies the
  // accelerometer's mark: 0x000B turns acc, gyro, baro and GPS green, mag and sonar red.
  constexpr L labels[] = {L::acc_sts, L::baro_sts, L::mag_sts, L::gps_sts, L::sonar_sts};
  char markup[64];
  for (unsigned i = 0; i < 5; ++i) {
    snprintf(markup, sizeof markup, "<span foreground = \"%s\">▌</span>",
             (sensors & (1u << i)) ? "green" : "red");
    w.set_label_markup(labels[i], markup);
    if (i == 0) w.set_label_markup(L::gyro_sts, markup);
  }
}

void MspStatus::clear_sensor_array() {
  // Written directly, not through alert_broken_sensors, which would play the recovery sound and
  // queue a request.
  core_.state().status.broken = 0;
  auto& w = core_.neighbours().main_window();
  constexpr L labels[] = {L::gyro_sts, L::acc_sts, L::baro_sts,
                          L::mag_sts,  L::gps_sts, L::sonar_sts};
  for (L l : labels) w.set_label(l, " ");
}

void MspStatus::alert_broken_sensors(uint8_t broken) {
  auto& s = core_.state();
  auto& ss = s.status;
  if (broken == ss.broken) return;
  TovoLog::message("sensor health %04x %d %d\n", ss.sensors, broken, ss.broken);
  if (broken) {
    core_.play_alarm_sound("bleet.ogg");
    ss.hw_failure_seen = true;
    core_.flight_state().init_craft_icon();
    core_.neighbours().map_view().set_warning_text("SENSOR FAILURE");
  } else {
    core_.play_alarm_sound("beep-sound.ogg");
    core_.neighbours().map_view().set_warning_text("");
    // Marks the overall health as good at once, so the popover drops its hardware section before
    // the requested SENSOR_STATUS reply arrives.
    ss.hw_status[0] = 1;
  }
  core_.neighbours().nav_status().hw_failure(broken);
  ss.broken = broken;
  // The reply to this request reaches handle_sensor_status, which fills the per-sensor health that
  // the popover lists. In the TELEM state nothing is asked.
  if (s.link.serstate != TOVOSERSTATE::TELEM) {
    TovoLog::message("request sensor info\n");
    core_.msp().queue_cmd(C::SENSOR_STATUS);
  }
}

std::string MspStatus::arm_status_markup() const {
  const auto& ss = core_.state().status;
  std::string text = "<b>Arm Status</b>\n";
  // The mask decides only whether reasons are listed; the full flags are passed on, so 0x8004
  // lists "Armed" as well as "Hardware failure".
  if (ss.arm_flags & ~kNoBlocker) text += get_arm_fail(ss.arm_flags, '\n');
  if (ss.hw_status[0] == 0) {
    text += "<b>Hardware Status</b>\n";
    for (size_t i = 0; i < std::size(kSensors); ++i) {
      const uint8_t v = ss.hw_status[i + 1];
      text += std::string(kSensors[i]) + " : " +
              (v < std::size(kHealth) ? kHealth[v] : "*broken*") + "\n";
    }
  }
  return text;
}

void MspStatus::show_arm_status() {
  core_.neighbours().main_window().show_arm_popover(arm_status_markup());
}
