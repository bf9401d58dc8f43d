// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/tovo_core.hpp"

#include <string>

#include "base/check.hpp"
#include "base/pos_format.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core/desktop/power_state.hpp"
#include "core/desktop/tovo_notify.hpp"
#include "link/discovery/dev_manager.hpp"

namespace {

// A store with the initial values, for a core made before the program's store exists.
std::shared_ptr<TovoSettings> store_or_default(std::shared_ptr<TovoSettings> settings) {
  return settings ? std::move(settings) : TovoSettings::create();
}

}  // namespace

// Members are built in the order the header declares them, not the order of this list. link_stats_
// dereferences link_ while being built, so link_ has to stay declared before it. The parts given
// *this receive a core whose later members do not exist yet, so their constructors must not use
// those.
TovoCore::TovoCore(cli::Options options, Timers& timers, std::shared_ptr<TovoSettings> settings)
    : state_(std::move(options)),
      timers_(timers),
      settings_(store_or_default(std::move(settings))),
      link_(MWSerial::create()),
      radar_(*this),
      telemetry_replies_(*this),
      ltm_frames_(*this),
      mavlink_messages_(*this),
      flight_state_(*this),
      battery_(*this),
      announcements_(*this),
      mission_transfer_(*this),
      link_stats_(state_, *link_, neighbours_),
      msp_(*this),
      dispatcher_(*this),
      identification_(*this),
      msp_status_(*this),
      receiver_telemetry_(*this),
      device_chooser_(DeviceChooser::Rules{
          [this](std::string_view device) {
            const auto& o = state_.opts;
            // The empty test comes first because an unset forward_to would otherwise match an
            // empty device name.
            if (!o.forward_to.empty() && device == o.forward_to) return true;
            // One --radar-device value may list several devices: the radar links know them.
            return radar_.lookup_radar(device);
          },
          [this] { return settings_->get_devices().value_or(std::vector<std::string>{}); }}),
      video_devices_([this] {
        // The flags are read at each call, so a later change to them is noticed.
        return (state_.opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::VIDEO)) != 0;
      }),
      link_manager_(*this),
      supervision_(*this),
      mission_set_(*this),
      mission_requests_(*this),
      gps_info_(neighbours_, logger_),
      replays_(*this) {
  // The handlers are installed before the link's signals are connected below, so the first serial
  // event already finds them in the dispatcher.
  identification_.install(dispatcher_);
  replays_.install(dispatcher_);
  msp_status_.install(dispatcher_);
  telemetry_replies_.install(dispatcher_);
  ltm_frames_.install(dispatcher_);
  mavlink_messages_.install(dispatcher_);
  mission_transfer_.install(dispatcher_);
  radar_.install(dispatcher_);
  gps_info_.set_minspeed(settings_->get_deltaspeed());
  // The window sets the two again from its check buttons; without one they follow the
  // settings.
  state_.setup.follow = settings_->get_autofollow();
  state_.setup.centre_on = settings_->get_centreon();
  // The callbacks hold a bare pointer to the core, so their connections are kept for the
  // destructor to cut.
  serial_event_ = link_->signal_serial_event().connect(
      [this](MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir, bool error) {
        dispatcher_.handle_serial(cmd, buffer, len, dir, error);
      });
  crsf_event_ = link_->signal_crsf_event().connect(
      [this](std::span<const uint8_t> frame) { receiver_telemetry_.process_crsf(frame); });
  sport_event_ = link_->signal_sport_event().connect(
      [this](unsigned id, uint32_t value) { receiver_telemetry_.process_sport(id, value); });
  flysky_event_ = link_->signal_flysky_event().connect(
      [this](std::span<const uint8_t> frame) { receiver_telemetry_.process_flysky(frame); });
}

// The link, the device manager and the power monitor can outlive the core, since others may share
// or own them. Their callbacks capture this and are cut first; the link is closed last, so events
// raised by closing it cannot reach a core that is going away.
TovoCore::~TovoCore() {
  dev_added_.disconnect();
  dev_removed_.disconnect();
  power_alert_.disconnect();
  serial_event_.disconnect();
  crsf_event_.disconnect();
  sport_event_.disconnect();
  flysky_event_.disconnect();
  link_->close();
}

void TovoCore::reboot_link() { link_manager_.reboot_link(); }

void TovoCore::set_dev_manager(std::shared_ptr<DevManager> manager) {
  // The old manager's signals are cut before it is let go, since it may live on elsewhere and
  // would keep feeding the chooser. With a null manager the chooser keeps its present entries
  // until rebuild_devices() is called.
  dev_added_.disconnect();
  dev_removed_.disconnect();
  dev_manager_ = std::move(manager);
  if (!dev_manager_) return;
  dev_added_ = dev_manager_->signal_device_added().connect([this](const std::string& device) {
    device_chooser_.device_added(device, link_->get_available());
  });
  dev_removed_ = dev_manager_->signal_device_removed().connect(
      [this](const std::string& device) { device_chooser_.device_removed(device); });
  // The signals report changes from now on; devices found earlier come from these two lists.
  device_chooser_.build(dev_manager_->get_serial_devices(), dev_manager_->get_bt_serial_devices());
}

