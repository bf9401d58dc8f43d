// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/dispatcher.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/desktop/tovo_notify.hpp"

namespace {

using C = MSPCmds;
using R = Dispatcher::Radar;

// Carries incoming MSP, LTM and MAVLink messages along one path and keeps the MSP request queue
// moving. handle_serial wraps the bytes in a Message, updates the link flags and tick marks in the
// shared state, hands errors to error_reply, forwards the rest to a second device, and then runs
// the radar code or the handler of the row that find() returns. Handlers are attached with
// set_handler after construction; until then a known command simply ends its dispatch. A path that
// does not return early finishes in end_of_dispatch, while error_reply picks a fallback request
// and runs the queue itself.
constexpr uint32_t code(MSPCmds c) { return static_cast<uint32_t>(c); }

// Every command the program handles, with what a radar node's request of it does.
constexpr std::pair<MSPCmds, Dispatcher::Radar> kRows[] = {
    // identification and configuration
    {C::API_VERSION, R::NONE},
    {C::FC_VARIANT, R::THEN_RETURN},
    {C::FC_VERSION, R::THEN_RETURN},
    {C::BOARD_INFO, R::NONE},
    {C::BUILD_INFO, R::NONE},
    {C::NAME, R::THEN_RETURN},
    {C::NAV_POSHOLD, R::NONE},
    {C::SET_NAV_POSHOLD, R::NONE},
    {C::FW_CONFIG, R::NONE},
    {C::SET_FW_CONFIG, R::NONE},
    {C::FEATURE, R::NONE},
    {C::REBOOT, R::NONE},
    {C::DATAFLASH_SUMMARY, R::NONE},
    {C::BLACKBOX_CONFIG, R::NONE},
    {C::BLACKBOX_CONFIGv2, R::NONE},
    {C::IDENT, R::NONE},
    {C::BOXNAMES, R::NONE},
    {C::MISC, R::NONE},
    {C::ACTIVEBOXES, R::NONE},
    {C::NAV_CONFIG, R::NONE},
    {C::SET_NAV_CONFIG, R::NONE},
    {C::RTC, R::NONE},
    {C::SET_RTC, R::NONE},
    {C::EEPROM_WRITE, R::NONE},
    {C::DEBUGMSG, R::NONE},
    {C::COMMON_SET_TZ, R::NONE},
    {C::COMMON_SETTING, R::NONE},
    {C::COMMON_SET_SETTING, R::NONE},
    {C::INAV_MIXER, R::NONE},
    // status
    {C::STATUS, R::THEN_RETURN},
    {C::STATUS_EX, R::NONE},
    {C::INAV_STATUS, R::NONE},
    {C::SENSOR_STATUS, R::NONE},
    // telemetry and missions (RADIO is taken before the table)
    {C::WP_MISSION_LOAD, R::NONE},
    {C::WP_MISSION_SAVE, R::NONE},
    {C::WP_GETINFO, R::NONE},
    {C::RAW_GPS, R::THEN_END},
    {C::COMP_GPS, R::NONE},
    {C::ATTITUDE, R::NONE},
    {C::ALTITUDE, R::NONE},
    {C::ANALOG, R::NONE},
    {C::WP, R::NONE},
    {C::BOXIDS, R::ONLY},
    {C::NAV_STATUS, R::NONE},
    {C::GPSSTATISTICS, R::NONE},
    {C::RADIO, R::NONE},
    {C::SET_WP, R::NONE},
    {C::RADAR_POS, R::NONE},
    {C::ANALOG2, R::NONE},
    {C::COMMON_SET_RADAR_POS, R::NONE},
    {C::SAFEHOME, R::NONE},
    {C::SET_SAFEHOME, R::NONE},
    // LTM
    {C::TA_FRAME, R::NONE},
    {C::TG_FRAME, R::NONE},
    {C::TN_FRAME, R::NONE},
    {C::TO_FRAME, R::NONE},
    {C::TS_FRAME, R::NONE},
    {C::TX_FRAME, R::NONE},
    {C::Ta_FRAME, R::NONE},
    {C::Tq_FRAME, R::NONE},
    {C::Tr_FRAME, R::NONE},
    {C::Tx_FRAME, R::NONE},
    // MAVLink
    {C::MAVLINK_MSG_ID_HEARTBEAT, R::NONE},
    {C::MAVLINK_MSG_ID_SYS_STATUS, R::NONE},
    {C::MAVLINK_MSG_GPS_RAW_INT, R::NONE},
    {C::MAVLINK_MSG_SCALED_PRESSURE, R::NONE},
    {C::MAVLINK_MSG_ATTITUDE, R::NONE},
    {C::MAVLINK_MSG_GPS_GLOBAL_INT, R::NONE},
    {C::MAVLINK_MSG_RC_CHANNELS_RAW, R::NONE},
    {C::MAVLINK_MSG_GPS_GLOBAL_ORIGIN, R::NONE},
    {C::MAVLINK_MSG_ID_DATA_REQUEST, R::NONE},
    {C::MAVLINK_MSG_VFR_HUD, R::NONE},
    {C::MAVLINK_MSG_ID_RADIO_STATUS, R::NONE},
    {C::MAVLINK_MSG_BATTERY_STATUS, R::NONE},
    {C::MAVLINK_MSG_ID_RADIO, R::NONE},
    {C::MAVLINK_MSG_ID_OWNSHIP, R::NONE},
    {C::MAVLINK_MSG_ID_STATUS, R::NONE},
    {C::MAVLINK_MSG_ID_TRAFFIC_REPORT, R::NONE},
    {C::MAVLINK_MSG_STATUSTEXT, R::NONE},
};

// The MAVLink messages forwarded with "forward" 2.
bool mav_essential(uint32_t id) {
  // In MAVLink's common message set these are heartbeat, system status, raw GPS, attitude, raw RC
  // channels and VFR HUD.
  return id == 0 || id == 1 || id == 24 || id == 30 || id == 35 || id == 74;
}

// The LTM frames forwarded with "forward" 2.
bool ltm_essential(uint8_t letter) { return letter == 'A' || letter == 'G' || letter == 'S'; }

bool has_flag(int32_t flags, TOVODEBUG_FLAGS f) { return flags & static_cast<int32_t>(f); }

}  // namespace

