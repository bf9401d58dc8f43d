// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/supervision_tick.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/enum_table.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/desktop/tovo_notify.hpp"
#include "link/protocol/msp_names.hpp"

// Drives link supervision from one repeating timer, which the destructor clears because its
// callback holds this object. Each tick advances the shared counter, and every time-out is the
// difference between it and a stamp in st.ticks. With the link open, the serial state picks the
// check: telemetry stalls in TELEM, a restart after long silence in POLLER, and otherwise the
// request time-out. Recovery resets the state, queues a request and runs the queue itself.
SupervisionTick::~SupervisionTick() { core_.timers().clear(id_); }

void SupervisionTick::start() {
  if (id_) return;
  // Converted from milliseconds to ticks and read once, so a changed setting has no effect on a
  // running tick; msp_timeout reads its setting at each call.
  gps_stall_limit_ = core_.settings().get_gpsintvl() / 100;
  id_ = core_.timers().add_repeating(100, [this] { tick(); });
}

uint32_t SupervisionTick::msp_timeout() const {
  // Below one tick every tick would resend.
  uint32_t t = std::max<uint32_t>(1, core_.settings().get_polltimeout() / 100);
  const auto cmd = static_cast<MSPCmds>(core_.state().msp.last_req.cmd);
  // A setting of 900 gives 9 ticks, or 27 for these two commands; a setting of 50 gives 0, raised
  // to 1 and here to 3.
  if (cmd == MSPCmds::EEPROM_WRITE || cmd == MSPCmds::WP_MISSION_SAVE) t *= 3;
  return t;
}

void SupervisionTick::tick() {
  auto& st = core_.state();
  ++st.ticks.counter;
  if (core_.link().get_available()) on_link_open();
  show_armed_time();
  if (st.ticks.counter % 100 == 0) core_.radar().age();
}

void SupervisionTick::on_link_open() {
  auto& st = core_.state();
  auto& ticks = st.ticks;
  const TOVOSERSTATE state = st.link.serstate;
  if (state == TOVOSERSTATE::NONE) {
    // Without a session both stamps follow the counter, so time spent in NONE does not count as
    // silence once a state is entered.
    ticks.last_rx = ticks.last_req = ticks.counter;
  } else {
    if ((state == TOVOSERSTATE::TELEM || state == TOVOSERSTATE::POLLER) &&
        ticks.counter - ticks.last_rx > kNoData && !st.link.error_shown) {
      core_.set_error_status("No data for 5s");
      // Keeps the message from being set again on each further tick of the same silence.
      st.link.error_shown = true;
    }
    if (state == TOVOSERSTATE::TELEM) {
      telemetry_checks();
    } else if (state == TOVOSERSTATE::POLLER && ticks.counter - ticks.last_rx > kPollRestart) {
      restart_poll_loop();
    } else {
      msp_timeout_check();
    }
  }
  if (ticks.counter % 10 == 0) {
    core_.link_stats().gen_serial_stats();
    const TelemStats copy = st.stats;
    core_.neighbours().telemetry_stats().update(
        copy, core_.neighbours().main_window().item_visible(MainWindow::DockItem::TEL_STATS));
  }
}

