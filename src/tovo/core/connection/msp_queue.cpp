// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/msp_queue.hpp"

#include <cstring>
#include <string>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"

namespace {

// Queues MSP requests, sends them one at a time and cycles through a poll list built from the
// craft's sensors. build_pollreqs fills the list, msg_poller stamps the start of a cycle, and
// send_poll turns the entry at the poll index into a request. run_queue moves the queue's head
// into last_req, which resend_last repeats and setting_in_flight reads. advance_poll steps the
// index once the queue is empty and closes the cycle when it wraps to 0.
constexpr uint32_t code(MSPCmds c) { return static_cast<uint32_t>(c); }

// The analog request gets through at most once in this many ticks.
constexpr uint32_t kAnalogTicks = 21;
// "No %s detected" is shown this many times at most until every sensor is there.
constexpr uint8_t kMaxComplaints = 5;

// Sensor bits of the status reply.
constexpr uint16_t kAcc = 1;
constexpr uint16_t kBaro = 2;
constexpr uint16_t kMag = 4;
constexpr uint16_t kGps = 8;

// NavStatusSPK bits: what the periodic announcement speaks of.
constexpr uint8_t kSpkVolts = 1;
constexpr uint8_t kSpkGps = 2;
constexpr uint8_t kSpkBaro = 4;

}  // namespace

void MspQueue::queue_cmd(MSPCmds cmd, std::span<const uint8_t> payload) {
  auto& st = core_.state();
  // Logged before the checks below, so a request that is then dropped still shows in the log.
  if ((st.opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::INIT)) &&
      st.link.serstate == TOVOSERSTATE::NORMAL) {
    TovoLog::message("Init MSP %s (%u)\n", mspcmds::name(cmd).data(), code(cmd));
  }
  if (st.link.replay != 0) return;
  if (!core_.link().get_available()) return;
  st.msp.queue.push_back(TovoMQI{code(cmd), {payload.begin(), payload.end()}});
}

void MspQueue::run_queue() {
  auto& msp = core_.state().msp;
  auto& link = core_.link();
  if (!link.get_available() || msp.queue.empty()) return;
  // Moved out before the pop destroys the head. The payload has to outlive the send, since a
  // time-out sends it again and a setting reply is matched to its name through it.
  msp.last_req = std::move(msp.queue.front());
  msp.queue.pop_front();
  link.send_command(static_cast<uint16_t>(msp.last_req.cmd), msp.last_req.data, false);
}

void MspQueue::resend_last() {
  auto& msp = core_.state().msp;
  auto& link = core_.link();
  if (!link.get_available()) return;
  // INVALID means nothing has been sent yet, so there is nothing to repeat; run_queue in turn does
  // nothing on an empty queue.
  if (msp.last_req.cmd == code(MSPCmds::INVALID)) {
    run_queue();
  } else {
    link.send_command(static_cast<uint16_t>(msp.last_req.cmd), msp.last_req.data, false);
  }
}

size_t MspQueue::build_pollreqs() {
  auto& st = core_.state();
  auto& msp = st.msp;
  const uint16_t sensors = st.status.sensors;
  const uint32_t caps = st.ident.navcaps;
  const int vehicle = st.ident.vers.mrtype;

  msp.poll_list.clear();
  // Payload bytes of one cycle. With INAV_STATUS, the GPS, accelerometer and baro bits and both
  // the NAVSTATUS and NAVCONFIG capabilities, it comes to 61 + 7 + 24 + 6 + 6 = 104.
  size_t estimate = 18;
  MSPCmds analog = MSPCmds::ANALOG;
  if (msp.status_cmd == MSPCmds::STATUS_EX) {
    estimate = 23;
  } else if (msp.status_cmd == MSPCmds::INAV_STATUS) {
    estimate = 61;
    analog = MSPCmds::ANALOG2;
  }
  msp.poll_list.push_back(msp.status_cmd);
  msp.poll_list.push_back(analog);
  msp.spk = kSpkVolts;

  bool miss_gps = false, miss_baro = false, miss_mag = false;
  if (st.opts.force_mag) {
    msp.compass = true;
  } else {
    msp.compass = (sensors & kMag) != 0;
    // A missing compass counts as a fault just for vehicles that is_mr accepts; others merely have
    // msp.compass false.
    if (!msp.compass && Craft::is_mr(vehicle)) miss_mag = true;
  }

  if (sensors & kGps) {
    msp.spk |= kSpkGps;
    if (caps & static_cast<uint32_t>(TOVONAVCAPS::NAVSTATUS)) {
      msp.poll_list.push_back(MSPCmds::NAV_STATUS);
      estimate += 7;
    }
    msp.poll_list.push_back(MSPCmds::RAW_GPS);
    msp.poll_list.push_back(MSPCmds::COMP_GPS);
    if (!(caps & static_cast<uint32_t>(TOVONAVCAPS::NAVCONFIG))) {
      msp.poll_list.push_back(MSPCmds::GPSSTATISTICS);
      estimate += 20;
    }
    msp.poll_list.push_back(MSPCmds::WP);
    estimate += 24;
    core_.flight_state().init_craft_icon();
  } else {
    miss_gps = true;
  }

  if (sensors & kAcc) {
    msp.poll_list.push_back(MSPCmds::ATTITUDE);
    estimate += 6;
  }

  // Vehicles that is_fw accepts are polled for altitude even without the baro bit, and so never
  // complain about a missing baro.
  if ((sensors & kBaro) || Craft::is_fw(vehicle)) {
    msp.spk |= kSpkBaro;
    msp.poll_list.push_back(MSPCmds::ALTITUDE);
    estimate += 6;
  } else {
    miss_baro = true;
  }

  if (!miss_gps && !miss_baro && !miss_mag) {
    core_.set_error_status(std::nullopt);
    // A complete sensor set restores the full allowance, so a sensor lost later is complained
    // about again.
    msp.complaints = 0;
  } else if (msp.complaints < kMaxComplaints) {
    std::string missing;
    for (auto [miss, name] :
         {std::pair{miss_gps, "GPS"}, std::pair{miss_baro, "BARO"}, std::pair{miss_mag, "MAG"}}) {
      if (!miss) continue;
      // The separator goes before each name but the first: GPS and MAG missing gives "No GPS/MAG
      // detected".
      if (!missing.empty()) missing += '/';
      missing += name;
    }
    core_.set_error_status("No " + missing + " detected");
    TovoLog::message("no %s, sensor = 0x%x\n", missing.c_str(), sensors);
    ++msp.complaints;
  }
  return estimate;
}