// Fills rows_ once and never resizes it afterwards, so the row pointers that find() gives out stay
// valid for the life of the dispatcher.
Dispatcher::Dispatcher(TovoCore& core) : core_(core) {
  rows_.reserve(std::size(kRows));
  for (auto [cmd, radar] : kRows) rows_.push_back(Row{cmd, radar, nullptr});
  // Sorting has to come before the index tables are filled, because they store positions in the
  // sorted vector; find_sorted depends on the same order.
  std::sort(rows_.begin(), rows_.end(),
            [](const Row& a, const Row& b) { return code(a.cmd) < code(b.cmd); });
  // Positions are stored plus one in a byte, with 0 kept for "no row": the row at position 0 is
  // stored as 1. The limit keeps the highest stored value within uint8_t.
  static_assert(std::size(kRows) < 255);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const uint32_t c = code(rows_[i].cmd);
    const auto at = static_cast<uint8_t>(i + 1);
    if (c < 256) {
      msp_index_[c] = at;
    } else if (c >= code(MSPCmds::LTM_BASE) && c < code(MSPCmds::LTM_BASE) + 128) {
      ltm_index_[c - code(MSPCmds::LTM_BASE)] = at;
    } else if (c >= code(MSPCmds::MAV_BASE) && c < code(MSPCmds::MAV_BASE) + 256) {
      mav_index_[c - code(MSPCmds::MAV_BASE)] = at;
    }
  }
}