void SupervisionTick::telemetry_checks() {
  auto& st = core_.state();
  auto& ticks = st.ticks;
  const bool replay = st.link.replay != 0;
  // A limit of 0 turns the stall alarm off, and a last_telem of 0 means there is no stamp to
  // measure from.
  if (st.flight.armed && gps_stall_limit_ != 0 && ticks.last_telem != 0 &&
      ticks.counter - ticks.last_telem > gps_stall_limit_) {
    if (!replay) core_.play_alarm_sound("sat_alert.ogg");
    if (!st.conn.replay_paused) TovoLog::message("GPS stalled\n");
    core_.neighbours().main_window().set_label_markup(MainWindow::Label::gpslab,
                                                      "<span foreground = \"red\">⬤</span>");
    // Starts the wait afresh, so the alarm repeats after another full interval instead of on every
    // tick.
    ticks.last_telem = ticks.counter;
  }
  if (!st.link.no_poll && ticks.telem_start != 0 &&
      ticks.counter - ticks.telem_start > kTelemetryRestart && !replay) {
    TovoLog::message("Restart poller on telemetry timeout\n");
    st.status.sensors_reported = false;
    st.flight.armed = false;
    core_.link_stats().init_sstats();
    // Zero disarms this fallback; otherwise the next tick would restart the poller again.
    ticks.telem_start = 0;
    st.msp.cycle_start_us = core_.timers().monotonic_us();
    st.link.serstate = TOVOSERSTATE::NORMAL;
    core_.msp().queue_cmd(st.msp.status_cmd);
    // Queueing does not send, and on a silent link no reply arrives that would run the queue.
    core_.msp().run_queue();
  }
}

void SupervisionTick::restart_poll_loop() {
  auto& st = core_.state();
  st.link.serstate = TOVOSERSTATE::NONE;
  TovoLog::message("Restart poll loop\n");
  core_.link_manager().init_state();
  core_.link_stats().init_sstats();
  core_.flight_state().init_have_home();
  // In NORMAL an unanswered IDENT is covered by msp_timeout_check, which sends it again.
  st.link.serstate = TOVOSERSTATE::NORMAL;
  core_.msp().queue_cmd(MSPCmds::IDENT);
  if (st.link.inhibit_cookie != 0) {
    core_.neighbours().main_window().uninhibit(st.link.inhibit_cookie);
    // Zero means no inhibition is held, so the cookie is given back once.
    st.link.inhibit_cookie = 0;
    if (auto* n = core_.notify()) n->send_notification("tovo", "Unhibit screen/idle/suspend");
    TovoLog::message("Not managing screen / power settings\n");
  }
  core_.msp().run_queue();
}

void SupervisionTick::msp_timeout_check() {
  auto& st = core_.state();
  auto& ticks = st.ticks;
  // The limit itself is still in time: with 9 ticks the request is sent again on the tenth.
  if (ticks.counter - ticks.last_req <= msp_timeout()) return;
  ++st.stats.timeouts;
  if (!st.link.no_poll) {
    const uint32_t cmd = st.msp.last_req.cmd;
    // Before any request was sent there is no command to name, so the log shows the poll index
    // instead.
    const std::string name = cmd == static_cast<uint32_t>(MSPCmds::INVALID)
                                 ? std::to_string(st.msp.poll_index)
                                 : std::string(mspcmds::name(static_cast<MSPCmds>(cmd)));
    const std::string state(enums::name(st.link.serstate));
    TovoLog::message("MSP Timeout %u %u %u (%s %s)\n", ticks.counter, ticks.last_req, ticks.last_rx,
                     name.c_str(), state.c_str());
  }
  // Gives the resent request its full time; without it every following tick would resend.
  ticks.last_req = ticks.counter;
  st.msp.poll_index = 0;
  core_.msp().resend_last();
}

void SupervisionTick::show_armed_time() {
  auto& armed = core_.state().conn.armed_time;
  if (armed == 0 || armed == armed_shown_) return;
  int minutes = 0, seconds = 0;
  if (armed < 0) {
    // Written through the reference, so the shared value becomes 0 as well: the label shows 00:00
    // once and later ticks return early.
    armed = 0;
  } else {
    // 125 seconds shows as 02:05; update_duration is called when the minute differs from the last
    // one reported.
    minutes = static_cast<int>(armed / 60);
    seconds = static_cast<int>(armed % 60);
    if (minutes != last_minutes_) {
      core_.neighbours().nav_status().update_duration(minutes);
      last_minutes_ = minutes;
    }
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  core_.neighbours().main_window().set_label(MainWindow::Label::elapsedlab, text);
  armed_shown_ = armed;
}