void MspQueue::skip_entry() {
  auto& msp = core_.state().msp;
  // The modulo needs a list that is not empty, which send_poll has checked by then. In a list of
  // 6, index 5 goes to 0.
  msp.poll_index = (msp.poll_index + 1) % msp.poll_list.size();
}

void MspQueue::send_poll() {
  auto& st = core_.state();
  auto& msp = st.msp;
  if (st.link.serstate != TOVOSERSTATE::POLLER || msp.poll_list.empty()) return;
  // A list rebuilt shorter than the index starts again at its first entry.
  if (msp.poll_index >= msp.poll_list.size()) msp.poll_index = 0;

  auto& ticks = st.ticks;
  ticks.last_poll = ticks.counter;
  const MSPCmds analog =
      msp.status_cmd == MSPCmds::INAV_STATUS ? MSPCmds::ANALOG2 : MSPCmds::ANALOG;
  MSPCmds entry = msp.poll_list[msp.poll_index];
  if (entry == analog) {
    // With last_analog at 100 the entry is skipped at tick 120 and sent at 121. A skip takes the
    // following entry in the same step, so the cycle does not stall waiting for a reply to
    // nothing.
    if (ticks.counter - ticks.last_analog < kAnalogTicks) {
      skip_entry();
      entry = msp.poll_list[msp.poll_index];
    } else {
      ticks.last_analog = ticks.counter;
      ticks.heartbeat = 0;
    }
  }
  if (entry == MSPCmds::GPSSTATISTICS) {
    // While armed the statistics are passed over. build_pollreqs puts WP straight after them, so
    // the WP test has to come below this one.
    if (st.flight.armed) {
      skip_entry();
      entry = msp.poll_list[msp.poll_index];
    } else {
      queue_cmd(entry);
      return;
    }
  }
  if (entry == MSPCmds::WP) {
    // Waypoint 0 is asked for through the mission transfer rather than queued directly here.
    core_.mission_transfer().request_wp(0);
    return;
  }
  if (code(entry) != 0) queue_cmd(entry);
}

void MspQueue::msg_poller() {
  auto& st = core_.state();
  if (st.link.serstate != TOVOSERSTATE::POLLER) return;
  st.msp.cycle_start_us = core_.timers().monotonic_us();
  send_poll();
}

void MspQueue::advance_poll() {
  auto& st = core_.state();
  auto& msp = st.msp;
  // Requests still queued go first; the index stays put, so the cycle later resumes where it
  // paused.
  if (!msp.queue.empty() || st.link.serstate != TOVOSERSTATE::POLLER) return;
  if (msp.poll_list.empty()) return;
  msp.poll_index = (msp.poll_index + 1) % msp.poll_list.size();
  if (msp.poll_index != 0) {
    send_poll();
    return;
  }
  const int64_t elapsed_us = core_.timers().monotonic_us() - msp.cycle_start_us;
  // Whole milliseconds, with the rest of each cycle dropped: 123456 us adds 123.
  msp.cycle_sum_ms += static_cast<uint64_t>(elapsed_us / 1000);
  ++msp.cycle_count;
  st.stats.waits = 0;
  // msg_poller rather than send_poll, because the new cycle needs its own start time.
  msg_poller();
}

void MspQueue::reset_poller() {
  auto& st = core_.state();
  // Restarts the time-out that the supervision tick measures from last_req.
  st.ticks.last_req = st.ticks.counter;
  // NONE and TELEM stay as they are; TELEM_SP counts as a polled state.
  const auto s = static_cast<uint32_t>(st.link.serstate) & ~uint32_t{0x80};
  if (s != 0) {
    // With no_poll set the state is kept, and msg_poller then returns unless it already was
    // POLLER.
    if (!st.link.no_poll) st.link.serstate = TOVOSERSTATE::POLLER;
    msg_poller();
  }
}

void MspQueue::wp_reset_poller() {
  core_.mission_transfer().reset_transfer();
  reset_poller();
}

void MspQueue::request_common_setting(std::string_view name) {
  if (name.size() > kMaxSettingName) name = name.substr(0, kMaxSettingName);
  std::string payload(name);
  TovoLog::message("Request setting %s\n", payload.c_str());
  // The terminator is part of the payload: a name of 4 characters sends 5 bytes, and the longest
  // sends 128.
  payload.push_back('\0');
  queue_cmd(MSPCmds::COMMON_SETTING,
            {reinterpret_cast<const uint8_t*>(payload.data()), payload.size()});
}

std::string_view MspQueue::setting_in_flight() const {
  const auto& req = core_.state().msp.last_req;
  if (req.cmd != code(MSPCmds::COMMON_SETTING) || req.data.empty()) return {};
  const auto* p = reinterpret_cast<const char*>(req.data.data());
  // The view points into last_req, so it is valid until run_queue replaces that request. strnlen
  // stops at the terminator, or at the end of the data if there is none.
  return {p, strnlen(p, req.data.size())};
}
