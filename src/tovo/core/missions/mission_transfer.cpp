// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/mission_transfer.hpp"

#include <cstdio>
#include <string>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core/missions/mission_set.hpp"
#include "core/missions/multi_m.hpp"
#include "link/protocol/msp_names.hpp"
#include "link/protocol/sede.hpp"

namespace {

using C = MSPCmds;
using Msg = Dispatcher::Message;
using Next = Dispatcher::Next;

// Carries missions between the mission set and the controller as a chain of messages, where the
// handler of one reply queues the next request or ends the transfer. phase_ decides which replies
// count, and flags_ holds the steps still owed, such as the store, the active index or the answer
// to a bus caller. An upload sends list_ point by point and on INAV then compares the controller's
// count; a download collects points in list_ and replaces the set at the end. Both directions
// share this state and one timer, so only one transfer can run at a time.
constexpr uint32_t kFirmware4 = 0x040000;
constexpr uint8_t kSaveMagic = 0x2A;

// Too short for its record: logged and ignored. Read as zeros it would be a point at 0°N 0°E
// or a limit of 0; the dispatch goes on, and a transfer waiting for it gets the request
// again from the tick.
bool too_short(const Msg& msg, size_t need) {
  if (msg.payload.size() >= need) return false;
  TovoLog::message("MSP %s: short reply, %u of %u bytes, ignored\n", mspcmds::name(msg.cmd).data(),
                   static_cast<unsigned>(msg.payload.size()), static_cast<unsigned>(need));
  return true;
}

Next on_wp_getinfo(TovoCore& c, const Msg& msg) {
  if (too_short(msg, MSP_WP_GETINFO::wire_size)) return Next::END;
  c.mission_transfer().on_wp_getinfo(sede::read<MSP_WP_GETINFO>(msg.payload));
  return Next::END;
}

Next on_wp(TovoCore& c, const Msg& msg) {
  if (too_short(msg, MSP_WP::wire_size)) return Next::END;
  // Point 0 is not a mission point: the transfer declines it, and it goes on to telemetry as the
  // home position.
  const auto wp = sede::read<MSP_WP>(msg.payload);
  // Cancel and download come first.
  if (c.mission_transfer().on_wp(wp)) return Next::END;
  c.telemetry_replies().wp_home(wp);
  return Next::END;
}

Next on_set_wp(TovoCore& c, const Msg&) {
  c.mission_transfer().on_set_wp();
  return Next::END;
}

Next on_mission_save(TovoCore& c, const Msg&) {
  c.mission_transfer().on_mission_save();
  return Next::END;
}

Next on_mission_load(TovoCore& c, const Msg&) {
  c.mission_transfer().on_mission_load();
  return Next::END;
}

Next on_safehome(TovoCore& c, const Msg& msg) {
  if (!c.mission_transfer().safe_homes().on_safehome(msg.payload)) return Next::RETURN;
  return Next::END;
}

Next on_set_safehome(TovoCore& c, const Msg&) {
  // The next entry (or the EEPROM write) is on its way already.
  c.mission_transfer().safe_homes().on_set_safehome();
  return Next::RETURN;
}

std::string wp_text(unsigned n) {
  char text[16];
  snprintf(text, sizeof text, "WP:%3u", n);
  return text;
}

}  // namespace

MissionTransfer::MissionTransfer(TovoCore& core) : core_(core), safe_homes_(core) {}

// The timer's callback captures this, so it must not outlive the object.
MissionTransfer::~MissionTransfer() { core_.timers().cancel(timer_); }

void MissionTransfer::install(Dispatcher& d) {
  d.set_handler(C::WP_GETINFO, ::on_wp_getinfo);
  d.set_handler(C::WP, ::on_wp);
  d.set_handler(C::SET_WP, ::on_set_wp);
  d.set_handler(C::WP_MISSION_SAVE, ::on_mission_save);
  d.set_handler(C::WP_MISSION_LOAD, ::on_mission_load);
  d.set_handler(C::SAFEHOME, ::on_safehome);
  d.set_handler(C::SET_SAFEHOME, ::on_set_safehome);
}

