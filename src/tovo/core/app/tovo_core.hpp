// SPDX-License-Identifier: GPL-3.0-or-later
// TovoCore: the application without its window. The gtkmm application owns one.
//
// It holds the state, the main link (one MWSerial for the program's life, whose frames go
// to the dispatcher), the forwarder link when one is open, the neighbours (do-nothing ones
// until the window hands over its own), the timers and the GTK-free services it uses: the
// session logger, the desktop notifier (made when power is managed) and the D-Bus service
// (set once the bus name is acquired). The parts that act on the link (dispatcher, MSP
// queue and poller, link statistics) are members; each keeps its own operations. Main
// loop only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/tovo_settings.hpp"
#include "core/app/app_state.hpp"
#include "core/app/timers.hpp"
#include "core/app/tovo_host.hpp"
#include "core/connection/device_chooser.hpp"
#include "core/connection/dispatcher.hpp"
#include "core/connection/identification.hpp"
#include "core/connection/link_manager.hpp"
#include "core/connection/link_stats.hpp"
#include "core/connection/msp_queue.hpp"
#include "core/connection/supervision_tick.hpp"
#include "core/connection/video_devices.hpp"
#include "core/missions/mission_requests.hpp"
#include "core/missions/mission_set.hpp"
#include "core/missions/mission_transfer.hpp"
#include "core/neighbours/neighbours.hpp"
#include "core/overlays/overlay_list.hpp"
#include "core/places/places.hpp"
#include "core/radar/radar_traffic.hpp"
#include "core/replay/replays.hpp"
#include "core/session/logger.hpp"
#include "core/speech/announce_state.hpp"
#include "core/vehicle/announcements.hpp"
#include "core/vehicle/battery.hpp"
#include "core/vehicle/flight_state.hpp"
#include "core/vehicle/gps_info.hpp"
#include "core/vehicle/ltm_frames.hpp"
#include "core/vehicle/mavlink_messages.hpp"
#include "core/vehicle/msp_status.hpp"
#include "core/vehicle/receiver_telemetry.hpp"
#include "core/vehicle/telemetry_replies.hpp"
#include "link/transport/mw_serial.hpp"

class DevManager;
class PowerState;
class TovoNotify;
class TovoServer;

class TovoCore : public TovoHost {
 public:
  // `settings` is the preference store the core reads (the process's tovo_conf by default;
  // without one every preference reads as its initial value). The timers must outlive the
  // core.
  TovoCore(cli::Options options, Timers& timers,
           std::shared_ptr<TovoSettings> settings = tovo_conf);
  ~TovoCore() override;
  TovoCore(const TovoCore&) = delete;
  TovoCore& operator=(const TovoCore&) = delete;

  AppState& state() { return state_; }
  const AppState& state() const { return state_; }
  Timers& timers() { return timers_; }
  Neighbours& neighbours() { return neighbours_; }
  const TovoSettings& settings() const { return *settings_; }
  TovoSettings& settings() { return *settings_; }

  // The main link; it is never replaced, only opened and closed.
  MWSerial& link() { return *link_; }
  // The same link for a window that keeps it (the CLI terminal).
  const std::shared_ptr<MWSerial>& shared_link() { return link_; }
  // The forwarder link, or null while there is none.
  MWSerial* forwarder() { return forwarder_.get(); }
  void set_forwarder(std::shared_ptr<MWSerial> forwarder) { forwarder_ = std::move(forwarder); }

  Logger& logger() { return logger_; }
  // The announcement values: the navigation panel writes them, the speech thread reads them.
  const std::shared_ptr<AnnounceState>& announce_state() const { return announce_state_; }
  // The notifier, made with the first use while "manage-power" is on; null otherwise.
  TovoNotify* notify();
  // The D-Bus service once the bus name is acquired; null before.
  TovoServer* server() { return server_; }
  void set_server(TovoServer* server) { server_ = server; }
  // The service owner's callback: keeps the server and connects the "i--" requests.
  void on_server_registered(TovoServer& server);
  // The safe-home dialog's "request-safehomes" and "notify-publish-request".
  void on_request_safehomes(unsigned first, unsigned last) {
    mission_transfer_.safe_homes().request_safehomes(first, last);
  }
  void on_notify_publish_request() { mission_transfer_.safe_homes().publish(); }

  Dispatcher& dispatcher() { return dispatcher_; }
  MspQueue& msp() { return msp_; }
  LinkStats& link_stats() { return link_stats_; }
  RadarTraffic& radar() { return radar_; }
  TelemetryReplies& telemetry_replies() { return telemetry_replies_; }
  ReceiverTelemetry& receiver_telemetry() { return receiver_telemetry_; }
  LtmFrames& ltm_frames() { return ltm_frames_; }
  MavlinkMessages& mavlink_messages() { return mavlink_messages_; }
  FlightState& flight_state() { return flight_state_; }
  Battery& battery() { return battery_; }
  Announcements& announcements() { return announcements_; }
  MissionTransfer& mission_transfer() { return mission_transfer_; }
  // The stored places, loaded once the window is built.
  Places& places() { return places_; }
  MissionSet& mission_set() { return mission_set_; }
  const MissionSet& mission_set() const { return mission_set_; }
  Identification& identification() { return identification_; }
  MspStatus& msp_status() { return msp_status_; }
  GPSInfo& gps_info() { return gps_info_; }
  // A replay thread exists.
  bool replay_running() const { return replays_.thread_running(); }
  Replays& replays() { return replays_; }
  // The KML overlays on the map.
  OverlayList& overlays() { return overlays_; }
  // Stops the running replay, if any.
  void stop_replayer() { replays_.stop_replayer(); }