// Looks the command up by direct index for the three dense ranges and falls back to a binary
// search for the rest. Null means that the table has no row, not that the row has no handler.
const Dispatcher::Row* Dispatcher::find(MSPCmds cmd) const {
  const uint32_t c = code(cmd);
  uint8_t at = 0;
  if (c < 256) {
    at = msp_index_[c];
  } else if (c - code(MSPCmds::LTM_BASE) < 128) {
    // The range test subtracts unsigned numbers, so a code below LTM_BASE wraps to a huge value
    // and fails "< 128"; no separate lower bound is needed.
    at = ltm_index_[c - code(MSPCmds::LTM_BASE)];
  } else if (c - code(MSPCmds::MAV_BASE) < 256) {
    at = mav_index_[c - code(MSPCmds::MAV_BASE)];
  } else {
    return find_sorted(cmd);
  }
  return at ? &rows_[at - 1] : nullptr;
}

const Dispatcher::Row* Dispatcher::find_sorted(MSPCmds cmd) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), code(cmd),
                             [](const Row& r, uint32_t c) { return code(r.cmd) < c; });
  // lower_bound yields the first row that is not smaller, which may be a different command or the
  // end, hence both checks.
  return it != rows_.end() && it->cmd == cmd ? &*it : nullptr;
}

bool Dispatcher::set_handler(MSPCmds cmd, Handler handler) {
  // The cast is legal because rows_ itself is not const; only the lookup is. A second call for the
  // same command replaces the earlier handler.
  auto* row = const_cast<Row*>(find(cmd));
  if (!row) return false;
  row->handler = handler;
  return true;
}

void Dispatcher::handle_serial(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len,
                               uint8_t dir, bool error) {
  auto& st = core_.state();
  // The link hands out its whole reused buffer; a handler sees only this message.
  const Message msg{cmd, buffer.first(std::min<size_t>(len, buffer.size())), dir, error};
  const uint32_t c = code(cmd);

  // MSP command numbers fit in 16 bits, so anything larger is an LTM or MAVLink code moved up by
  // its base.
  if (c > 0xFFFF) {
    st.link.telem_seen = true;
    // Only telemetry that arrives before the first MSP message sets no_poll. If MSP came first,
    // later telemetry on the same link leaves it alone.
    if (!st.link.msp_seen) st.link.no_poll = true;
    if (cmd != MSPCmds::MAVLINK_MSG_ID_RADIO && !error &&
        st.link.replay != AppState::Link::REPLAY_TOVO) {
      // Zero in telem_start means that no telemetry has been seen, so this test must run before
      // the mark is written below.
      if (st.ticks.telem_start == 0) first_telemetry(cmd);
      st.ticks.last_telem = st.ticks.counter;
      // A counter of 0 is stored as 1, since a 0 here would make the next message count as the
      // first telemetry again.
      st.ticks.telem_start = st.ticks.counter ? st.ticks.counter : 1;
    }
    if (c >= code(MSPCmds::MAV_BASE) && c <= code(MSPCmds::MAV_BASE) + 0xFF) {
      // The heartbeat counter runs from 0 to 7, so our own heartbeat goes out on the first MAVLink
      // message and then on every eighth. The count advances even when the link is not available,
      // and that turn is skipped.
      if (st.ticks.heartbeat == 0 && core_.link().get_available()) {
        static const std::vector<uint8_t> kHeartbeat = MavlinkMessages::own_heartbeat();
        core_.link().send_mav(uint8_t{0}, kHeartbeat);
      }
      st.ticks.heartbeat = static_cast<uint8_t>((st.ticks.heartbeat + 1) % 8);
    }
    if (error) {
      error_reply(msg);
      return;
    }
  } else {
    st.link.msp_seen = true;
    if (error) {
      error_reply(msg);
      return;
    }
    if (has_flag(st.opts.debug_flags, TOVODEBUG_FLAGS::MSP)) {
      TovoLog::message("Process MSP %s\n", mspcmds::name(cmd).data());
    }
  }

  // Errors have returned by now, so the second device never receives an error reply.
  forward(msg);

  if (core_.logger().get_is_logging()) core_.logger().log_time();

  // RADIO leaves before the reception marks below, so it neither renews last_rx and last_req nor
  // clears a shown error. It still ends the dispatch normally, even when ignore_3dr drops its
  // content.
  if (cmd == MSPCmds::RADIO) {
    if (!st.opts.ignore_3dr) {
      st.link.radio_seen = true;
      core_.telemetry_replies().handle_radio(msg.payload);
    }
    end_of_dispatch();
    return;
  }

  st.ticks.last_rx = st.ticks.counter;
  st.ticks.last_req = st.ticks.counter;
  if (st.link.error_shown) {
    core_.set_error_status(std::nullopt);
    st.link.error_shown = false;
  }

  const Row* row = find(cmd);
  if (!row) {
    unknown(msg);
  } else if (row->radar != Radar::NONE && dir == '<') {
    core_.radar().handle_radar(core_.link(), cmd, msg.payload, dir, error);
    // THEN_END falls through to end_of_dispatch; the other radar rules stop here, so the poll
    // cycle does not advance on another node's request.
    if (row->radar != Radar::THEN_END) return;
  } else if (row->handler && row->radar != Radar::ONLY) {
    // RETURN tells us that the handler, or the error path it called, has already dealt with the
    // queue. Running it again here could put a second request on the wire.
    if (row->handler(core_, msg) == Next::RETURN) return;
  }
  end_of_dispatch();
}