bool MissionTransfer::v4() const { return core_.state().ident.vers.fc_vers >= kFirmware4; }

void MissionTransfer::validated(const std::string& text) {
  core_.neighbours().main_window().set_label(MainWindow::Label::validated, text);
}

// The number travels as one byte, so n must stay within 255; 256 would wrap to 0 and ask for home.
// on_wp ends a download at point 255 for this reason.
void MissionTransfer::request_wp(unsigned n) {
  const uint8_t b = static_cast<uint8_t>(n);
  core_.msp().queue_cmd(C::WP, std::span<const uint8_t>(&b, 1));
}

// Forgets the transfer but leaves fc_count_ and the timer alone. Clearing flags_ also drops an
// unanswered BUS_UPLOAD, so upload_callback has to run before this.
void MissionTransfer::reset_transfer() {
  flags_ = 0;
  phase_ = Phase::IDLE;
  expected_ = 0;
  index_ = 0;
  list_.clear();
  verify_sent_.reset();
  verify_announce_ = false;
}

// Second half of a download on newer firmware: do_download_mission asked for the index and left
// the flag. An index that arrives without the flag starts nothing.
void MissionTransfer::mm_index_received() {
  if (!(flags_ & DOWNLOAD_AFTER_INDEX)) return;
  flags_ &= ~DOWNLOAD_AFTER_INDEX;
  start_download();
}

// A setting to be saved is followed by the EEPROM write, and eeprom_written then ends the chain.
// Without a save the chain ends here, provided RESET_AT_END is set.
void MissionTransfer::set_setting_acked() {
  if (flags_ & SAVE_AFTER_SETTING) {
    flags_ &= ~SAVE_AFTER_SETTING;
    core_.msp().queue_cmd(C::EEPROM_WRITE);
  } else if (flags_ & RESET_AT_END) {
    core_.msp().wp_reset_poller();
  }
}

void MissionTransfer::eeprom_written() {
  if (flags_ & RESET_AT_END) core_.msp().wp_reset_poller();
}

// During the count check only a refused WP_GETINFO matters. During the store, a refusal of one of
// its four commands ends the chain, since the reply that would queue the next step will not come.
// No timer needs removing then: on_set_wp removed it before the store began.
void MissionTransfer::error_reply(MSPCmds cmd) {
  if (phase_ == Phase::VERIFY && cmd == C::WP_GETINFO) {
    upload_failed("the FC refused WP_GETINFO");
    return;
  }
  if (phase_ != Phase::STORE) return;
  if (cmd != C::WP_MISSION_SAVE && cmd != C::WP_GETINFO && cmd != C::COMMON_SET_SETTING &&
      cmd != C::EEPROM_WRITE) {
    return;
  }
  const std::string name(mspcmds::name(cmd));
  TovoLog::message("Mission store ended at %s error\n", name.c_str());
  validated("⚠");
  if (flags_ & BUS_UPLOAD) upload_callback(TovoServer::UPLOAD_REFUSED);
  core_.warning_box("Storing the mission failed:\nthe FC refused " + name, MessageType::ERROR, 0);
  core_.msp().wp_reset_poller();
}

// The bus caller is answered before the poller is reset, while BUS_UPLOAD is still known to be
// set.
void MissionTransfer::upload_failed(const std::string& why) {
  TovoLog::message("Mission upload failed: %s\n", why.c_str());
  remove_wp_timer();
  validated("⚠");
  if (flags_ & BUS_UPLOAD) upload_callback(TovoServer::UPLOAD_REFUSED);
  core_.warning_box("Mission upload failed:\n" + why, MessageType::ERROR, 0);
  core_.msp().wp_reset_poller();
}

