// SPDX-License-Identifier: GPL-3.0-or-later
// FlightState: what the core knows of the flight itself, whatever protocol reported it.
//
// Arming and disarming (duration on the wall clock, odometer and summary, logging and
// speech on arm), the jump filter of positions, the home (established from the controller,
// watched for jumps and offsets), the navigation-mode markers of the craft icon, the
// satellite alerts, the D-Bus state and position signals (throttled by the service's
// DbusPosInterval) and the reset of every flight display. Its values live in
// AppState::flight; the telemetry handlers call its operations in their fixed order.
// Timers (the GPS blink, the home-offset warning) run through the core's Timers. Main loop
// only.
#pragma once

#include <cstdint>
#include <string>

#include "core/app/timers.hpp"
#include "core/neighbours/main_window.hpp"

class TovoCore;

class FlightState {
 public:
  // Satellite alert bits: 1 announce, 2 urgent, 4 with the alarm sound.
  static constexpr uint8_t SAT_URGENT = 2, SAT_SOUND = 4;

  explicit FlightState(TovoCore& core) : core_(core) {}
  ~FlightState();
  FlightState(const FlightState&) = delete;
  FlightState& operator=(const FlightState&) = delete;

  // Arming and disarming from the armed flag (already set); `bits` are the mode flags,
  // `source` names the report. True when the armed state changed.
  bool armed_processing(uint64_t bits, const char* source);
  // Seconds armed in this flight (-1 while disarmed).
  int duration_s() const;
  // The jump filter: false for a position 0.25° or more from the last accepted one.
  bool pos_valid(double lat, double lon);
  // Moves the craft to the GPS position and sends the D-Bus position signals; false when
  // the position is rejected.
  bool update_pos_info();
  // Acts on the raised position-state flags at this position (altitude in m).
  void process_pos_states(const char* source, double lat, double lon, double alt);
  // Establishes or moves the home; true when it moved.
  bool home_changed(double lat, double lon);
  // Forgets the home.
  void init_have_home();
  // Satellite alerts by the count against the last announced one and the minimum.
  void sat_coverage();
  // One satellite announcement (bits above; 0 a plain one).
  void gps_alert(uint8_t bits);
  // The D-Bus flight state for the LTM mode.
  void update_mss_state(int mode);
  // Raises the position-state flag of a new LTM mode (a waypoint mission takes its
  // length from the controller when none is known); a mode without one puts the craft
  // back to normal. Mode 19 is undefined only where `undef_19` says the sender means it.
  void raise_mode_flags(uint8_t mode, bool undef_19);
  // Makes the craft icon once.
  void init_craft_icon();
  // One odometer step: speed (m/s) and metres moved; gives the altitude (m).
  double update_odo(double speed, double distance);
  // Raises the flight's maximum current (0.01 A) when exceeded.
  void update_max_amps(uint16_t centi_amps);
  // Vertical speed in altitude units per second from this altitude and the one before
  // (ticks of 100 ms apart). 0 for the first sample, for two samples on one tick, and in a
  // replay without delays, whose ticks say nothing of the recorded time.
  int calc_vario(int32_t altitude);

  // The large warning text on the map, and its end.
  void map_show_warning(const char* text);
  void map_hide_warning();
  // Empties the waypoint texts on the map (once until they are shown again).
  void map_hide_wp();
  // The waypoint texts are shown again.
  void map_show_wp() { wp_hidden_ = false; }
  // The follow flag; off parks the craft.
  void set_follow(bool follow);
  // The audio toggle is about to change: the nav bit of the speech state follows it.
  void toggle_nav_speak();
  // Blinks the GPS indicator.
  void flash_gps();
  bool item_visible(MainWindow::DockItem item) const;
  // "reboot" and "terminal" are usable only on an open link with the craft disarmed.
  void reboot_status();
  // Blanks every flight display (after a lost link, before a replay, on request); with
  // `clear_mission` the mission goes too.
  void hard_display_reset(bool clear_mission);

  // ---- hooks that later work fills; until then they do the plain thing or nothing ----
  // Centres the map on the craft (plainly, until the map glue keeps it in view smartly).
  void try_centre_on(double lat, double lon);
  // Points taken from home follow a new home.
  void check_mission_home();
  // Clears the edited mission and the loaded set.
  void clear_mission();
  // A video beside a replay starts at arming (replays).
  void start_replay_video();
  // Every KML overlay off the map (overlays).
  void remove_kml_overlays();
  // The telemetry comes from an MQTT broker.
  bool mqtt_source() const;

 private:
  // The D-Bus position figures, stored and (when the interval allows) emitted.
  void publish_position();
  void set_audio(bool on);
  void set_logger(bool on);

  TovoCore& core_;
  bool wp_hidden_ = true;
  Timers::Id blink_timer_ = 0;
  Timers::Id offset_timer_ = 0;
};