  // REBOOT acknowledged: takes the link down and reconnects a second later.
  void reboot_link();
  // arm_warn clicked: the arming and hardware status in a popover.
  void on_arm_warn_clicked() { msp_status_.show_arm_status(); }

  LinkManager& link_manager() { return link_manager_; }
  DeviceChooser& device_chooser() { return device_chooser_; }
  VideoDevices& video_devices() { return video_devices_; }
  SupervisionTick& supervision() { return supervision_; }
  // Starts the 100 ms supervision tick; the window does it once it is built, then
  // link_manager().start() for the forwarder, --connect and --auto-connect.
  void start_tick() { supervision_.start(); }
  // What the window's link widgets are connected to: "button1" "clicked", the device
  // chooser's entry "activate", "autocon_cb" "toggled", "dev_proto_combo" "changed" (the
  // active id as a mask) and the CLI terminal's "on-exit".
  void connect_serial() { link_manager_.connect_serial(); }
  void on_chooser_activate() { link_manager_.on_chooser_activate(); }
  void on_autocon_toggled(bool active) { link_manager_.on_autocon_toggled(active); }
  void set_pmask_poller(MWSerialPMask mask) { link_manager_.set_pmask_poller(mask); }
  void on_cli_exit() { link_manager_.on_cli_exit(); }
  // The devices found go to the device chooser, which is built from them now. The manager
  // must outlive the core or be replaced by null first.
  void set_dev_manager(std::shared_ptr<DevManager> manager);
  // Builds the device choice again: the devices found and the user's device names.
  void rebuild_devices();
  // The host power monitor's alert goes to the link manager's notice.
  void set_power_state(PowerState* power);
  // The replay actions' sensitivity.
  void set_replay_menus(bool sensitive) { replays_.set_replay_menus(sensitive); }
  // The device chooser as the D-Bus requests use it: its entries, in order, and the
  // active position (-1: none).
  std::vector<std::string> chooser_devices() const { return device_chooser_.entries(); }
  int chooser_active() const { return device_chooser_.active(); }
  // Adds the device to the chooser when missing, selects it and, while the main link is
  // closed, connects it; whether the main link is open afterwards (false for a radar or
  // the forward device).
  bool connect_device(const std::string& device);
  // The replays of a session log (real time) and of a blackbox log (its chooser).
  void replay_tovo_log(const std::string& file) { replays_.on_dbus_load_log(file); }
  void replay_blackbox(const std::string& file) { replays_.on_dbus_load_blackbox(file); }

  // The status-bar error: a text is logged, shown and beeped; none clears it.
  void set_error_status(std::optional<std::string_view> text);
  // Alarm sounds off when "media-player" is "false" or "none"; the window calls it once
  // while it is built, after the settings are read.
  void check_media_player();
  // "audio_cb" toggled: the periodic announcements on or off.
  void on_audio_toggled(bool active) { announcements_.audio_toggled(active); }
  // "logger_cb" toggled: on starts the session log in "log-save-path" (with the controller's
  // record while armed), off stops it.
  void on_logger_toggled(bool active);
  // "checkbutton1" toggled: the map centres on the craft or not.
  void on_centre_on_toggled(bool active) { state_.setup.centre_on = active; }
  // "checkbutton2" toggled: the map follows the craft; off parks the craft.
  void on_follow_toggled(bool active) { flight_state_.set_follow(active); }
  // "audio_cb" pressed, before it changes: the navigation announcements follow it.
  void on_audio_button_release() { flight_state_.toggle_nav_speak(); }

  // ---- TovoHost ----
  TOVOSERSTATE get_serstate() const override { return state_.link.serstate; }
  void set_serstate(TOVOSERSTATE state) override;
  int get_mrtype() const override { return state_.ident.vers.mrtype; }
  void update_pointer_pos(double lat, double lon) override;
  void warning_box(std::string_view markup, MessageType type, int timeout_s) override;
  void play_alarm_sound(std::string_view sound_file) override;
  Home any_home() const override;
  bool get_x_plot_elevations_rb() const override { return x_plot_elevations_; }
  void set_x_plot_elevations_rb(bool found) { x_plot_elevations_ = found; }

 private:
  AppState state_;
  Timers& timers_;
  std::shared_ptr<TovoSettings> settings_;
  Neighbours neighbours_;
  std::shared_ptr<MWSerial> link_;
  std::shared_ptr<MWSerial> forwarder_;
  Logger logger_;
  std::unique_ptr<TovoNotify> notify_;
  TovoServer* server_ = nullptr;
  bool x_plot_elevations_ = false;

  RadarTraffic radar_;
  TelemetryReplies telemetry_replies_;
  LtmFrames ltm_frames_;
  MavlinkMessages mavlink_messages_;
  FlightState flight_state_;
  Battery battery_;
  Announcements announcements_;
  MissionTransfer mission_transfer_;
  Places places_;
  LinkStats link_stats_;
  MspQueue msp_;
  Dispatcher dispatcher_;
  Identification identification_;
  MspStatus msp_status_;
  sigc::connection serial_event_;
  ReceiverTelemetry receiver_telemetry_;
  sigc::connection crsf_event_, sport_event_, flysky_event_;
  DeviceChooser device_chooser_;
  VideoDevices video_devices_;
  LinkManager link_manager_;
  SupervisionTick supervision_;
  std::shared_ptr<DevManager> dev_manager_;
  sigc::connection dev_added_, dev_removed_, power_alert_;
  MissionSet mission_set_;
  MissionRequests mission_requests_;
  std::shared_ptr<AnnounceState> announce_state_ = std::make_shared<AnnounceState>();
  GPSInfo gps_info_;
  Replays replays_;
  OverlayList overlays_{neighbours_};
};