// Returns an empty string when nothing stands in the way. An index of -1 looks at every mission,
// another index only at that one. The text counts from 1: the first point of missions[1] is
// reported as "Mission 2, point 1".
std::string MissionTransfer::unkept_action(int index) const {
  const auto& id = core_.state().ident;
  if (!id.inav || id.vers.fc_vers < kNoUnlimitedHold) return {};
  const auto& missions = core_.mission_set().missions();
  for (size_t m = 0; m < missions.size(); ++m) {
    if (index != -1 && m != static_cast<size_t>(index)) continue;
    const auto ways = missions[m].get_ways();
    for (size_t i = 0; i < ways.size(); ++i) {
      if (ways[i].action == static_cast<int32_t>(MSPAction::POSHOLD_UNLIM)) {
        return "Mission " + std::to_string(m + 1) + ", point " + std::to_string(i + 1) +
               ": POSHOLD_UNLIM is not accepted by INAV 7.0 and later";
      }
    }
  }
  return {};
}

// Compares only when an upload left a count to check, and uses that count up, so later WP_GETINFO
// replies are not measured against an old upload. With 12 sent and 9 held it fails the upload with
// "the FC holds 9 of 12 points" and returns true, which makes the caller stop.
bool MissionTransfer::count_differs(uint8_t count) {
  if (!verify_sent_) return false;
  const uint8_t sent = *verify_sent_;
  verify_sent_.reset();
  if (count == sent) return false;
  upload_failed("the FC holds " + std::to_string(count) + " of " + std::to_string(sent) +
                " points");
  return true;
}

void MissionTransfer::download_mission() {
  // The download replaces the set, so unsaved changes are settled first. The callback may run much
  // later, which is why the transfer state is only reset inside it.
  core_.mission_set().check_mission_clean([this] { do_download_mission(); }, false);
}

void MissionTransfer::do_download_mission() {
  flags_ = 0;
  list_.clear();
  // This count comes from the last WP_GETINFO reply; no new one is requested here.
  expected_ = fc_count_;
  auto& id = core_.state().ident;
  if (fc_count_ == 0 && id.inav) {
    core_.warning_box("No WPs in FC to download\nMaybe 'Restore' is needed?", MessageType::WARNING,
                      10);
    return;
  }
  // The pending index starts at the first mission. Older firmware is not asked for an index, so
  // there the first mission becomes the active one.
  id.mm_index = 0;
  if (!v4()) {
    start_download();
  } else {
    flags_ |= DOWNLOAD_AFTER_INDEX;
    core_.msp().request_common_setting("nav_wp_multi_mission_index");
  }
}

void MissionTransfer::start_download() {
  // Only from here on does on_wp collect points; while the index reply is awaited, a stray point
  // is dropped.
  phase_ = Phase::DOWNLOAD;
  core_.set_serstate(TOVOSERSTATE::NORMAL);
  core_.state().msp.queue.clear();
  start_wp_timer(kDownloadTimeoutMs, "WP");
  request_wp(1);
}

// Returns true when the transfer has dealt with the point, even by dropping it, and false only for
// point 0, which the caller passes on.
bool MissionTransfer::on_wp(const MSP_WP& wp) {
  if (flags_ & CANCEL) {
    end_cancelled();
    return true;
  }
  if (wp.wp_no == 0) return false;
  // A point nobody asked for (a late reply after the time-out) starts nothing.
  if (phase_ != Phase::DOWNLOAD) return true;
  list_.push_back(wp);
  const auto& id = core_.state().ident;
  // With a known count on newer firmware, the list must reach that count, and a last flag on the
  // way does not stop it: with 12 expected, a flagged point 5 is followed by a request for point
  // 6. Otherwise the last flag is the only sign of the end.
  bool complete =
      (v4() && expected_ != 0) ? list_.size() >= expected_ : wp.flag == MissionItem::FLAG_LAST;
  // The controller has no point beyond its limit: what came is the mission.
  if (wp.wp_no >= id.max_wps || wp.wp_no == 255) complete = true;
  if (!complete) {
    validated(wp_text(wp.wp_no));
    request_wp(wp.wp_no + 1u);
    return true;
  }
  auto& set = core_.mission_set();
  // The old mission is cleared before the points are judged, so it is gone even when the download
  // turns out to hold 0 points.
  set.clear_mission();
  auto missions = multi_m::wps_to_missonx(list_);
  const uint32_t points = multi_m::mission_point_count(missions);
  if (points > 0) {
    set.set_missions(std::move(missions));
    set.setup_mission_from_mm();
    TovoLog::message("Download completed #%d\n", static_cast<int>(points));
    validated("✔");
  } else {
    core_.warning_box("Fallback safe mission, 0 points", MessageType::INFO, 10);
    TovoLog::message("Fallback safe mission\n");
  }
  core_.neighbours().main_window().set_normal_cursor();
  remove_wp_timer();
  core_.msp().wp_reset_poller();
  return true;
}