void Dispatcher::first_telemetry(MSPCmds cmd) {
  auto& st = core_.state();
  const char* proto = mspcmds::is_ltm(cmd) ? "LTM" : "MAVlink";
  TovoLog::message("%s telemetry\n", proto);
  // A cookie of 0 means that no inhibition is held, so telemetry starting again does not take a
  // second one.
  if (core_.settings().get_manage_power() && st.link.inhibit_cookie == 0) {
    st.link.inhibit_cookie = core_.neighbours().main_window().inhibit("tovo telem");
    if (auto* n = core_.notify()) n->send_notification("tovo", "Inhibiting screen/idle/suspend");
    TovoLog::message("Managing screen idle and suspend\n");
  }
  st.link.serstate = TOVOSERSTATE::TELEM;
  core_.link_stats().init_sstats();
  // Nothing has identified the controller over MSP yet, so it is given the CF kind and the
  // protocol name stands in for the version text.
  if (!st.ident.api_capable) {
    st.ident.api_capable = true;
    st.ident.fc_kind = mw_chooser::MWVAR::CF;
    st.ident.vers.fc_family = static_cast<uint32_t>(mw_chooser::MWVAR::CF);
    const std::string text = std::string(proto) + " telemetry";
    auto& window = core_.neighbours().main_window();
    window.set_label(MainWindow::Label::verlab, text);
    window.set_label_tooltip(MainWindow::Label::verlab, text);
  }
}

void Dispatcher::forward(const Message& msg) {
  MWSerial* fwd = core_.forwarder();
  if (!fwd || !fwd->get_available()) return;
  // Setting 4 forwards all three protocols, 2 only the essential LTM and MAVLink messages, and 1
  // every LTM frame and nothing else. Other values forward nothing.
  const int setting = core_.settings().get_forward();
  const uint32_t c = code(msg.cmd);
  if (c < code(MSPCmds::LTM_BASE)) {
    if (setting == 4) fwd->send_command(static_cast<uint16_t>(c), msg.payload, false);
  } else if (c < code(MSPCmds::MAV_BASE)) {
    const uint8_t letter = mspcmds::ltm_letter(msg.cmd);
    if (setting == 1 || setting == 4 || (setting == 2 && ltm_essential(letter))) {
      fwd->send_ltm(static_cast<char>(letter), msg.payload);
    }
  } else {
    // Ids beyond 255 have no v1 frame to carry them.
    const uint32_t id = mspcmds::mav_id(msg.cmd);
    if (id <= 0xFF && (setting == 4 || (setting == 2 && mav_essential(id)))) {
      fwd->send_mav(static_cast<uint8_t>(id), msg.payload);
    }
  }
}

