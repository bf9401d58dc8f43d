// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/link_manager.hpp"

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/desktop/tovo_notify.hpp"
#include "core/neighbours/outside_text.hpp"
#include "link/mqtt/tovo_mqtt.hpp"
#include "link/transport/uri_parser.hpp"

namespace {

using Label = MainWindow::Label;
using Check = MainWindow::Check;
using Button = MainWindow::Button;

// `fmt` with its one "%s" replaced by `arg`.
std::string fill(std::string_view fmt, const std::string& arg) {
  // Only the first "%s" is replaced, and the inserted text is not scanned again, so an error text
  // that itself contains "%s" is shown as it stands. Without a placeholder the format comes back
  // unchanged.
  std::string out(fmt);
  if (const auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

// The actions that need a controller on the link, in the order link down disables them.
constexpr const char* kControllerActions[] = {"store-mission",  "restore-mission",
                                              "upload-mission", "download-mission",
                                              "navconfig",      "mission-info"};

}  // namespace

// no_poll is kept twice: the working value, which a broker connection or a passive protocol may
// force to true, and no_poll_saved, which serial_doom() puts back when the link goes down.
LinkManager::LinkManager(TovoCore& core) : core_(core) {
  auto& st = core_.state();
  st.link.no_poll = st.opts.no_poll;
  st.link.no_poll_saved = st.opts.no_poll;
  st.conn.auto_connect = st.opts.auto_connect;
  st.conn.raw_log = st.opts.raw_log;
  lost_ = core_.link().signal_serial_lost().connect([this] { on_link_lost(); });
}

// The timer and signal callbacks capture this, so they must be cut off before the members go. The
// broker's signals are disconnected before mdisconnect(), so that a loss it reports no longer
// reaches on_link_lost().
LinkManager::~LinkManager() {
  auto& timers = core_.timers();
  for (Timers::Id* id : {&autocon_timer_, &cli_timer_, &fwd_timer_, &reboot_timer_}) {
    timers.clear(*id);
  }
  lost_.disconnect();
  mqtt_frame_.disconnect();
  mqtt_lost_.disconnect();
  mqtt_name_.disconnect();
  if (mqtt_) mqtt_->mdisconnect();
}

void LinkManager::start() {
  const auto& opts = core_.state().opts;
  if (!opts.forward_to.empty() && !core_.forwarder()) {
    core_.set_forwarder(MWSerial::create_forwarder());
  }
  // With both options set, the link opened here is already active when try_connect() runs, which
  // then only starts the 5 s timer. If this open failed, try_connect() tries again at once.
  if (opts.connect) connect_serial();
  if (core_.state().conn.auto_connect) {
    core_.neighbours().main_window().set_check_active(Check::autocon_cb, true);
    try_connect();
  }
}

bool LinkManager::active() const {
  // A broker connection does not open the serial link, so both have to be asked. Code that needs
  // the serial link itself asks get_available() alone.
  return core_.link().get_available() || core_.state().conn.mqtt_connected;
}

void LinkManager::connect_serial() {
  if (active()) {
    close_link();
  } else {
    open_link();
  }
}

void LinkManager::on_chooser_activate() {
  if (!active()) connect_serial();
}

void LinkManager::close_link() {
  // serial_doom() comes first, then the rings, labels and status text are cleared. The other ways
  // down (loss, CLI exit, reboot) call serial_doom() alone and do not clear these here.
  serial_doom();
  auto& n = core_.neighbours();
  n.tovo_markers().remove_rings();
  core_.identification().set_verlab("");
  n.main_window().set_label(Label::typlab, "");
  n.main_window().status_push("");
}

void LinkManager::open_link() {
  auto& st = core_.state();
  auto& n = core_.neighbours();
  auto& window = n.main_window();
  auto& link = core_.link();

  n.radio_status().set_title(0);
  st.link.crsf_seen = false;
  core_.flight_state().map_hide_wp();
  const std::string device = core_.device_chooser().text();
  st.link.serstate = TOVOSERSTATE::NONE;

  // A device reserved for another function is refused before anything is opened, so this path
  // neither counts as an open failure nor reaches init_state().
  if (core_.device_chooser().special(device)) {
    core_.warning_box(
        "The selected device is assigned to a special function (radar / forwarding).\n"
        "Please choose another device",
        MessageType::WARNING, 60);
    return;
  }

  const bool mqtt = TovoMQTT::is_mqtt_uri(device);
  std::string error;
  bool ok;
  // The broker source pushes its frames, so polling, raw logging and auto-connect are switched off
  // for it. no_poll_saved is left alone, which lets serial_doom() bring the user's polling choice
  // back.
  if (mqtt) {
    ok = open_mqtt(device);
    st.conn.mqtt_connected = ok;
    st.link.no_poll = true;
    st.conn.raw_log = false;
    st.conn.auto_connect = false;
    window.set_check_active(Check::autocon_cb, false);
  } else {
    ok = link.open_w(device, static_cast<int>(core_.settings().get_baudrate()), error);
  }

  if (!ok) {
    open_failed(error);
    core_.flight_state().reboot_status();
    return;
  }

  // A device URI may carry a password, so both log lines use the redacted form and only the open
  // call gets the full text.
  const std::string shown = uri_parser::redact_password(device);
  TovoLog::message("Try connect %s\n", shown.c_str());
  st.status.arm_flags = 0xffff;
  // Must run before serstate is chosen further down, since it sets serstate to NONE. It also
  // zeroes the failure count, so the next failed open is shown again.
  init_state();
  core_.link_stats().init_sstats();
  // Requests of an earlier connection are not this controller's.
  st.msp.queue.clear();
  st.msp.last_req = TovoMQI{static_cast<uint32_t>(MSPCmds::INVALID), {}};
  TovoLog::message("Connected %s %s\n", shown.c_str(), st.link.no_poll ? "true" : "false");
  core_.set_replay_menus(false);
  if (st.conn.raw_log) link.raw_logging(true);
  window.set_button_label(Button::button1, "Disconnect");
  // From here on a loss signal is acted upon. serial_doom() clears the flag, which makes a second
  // signal for the same loss do nothing.
  session_ = true;

  // One attempt is made at once; the 500 ms retry timer is started only if that leaves the
  // forwarder closed.
  if (!st.opts.forward_to.empty()) {
    std::string why;
    if (!try_forwarder(why)) start_forwarder();
  }

  if (!mqtt) {
    // Applied before no_poll is tested below, because the protocol may change it. A passive
    // protocol has to be forced again here, as the last link down restored the saved value.
    if (pmask_) set_pmask_poller(*pmask_);
    link.setup_reader();
    TovoLog::message("Serial ready\n");
    if (st.link.no_poll) {
      st.link.serstate = TOVOSERSTATE::TELEM;
    } else {
      // The state is set before IDENT is queued and sent, and the queue was emptied above, so
      // IDENT is the first request of the connection.
      st.link.serstate = TOVOSERSTATE::NORMAL;
      core_.msp().queue_cmd(MSPCmds::IDENT);
      core_.msp().run_queue();
    }
  }
  core_.flight_state().reboot_status();
}

bool LinkManager::open_mqtt(const std::string& uri) {
  // The source is created and its signals connected once, then reused for later URIs. Connecting
  // them at each open would deliver every frame several times.
  if (!mqtt_) {
    mqtt_ = TovoMQTT::create();
    mqtt_frame_ = mqtt_->signal_mqtt_frame().connect(
        [this](MSPCmds cmd, std::span<const uint8_t> buffer, std::size_t len) {
          core_.dispatcher().handle_serial_wrap(cmd, buffer, static_cast<unsigned>(len));
        });
    mqtt_lost_ = mqtt_->signal_mqtt_lost().connect([this] { on_link_lost(); });
    mqtt_name_ = mqtt_->signal_mqtt_craft_name().connect(
        [this](const std::string& name) { core_.identification().mqtt_craft_name(name); });
  }
  std::string why;
  return mqtt_->setup(uri, &why);
}

void LinkManager::open_failed(const std::string& error) {
  auto& conn = core_.state().conn;
  // While retrying, the first failure is shown and then one in twelve, so that an absent
  // device does not stack a notice at every attempt.
  const bool retrying = conn.auto_connect || cli_timer_ != 0;
  // The count runs 0 to 11 and wraps: failure 1 is shown, 2 to 12 are silent, 13 is shown. With
  // auto-connect's 5 s step that is about one notice a minute. Outside a retry each failure is
  // shown.
  if (!retrying || conn.open_failures == 0) {
    core_.warning_box(fill(kOpenFailure, text::markup_escape(error)), MessageType::WARNING, 60);
  }
  conn.open_failures = static_cast<uint8_t>((conn.open_failures + 1) % 12);
}

bool LinkManager::try_connect() {
  // With auto-connect off, true keeps the running timer ticking idly, so switching it on again
  // resumes within 5 s. Otherwise a new timer is started and false ends the current one.
  if (!core_.state().conn.auto_connect) return true;
  if (!active()) connect_serial();
  start_autoconnect_timer();
  return false;
}

void LinkManager::start_autoconnect_timer() {
  // The step that runs now ends its own timer; the next one has a timer of its own.
  autocon_timer_ = core_.timers().add_timeout(5000, [this] { return try_connect(); });
}

void LinkManager::on_autocon_toggled(bool active) {
  auto& conn = core_.state().conn;
  conn.auto_connect = active;
  // Zero makes the first failure after a toggle visible, even if the previous run of retries was
  // in its silent stretch.
  conn.open_failures = 0;
}

void LinkManager::on_cli_exit() {
  serial_doom();
  auto& timers = core_.timers();
  timers.clear(cli_timer_);
  core_.state().conn.open_failures = 0;
  // cli_timer_ stays nonzero while the callback runs, which is how open_failed() knows that this
  // attempt is a retry. It is zeroed only once the link is open.
  cli_timer_ = timers.add_timeout(2000, [this] {
    if (!core_.link().get_available()) connect_serial();
    if (!core_.link().get_available()) return true;
    cli_timer_ = 0;
    return false;
  });
}

void LinkManager::reboot_link() {
  serial_doom();
  core_.timers().clear(reboot_timer_);
  reboot_timer_ = core_.timers().add_once(1000, [this] {
    reboot_timer_ = 0;
    // The link is checked again after the second has passed, since the user may have reconnected
    // meanwhile. With auto-connect on, its own timer does the reconnecting.
    if (!core_.link().get_available() && !core_.state().conn.auto_connect) {
      TovoLog::message("Reconnecting\n");
      connect_serial();
    }
  });
}

// An open forwarder is left as it is and gives true; with no forwarder the result is false and
// error stays untouched. SIM mode is set only after a successful open.
bool LinkManager::try_forwarder(std::string& error) {
  MWSerial* fwd = core_.forwarder();
  if (!fwd) return false;
  if (!fwd->get_available()) {
    const std::string& device = core_.state().opts.forward_to;
    // A serial device without "@rate" opens at the rate of the main link's setting; the
    // serial layer refuses rate 0.
    if (fwd->open_w(device, static_cast<int>(core_.settings().get_baudrate()), error)) {
      fwd->set_mode(MWSerialMode::SIM);
      TovoLog::message("set forwarder %s\n", device.c_str());
    } else {
      TovoLog::message("Forwarder %s\n", error.c_str());
    }
  }
  return fwd->get_available();
}

void LinkManager::start_forwarder() {
  auto& timers = core_.timers();
  timers.clear(fwd_timer_);
  fwd_failures_ = 0;
  fwd_timer_ = timers.add_timeout(500, [this] {
    std::string error;
    bool again = core_.link().get_available() && !try_forwarder(error);
    // The count is compared before it is raised, so failures 1 to 5 go on and the sixth, about 3 s
    // after the start, shows the notice and stops. A closed main link ends the retries silently,
    // because try_forwarder() is then not called.
    if (again && fwd_failures_++ == 5) {
      core_.warning_box(fill("Failed to open forwarding device: %s\n", text::markup_escape(error)),
                        MessageType::ERROR, 10);
      again = false;
    }
    if (!again) fwd_timer_ = 0;
    return again;
  });
}

void LinkManager::release_inhibit() {
  auto& link = core_.state().link;
  // A cookie of 0 means no inhibit is held. It is zeroed after the release, so repeated calls of
  // serial_doom() release it once.
  if (link.inhibit_cookie == 0) return;
  core_.neighbours().main_window().uninhibit(link.inhibit_cookie);
  link.inhibit_cookie = 0;
  if (auto* n = core_.notify()) n->send_notification("tovo", "Unhibit screen/idle/suspend");
  TovoLog::message("Not managing screen / power settings\n");
}

void LinkManager::on_link_lost() {
  // The link reports its loss once; a link already taken down has nothing more to lose.
  if (!session_) return;
  serial_doom();
}

void LinkManager::serial_doom() {
  auto& st = core_.state();
  // During quitting nothing is touched, neither the window nor the link.
  if (st.link.quitting) return;
  auto& n = core_.neighbours();
  auto& window = n.main_window();
  auto& link = core_.link();
  // Cleared before the link is closed, so that a loss signal caused by the closing itself does not
  // start a second link down.
  session_ = false;

  if (st.link.no_poll != st.link.no_poll_saved) st.link.no_poll = st.link.no_poll_saved;
  TovoLog::message("Serial doom replay %d\n", static_cast<int>(st.link.replay));
  release_inhibit();
  core_.flight_state().map_hide_wp();

  // The end of a replay closes the link and clears the replay flag but leaves the displays as they
  // are. The forwarder, replay menus and reboot status below are handled in both cases.
  if (st.link.replay != 0) {
    core_.link_stats().show_serial_stats();
    if (link.get_available()) link.close();
    st.link.replay = 0;
  } else {
    n.safe_home_dialog().online_change(0);
    window.set_arm_warn_visible(false);
    st.link.serstate = TOVOSERSTATE::NONE;
    st.msp.spk = 0;
    if (core_.settings().get_audioarmed()) window.set_check_active(Check::audio_cb, false);
    core_.link_stats().show_serial_stats();
    if (st.conn.raw_log) link.raw_logging(false);
    core_.gps_info().annul();
    n.nav_status().annul();
    n.flight_box().annul();
    n.dirn_box().annul();
    st.status.gps_eph = st.status.gps_epv = 9999;
    n.art_win().update(0, 0, window.item_visible(MainWindow::DockItem::ART_HOR));
    core_.battery().set_bat_stat(0);
    st.ticks.telem_start = 0;
    st.ident.boxnames.clear();
    // The serial link is closed if open, else the broker. mqtt_connected takes what mdisconnect()
    // returns, and active() depends on it.
    if (link.get_available()) {
      link.close();
    } else if (st.conn.mqtt_connected && mqtt_) {
      st.conn.mqtt_connected = mqtt_->mdisconnect();
    }
    window.set_button_label(Button::button1, "Connect");
    for (const char* action : kControllerActions) window.set_menu_state(action, false);
    if (st.ident.vers.fc_vers >= 0x40000) window.set_menu_state("upload-missions", false);
    window.set_menu_state("navconfig", false);
    st.conn.armed_time = -1;
    n.craft().remove_marker();
    core_.flight_state().init_have_home();
    core_.set_error_status(std::nullopt);
    st.status.sensors = 0;
    core_.msp_status().clear_sensor_array();
  }

  if (MWSerial* fwd = core_.forwarder(); fwd && fwd->get_available()) fwd->close();
  // A forwarder retry still pending belongs to the connection that just ended; open_link() starts
  // a new one when needed.
  core_.timers().clear(fwd_timer_);
  core_.set_replay_menus(true);
  core_.flight_state().reboot_status();
}

// Called by open_link() after the open succeeded and before the first request, so no reply of the
// new connection can be wiped by it.
void LinkManager::init_state() {
  auto& st = core_.state();
  auto& n = core_.neighbours();
  auto& window = n.main_window();
  st.flight.armed = false;
  st.flight.failsafe = false;
  st.flight.rx_arm_warn = 0;
  // The telemetry frames' memories (failsafe, flight mode, satellites told, vertical speed).
  core_.ltm_frames().reset();
  core_.mavlink_messages().reset();
  st.flight.pos_state = 0;
  st.flight.rth_state = -1;
  st.link.serstate = TOVOSERSTATE::NONE;
  st.conn.open_failures = 0;
  core_.gps_info().annul();
  n.nav_status().reset();
  n.art_win().update(0, 0, window.item_visible(MainWindow::DockItem::ART_HOR));
  core_.battery().bat_annul();
  st.status.sensors = 0;
  core_.msp_status().clear_sensor_array();
  st.ticks.last_req = st.ticks.last_rx = st.ticks.counter = 0;
  window.set_label(Label::validated, "");
  n.list_box().set_mission_speed(core_.settings().get_nav_speed());
  // What identification learns, the minimum satellite count among it, starts again.
  core_.identification().reset();
}

void LinkManager::set_pmask_poller(MWSerialPMask mask) {
  auto& link = core_.state().link;
  const bool polled = mask == MWSerialPMask::INAV || mask == MWSerialPMask::AUTO;
  if (polled) {
    link.no_poll = false;
  } else {
    // What a passive protocol forced is not the value to come back to: the choice is
    // applied again at each connection, and one passive protocol may follow another.
    if (!forced_) link.no_poll_saved = link.no_poll;
    link.no_poll = true;
  }
  forced_ = !polled;
  // Remembered so that open_link() can apply the choice again at each serial connection.
  pmask_ = mask;
  core_.link().set_pmask(mask);
  core_.link().set_auto_mpm(mask == MWSerialPMask::AUTO);
}

void LinkManager::on_host_power_alert(const std::string& text) {
  auto& n = core_.neighbours();
  n.main_window().set_check_active(Check::audio_cb, true);
  n.nav_status().host_power(text);
  TovoLog::message("%s\n", text.c_str());
  // The box takes markup, so the text is escaped for it; the log line and the navigation status
  // get it unescaped.
  core_.warning_box(text::markup_escape(text), MessageType::ERROR, 30);
}