void MissionTransfer::end_cancelled() {
  remove_wp_timer();
  core_.neighbours().main_window().set_normal_cursor();
  if (flags_ & BUS_UPLOAD) upload_callback(TovoServer::UPLOAD_REFUSED);
  core_.msp().wp_reset_poller();
  validated("⚠");
  core_.warning_box("Upload cancelled", MessageType::ERROR, 10);
}

// Sends one mission, or the whole set for index -1. All checks come before the first change to the
// transfer state, so a refused upload leaves a running transfer as it was. True means only that
// the first point is queued; the outcome follows through the replies or the timer.
bool MissionTransfer::upload_mm(int index, uint32_t flags) {
  auto refuse = [&] {
    // The caller's flags are tested, not flags_, which may still belong to another transfer.
    if (flags & BUS_UPLOAD) {
      if (auto* s = core_.server()) s->report_upload_result(TovoServer::UPLOAD_REFUSED);
    }
    return false;
  };
  if (!core_.link().get_available() || core_.state().link.replay != 0 || core_.replay_running()) {
    TovoLog::message("Upload refused: no controller on line\n");
    return refuse();
  }
  const auto& missions = core_.mission_set().missions();
  std::string error = unkept_action(index);
  if (!error.empty()) {
    TovoLog::message("Upload refused: %s\n", error.c_str());
    core_.warning_box(error, MessageType::ERROR, 0);
    return refuse();
  }
  auto wps = multi_m::missonx_to_wps(missions, index, &error);
  if (!wps) {
    TovoLog::message("Upload refused: %s\n", error.c_str());
    core_.warning_box(error, MessageType::ERROR, 0);
    return refuse();
  }
  const size_t n = wps->size();
  const uint32_t limit = core_.state().ident.max_wps;
  const size_t segments = index == -1 ? missions.size() : 1;
  if (n > limit || segments > kMaxSegments) {
    char text[160];
    snprintf(text, sizeof text, "Mission set exceeds FC limits:\nWP: %d/%d\nSegments: %d/%u",
             static_cast<int>(n), static_cast<int>(limit), static_cast<int>(segments),
             kMaxSegments);
    core_.warning_box(text, MessageType::ERROR, 0);
    return refuse();
  }
  // An empty mission still needs one message, so a lone RTH stands in for it. expected_ stays 0
  // while list_ holds 1: the first acknowledgement ends the upload, the bus caller is told 0, and
  // the INAV check expects 1.
  if (n == 0) {
    MSP_WP w;
    w.wp_no = 1;
    w.action = static_cast<uint8_t>(MSPAction::RTH);
    w.alt = 25;
    w.flag = MissionItem::FLAG_LAST;
    wps->push_back(w);
  }
  // A cancel pending from before belongs to no transfer.
  flags_ = flags;
  list_ = std::move(*wps);
  expected_ = static_cast<uint8_t>(n);
  index_ = 0;
  phase_ = Phase::UPLOAD;
  core_.set_serstate(TOVOSERSTATE::SET_WP);
  core_.state().msp.queue.clear();
  core_.neighbours().main_window().set_busy_cursor();
  queue_set_wp(0);
  // One second per point plus a fixed margin: 10 points get 11500 ms, the RTH of an empty upload
  // 1500 ms.
  start_wp_timer(static_cast<uint32_t>(n * 1000 + 1500), "WP");
  return true;
}