// Treats a refusal as an answer: it renews the reception marks, then queues the request that lets
// identification or polling carry on without the refused one. fail() also brings replies here that
// were too short to read.
void Dispatcher::error_reply(const Message& msg) {
  auto& st = core_.state();
  auto& msp = core_.msp();
  st.ticks.last_rx = st.ticks.counter;
  st.ticks.last_req = st.ticks.counter;
  // Copied into a string before anything below can change the request in flight; c_str() also
  // gives the log its terminating NUL.
  const std::string setting(msg.cmd == MSPCmds::COMMON_SETTING ? msp.setting_in_flight()
                                                               : std::string_view());
  TovoLog::message("MSP Error: %s[%d] %s\n", mspcmds::name(msg.cmd).data(),
                   static_cast<int>(code(msg.cmd)), setting.c_str());
  // A refused step of the mission store ends the store.
  core_.mission_transfer().error_reply(msg.cmd);
  switch (msg.cmd) {
    case MSPCmds::API_VERSION: msp.queue_cmd(MSPCmds::BOXNAMES); break;
    case MSPCmds::NAME:
      if (msg.dir == '<') {
        core_.radar().handle_radar(core_.link(), msg.cmd, msg.payload, msg.dir, msg.error);
        return;
      }
      msp.queue_cmd(MSPCmds::BOARD_INFO);
      break;
    case MSPCmds::INAV_MIXER: msp.queue_cmd(MSPCmds::BOARD_INFO); break;
    // A controller on the newer API without the newer blackbox question answers the older.
    case MSPCmds::BLACKBOX_CONFIGv2: msp.queue_cmd(MSPCmds::BLACKBOX_CONFIG); break;
    case MSPCmds::IDENT: msp.queue_cmd(MSPCmds::API_VERSION); break;
    case MSPCmds::ACTIVEBOXES:
    case MSPCmds::INAV_STATUS:
      // The choice is stored as well as queued, so later polls use it too. A controller that
      // refuses INAV_STATUS is asked STATUS_EX, and if it refuses that, STATUS.
      st.msp.status_cmd = MSPCmds::STATUS_EX;
      msp.queue_cmd(MSPCmds::STATUS_EX);
      break;
    case MSPCmds::STATUS_EX:
      st.msp.status_cmd = MSPCmds::STATUS;
      msp.queue_cmd(MSPCmds::STATUS);
      break;
    case MSPCmds::NAV_CONFIG: st.ident.navcaps = static_cast<uint32_t>(TOVONAVCAPS::NONE); return;
    case MSPCmds::COMMON_SET_TZ:
      // Continues just as an accepted time zone does, so a refusal does not stop identification.
      st.ident.rtc_secs = 0;
      msp.queue_cmd(MSPCmds::BUILD_INFO);
      break;
    // These have no substitute request; the queue simply moves on to whatever is waiting.
    case MSPCmds::WP_GETINFO:
    case MSPCmds::SET_RTC:
    case MSPCmds::COMMON_SETTING:
    case MSPCmds::COMMON_SET_SETTING: break;
    default: msp.queue_cmd(st.msp.status_cmd); break;
  }
  msp.run_queue();
}

void Dispatcher::unknown(const Message& msg) {
  const uint32_t c = code(msg.cmd);
  const char* proto = "MSP";
  uint32_t n = c;
  if (c >= code(MSPCmds::MAV_BASE)) {
    proto = "MAVLink";
    // Taking the base off leaves the number that the protocol itself uses, so MAV_BASE + 200 is
    // logged as 200 / 0xc8.
    n = c - code(MSPCmds::MAV_BASE);
  } else if (c >= code(MSPCmds::LTM_BASE)) {
    proto = "LTM";
    n = c - code(MSPCmds::LTM_BASE);
  }
  char head[96];
  snprintf(head, sizeof head, "** Unknown %s : %u / 0x%x (%ubytes)", proto, n, n,
           static_cast<unsigned>(msg.payload.size()));
  std::string line(head);
  if (!msg.payload.empty() && core_.settings().get_dump_unknown()) {
    line += " [";
    for (uint8_t b : msg.payload) {
      char hex[4];
      snprintf(hex, sizeof hex, " %02x", b);
      line += hex;
    }
    line += " ]";
  }
  line += '\n';
  TovoLog::message("%s", line.c_str());
}

void Dispatcher::end_of_dispatch() {
  // Advancing comes first, so a request that it queues can go out in the run that follows.
  core_.msp().advance_poll();
  core_.msp().run_queue();
}