void TovoCore::rebuild_devices() {
  if (dev_manager_)
    device_chooser_.build(dev_manager_->get_serial_devices(),
                          dev_manager_->get_bt_serial_devices());
  else
    device_chooser_.build({}, {});
}

void TovoCore::set_power_state(PowerState* power) {
  // Cutting the former connection first keeps one alert from being handled twice when a monitor is
  // set again. The monitor is not kept, and null just disconnects.
  power_alert_.disconnect();
  if (!power) return;
  power_alert_ = power->signal_host_power_alert().connect(
      [this](const std::string& text) { link_manager_.on_host_power_alert(text); });
}

bool TovoCore::connect_device(const std::string& device) {
  const int position = device_chooser_.append(device);
  // A negative position means the chooser did not take the device, so neither the selection nor
  // the link changes.
  if (position < 0) return false;
  device_chooser_.set_active(position);
  // A link that is already open is left alone, so true says that the main link is open, not that
  // it is open on this device.
  if (!link_->get_available()) link_manager_.connect_serial();
  return link_->get_available();
}

void TovoCore::on_server_registered(TovoServer& server) {
  // Just the address is kept: the server must outlive its use here or be cleared with
  // set_server(nullptr).
  server_ = &server;
  mission_requests_.connect(server);
}

TovoNotify* TovoCore::notify() {
  // The setting is consulted while there is no notifier; one already made is returned even after
  // the setting is turned off.
  if (!notify_ && settings_->get_manage_power()) notify_ = std::make_unique<TovoNotify>();
  return notify_.get();
}

void TovoCore::set_error_status(std::optional<std::string_view> text) {
  auto& window = neighbours_.main_window();
  if (text) {
    // A string_view need not end in a null character, which the %s below relies on, hence the
    // copy. An empty text still logs and beeps; a missing one takes the other branch.
    const std::string t(*text);
    TovoLog::message("message => %s\n", t.c_str());
    window.status_push(t);
    play_alarm_sound("beep-sound.ogg");
  } else {
    window.status_push("");
  }
}

void TovoCore::check_media_player() {
  const auto player = settings_->get_mediap();
  // Beeps are switched off here but never back on, so another player name leaves the flag as it
  // was.
  if (player == "false" || player == "none") {
    TovoLog::message("Beeps disabled\n");
    state_.window.beeps = false;
  }
}

void TovoCore::on_logger_toggled(bool active) {
  if (!active) {
    logger_.stop();
    return;
  }
  // The log is started before the controller's record is written, so that the record lands in it.
  // Unarmed, the log starts without one.
  logger_.start(settings_->get_logsavepath());
  if (!state_.flight.armed) return;
  const auto& id = state_.ident;
  const auto& mission = mission_set_.current_file();
  const bool open = link_->get_available();
  // A null mission or device name stands for no mission file or a closed link.
  logger_.fcinfo(mission ? mission->c_str() : nullptr, &id.vers, id.capability,
                 state_.status.profile, id.boxnames.c_str(), id.model_name.c_str(),
                 open ? link_->get_devname().c_str() : nullptr);
}

void TovoCore::set_serstate(TOVOSERSTATE state) {
  state_.link.serstate = state;
  // Both marks move to the current tick, so time spent in the previous state does not count as
  // silence: with the counter at 500, both become 500 and the elapsed time is 0. The state is set
  // before the resend, so the repeated request goes out under the new one.
  state_.ticks.last_req = state_.ticks.counter;
  state_.ticks.last_rx = state_.ticks.counter;
  if (link_->get_available()) msp_.resend_last();
}

// While the label shows the map's centre the pointer leaves it alone.
void TovoCore::update_pointer_pos(double lat, double lon) {
  if (state_.window.pos_is_centre) return;
  neighbours_.main_window().set_label(MainWindow::Label::poslabel,
                                      pos_format::pos(lat, lon, settings().get_dms()));
}

void TovoCore::warning_box(std::string_view markup, MessageType type, int timeout_s) {
  neighbours_.main_window().warning_box(markup, type, timeout_s);
}

void TovoCore::play_alarm_sound(std::string_view sound_file) {
  const char* sfn = sound_file.data();
  // A default-constructed view has null data and is refused here, even with beeps off. A sound
  // file that cannot be found is passed over silently.
  TOVO_RETURN_IF_FAIL(sfn != NULL);
  if (!state_.window.beeps) return;
  if (auto path = TovoUtils::find_conf_file(sound_file)) neighbours_.audio_player().play(*path);
}

TovoHost::Home TovoCore::any_home() const {
  const auto& flight = state_.flight;
  // The home known from the flight wins over the planned one; with neither, a default Home is
  // returned.
  if (flight.home_known) return {TOVOHomeType::ORIGIN, flight.home.lat, flight.home.lon};
  const auto& fake = neighbours_.fake_home();
  if (fake.get_has_loc()) return {TOVOHomeType::PLAN, fake.get_xlat(), fake.get_xlon()};
  return {};
}