void MissionTransfer::queue_set_wp(size_t i) {
  core_.msp().queue_cmd(C::SET_WP, sede::write(list_[i]));
}

// Runs for each acknowledged point, and ignores one that belongs to no upload. A cancel takes
// effect here, between two points.
void MissionTransfer::on_set_wp() {
  if (list_.empty() || phase_ != Phase::UPLOAD) return;
  if (flags_ & CANCEL) {
    end_cancelled();
    return;
  }
  auto& ticks = core_.state().ticks;
  ticks.last_rx = ticks.last_req = ticks.counter;
  // index_ counts the acknowledged points. With three points the first two acknowledgements queue
  // list_[1] and list_[2], and the third falls through to the end of the upload.
  ++index_;
  if (index_ < expected_) {
    queue_set_wp(index_);
    validated(wp_text(index_ + 1u));
    return;
  }
  core_.neighbours().main_window().set_normal_cursor();
  remove_wp_timer();
  // INAV answers WP_GETINFO: its count says whether every point was taken, and only then
  // is the upload reported (also to a bus caller).
  const bool verify = core_.state().ident.inav;
  if (verify) {
    verify_sent_ = static_cast<uint8_t>(list_.size());
  } else if (flags_ & BUS_UPLOAD) {
    upload_callback(expected_);
  }
  if (flags_ & STORE) {
    // The chain asks WP_GETINFO after the save; the count is compared there.
    flags_ = STORE_CHAIN | (flags_ & BUS_UPLOAD);
    phase_ = Phase::STORE;
    core_.msp().queue_cmd(C::WP_MISSION_SAVE, std::span<const uint8_t>(&kSaveMagic, 1));
  } else if (verify) {
    // The wish to announce is moved out of flags_, which keeps only the pending bus answer; the
    // message appears once the count has been confirmed.
    verify_announce_ = (flags_ & SHOW_INFO) != 0;
    flags_ &= BUS_UPLOAD;
    phase_ = Phase::VERIFY;
    core_.msp().queue_cmd(C::WP_GETINFO);
    start_wp_timer(kVerifyTimeoutMs, "WP");
  } else if (flags_ & SHOW_INFO) {
    if (core_.state().ident.inav) core_.msp().queue_cmd(C::WP_GETINFO);
    core_.msp().wp_reset_poller();
    validated("✔");
    core_.warning_box("Mission uploaded", MessageType::INFO, 5);
  } else {
    core_.msp().wp_reset_poller();
  }
}

void MissionTransfer::on_mission_save() {
  TovoLog::message("Confirmed mission save\n");
  if (!(flags_ & SHOW_INFO)) return;
  const bool inav = core_.state().ident.inav;
  if (inav) core_.msp().queue_cmd(C::WP_GETINFO);
  validated("✔");
  core_.warning_box("Mission uploaded", MessageType::INFO, 5);
  // Without a WP_GETINFO answer nothing else would end the chain.
  if (!inav && phase_ == Phase::STORE) core_.msp().wp_reset_poller();
}

void MissionTransfer::on_mission_load() {
  // Overwrites every earlier flag, so the count reply leads only to a download of what was just
  // restored.
  flags_ = DOWNLOAD_AFTER_INFO;
  core_.msp().queue_cmd(C::WP_GETINFO);
}

