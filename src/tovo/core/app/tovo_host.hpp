// SPDX-License-Identifier: GPL-3.0-or-later
// TovoHost: what the mission editor, the map, the panels and the session services ask of the
// main application, without the toolkit objects the window hands them at start.
//
// The application core implements it; those parts hold a reference for the life of the
// window and call it on the main loop only. None of the calls blocks or waits for the user.
#pragma once

#include <string_view>

#include "core/app/tovo_enums.hpp"

class TovoHost {
 public:
  // A home position and where it comes from: the controller's established home (ORIGIN),
  // the mission home marker (PLAN), or none (NONE, at 0, 0).
  struct Home {
    TOVOHomeType kind = TOVOHomeType::NONE;
    double lat = 0.0;
    double lon = 0.0;

    explicit operator bool() const { return kind != TOVOHomeType::NONE; }
  };

  virtual ~TovoHost() = default;

  // The current link state.
  virtual TOVOSERSTATE get_serstate() const = 0;
  // Sets the link state, sets the last-request and last-receive marks to the current tick
  // (so the MSP time-out counts from now), then, when the main link is open, sends the last
  // MSP request again, or the next queued one when none is pending.
  virtual void set_serstate(TOVOSERSTATE state) = 0;
  // The vehicle type of the connected or replayed flight controller; 0 while none is known.
  virtual int get_mrtype() const = 0;
  // Shows the position in the status bar's position label, unless that label holds the
  // map centre.
  virtual void update_pointer_pos(double lat, double lon) = 0;
  // The notice box "TOVO Notice" over the main window; it closes on its button or, when
  // timeout_s is above 0 and warnings are not made permanent, after timeout_s seconds.
  virtual void warning_box(std::string_view markup, MessageType type, int timeout_s) = 0;
  // Plays an alarm sound found by the configuration lookup, unless beeps are off.
  virtual void play_alarm_sound(std::string_view sound_file) = 0;
  // The controller's home when established, else the mission home marker's position.
  virtual Home any_home() const = 0;
  // True when tovo-plot-elevations and gnuplot were both found at start.
  virtual bool get_x_plot_elevations_rb() const = 0;
};