// Every WP_GETINFO reply lands here, whoever asked. The count is compared first, so a mismatch
// stops the upload check as well as the store chain before success is reported.
void MissionTransfer::on_wp_getinfo(const MSP_WP_GETINFO& info) {
  auto& st = core_.state();
  st.ident.max_wps = info.max_waypoints;
  fc_count_ = info.count;
  core_.mission_set().set_nm_pts(info.count);
  TovoLog::message("WP_GETINFO: %u/%u/%u\n", info.max_waypoints, info.count, info.list_valid);
  if (count_differs(info.count)) return;
  if (phase_ == Phase::VERIFY) {
    remove_wp_timer();
    if (flags_ & BUS_UPLOAD) upload_callback(expected_);
    // Read before the poller reset, so the message does not depend on what the reset leaves
    // behind.
    const bool announce = verify_announce_;
    core_.msp().wp_reset_poller();
    if (announce) {
      validated("✔");
      core_.warning_box("Mission uploaded", MessageType::INFO, 5);
    }
    return;
  }
  if (phase_ == Phase::STORE && (flags_ & BUS_UPLOAD)) upload_callback(expected_);
  if (flags_ & SHOW_INFO) {
    char text[128];
    snprintf(text, sizeof text, "Waypoints in FC\nMax: %u / Mission points: %u Valid: %s",
             info.max_waypoints, info.count, info.list_valid == 1 ? "Yes" : "No");
    core_.warning_box(text, MessageType::INFO, 20);
    flags_ &= ~SHOW_INFO;
  }
  // One reply takes at most one of these steps, and the download comes first. Each step clears its
  // own flag, so the next reply does not repeat it.
  if (flags_ & DOWNLOAD_AFTER_INFO) {
    flags_ &= ~DOWNLOAD_AFTER_INFO;
    download_mission();
  } else if (flags_ & SET_ACTIVE_INDEX) {
    flags_ &= ~SET_ACTIVE_INDEX;
    if (v4()) {
      // The controller counts missions from 1, the set from 0: active index 2 is sent as 3. The
      // payload is the setting's name, a zero byte and this one value byte.
      const uint8_t value = static_cast<uint8_t>(core_.mission_set().active_index() + 1);
      std::string payload = "nav_wp_multi_mission_index";
      payload.push_back('\0');
      payload.push_back(static_cast<char>(value));
      TovoLog::message("Set active %d\n", value);
      core_.msp().queue_cmd(C::COMMON_SET_SETTING,
                            {reinterpret_cast<const uint8_t*>(payload.data()), payload.size()});
    }
  } else if (flags_ & RESET_AT_END) {
    core_.msp().wp_reset_poller();
  }
  if (info.count != 0 && info.list_valid == 1 && core_.neighbours().list_box().get_lastid() == 0) {
    st.ident.auto_download = true;
  }
}

void MissionTransfer::restore_mission() {
  const uint8_t zero = 0;
  core_.msp().queue_cmd(C::WP_MISSION_LOAD, std::span<const uint8_t>(&zero, 1));
}

void MissionTransfer::mission_info() {
  const auto s = core_.state().link.serstate;
  if (!core_.link().get_available()) return;
  // An upload runs in the SET_WP state, so no question is slipped in between its points.
  if (s != TOVOSERSTATE::NORMAL && s != TOVOSERSTATE::POLLER) return;
  flags_ |= SHOW_INFO;
  core_.msp().queue_cmd(C::WP_GETINFO);
}

// The flag is cleared before the report, so the paths that test it answer a bus caller once.
void MissionTransfer::upload_callback(int32_t count) {
  flags_ &= ~BUS_UPLOAD;
  if (auto* s = core_.server()) s->report_upload_result(count);
}

void MissionTransfer::start_wp_timer(uint32_t ms, std::string reason) {
  // An older timer firing inside a later transfer would fail it.
  remove_wp_timer();
  timer_reason_ = std::move(reason);
  timer_ = core_.timers().add_once(ms, [this] {
    // The timer has fired, so its id is forgotten before anything below could try to cancel it.
    timer_ = 0;
    core_.neighbours().main_window().set_normal_cursor();
    TovoLog::message("%s operation probably failed\n", timer_reason_.c_str());
    core_.warning_box(timer_reason_ + " operation timeout.\nThe upload has probably failed",
                      MessageType::ERROR, 0);
    if (flags_ & BUS_UPLOAD) upload_callback(TovoServer::UPLOAD_TIMED_OUT);
    // The transfer is over: a late reply must not finish it.
    core_.msp().wp_reset_poller();
  });
}

void MissionTransfer::remove_wp_timer() { core_.timers().clear(timer_); }
