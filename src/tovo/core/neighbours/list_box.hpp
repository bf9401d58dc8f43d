// SPDX-License-Identifier: GPL-3.0-or-later
// ListBox: the mission list editor, as the application core drives it.
//
// The editor holds the mission being edited, draws its markers and the mission home marker
// and writes the mission statistics label. The core hands it missions from files, the
// controller and outside requests, asks for the edited mission back and moves the mission
// home marker; the editor's own menus and view stay with the window.
//
// Signals the core handles: none.
#pragma once

#include <optional>

#include "link/protocol/msp_action.hpp"
#include "mission/mission.hpp"

class ListBox {
 public:
  // Leg-by-leg length and time of the edited mission.
  struct MissionDist {
    double distance = 0.0;  // metres
    int loiter = 0;         // seconds spent holding position
    int total = 0;          // seconds of the whole flight
  };

  virtual ~ListBox() = default;

  // Recomputes the mission statistics and writes the mission label.
  virtual void calc_mission() = 0;
  // The mission's length and times (and refreshes the rows' leg tool tips); none for an
  // indeterminate path.
  virtual std::optional<MissionDist> calc_mission_dist() = 0;
  // Removes every row and its marker, forgets the last point number and the has-RTH flag.
  virtual void clear_mission() = 0;
  // The number of the last point of the edited mission, 0 when the list is empty.
  virtual int get_lastid() const = 0;
  // Replaces the rows by the mission's points (with autoland, RTH points land), shows the
  // mission's home as the mission home and redraws the markers.
  virtual void import_mission(const Mission& mission, bool autoland) = 0;
  // Appends a point with the next number and the default altitude.
  virtual void insert_item(MSPAction action, double lat, double lon) = 0;
  // Stops a running mission preview.
  virtual void quit() = 0;
  // Marks the point with that number as the current one; other numbers change nothing.
  virtual void raise_wp(int number) = 0;
  // Hides the mission home marker unless another user still needs it; a hidden marker
  // forgets its position.
  virtual void reset_fake_home() = 0;
  // Moves the mission home marker.
  virtual void set_fake_home_pos(double lat, double lon) = 0;
  // Shows the mission home marker there; (0, 0) shows it at its last position when that is
  // on the visible map, else at the map centre.
  virtual void set_fake_home(double lat, double lon) = 0;
  // Hides the mission home marker unless another user still needs it.
  virtual void unset_fake_home() = 0;
  // The edited mission (rows of action 0 skipped), with the map's zoom and centre and the
  // mission home when it is in use.
  virtual Mission to_mission() const = 0;
  // The leg speed of the time estimate, m/s.
  virtual void set_mission_speed(double speed) = 0;
  // The edited mission ends in RTH.
  virtual bool get_have_rth() const = 0;
  // Hides the mission home when it is shown (unless another user needs it), else shows it as
  // set_fake_home(0, 0) does.
  virtual void toggle_fake_home() = 0;
  // Moves the fly-by-home points (and their markers) to the mission home's new position.
  virtual void update_fby_wp(double lat, double lon) = 0;
  // Starts the mission preview flight, or stops the one under way; nothing while the
  // mission has fewer than two points.
  virtual void toggle_mission_preview_state() = 0;
};

class NullListBox : public ListBox {
 public:
  void calc_mission() override {}
  std::optional<MissionDist> calc_mission_dist() override { return std::nullopt; }
  void clear_mission() override {}
  int get_lastid() const override { return 0; }
  void import_mission(const Mission&, bool) override {}
  void insert_item(MSPAction, double, double) override {}
  void quit() override {}
  void raise_wp(int) override {}
  void reset_fake_home() override {}
  void set_fake_home_pos(double, double) override {}
  void set_fake_home(double, double) override {}
  void unset_fake_home() override {}
  Mission to_mission() const override { return Mission(); }
  void set_mission_speed(double) override {}
  bool get_have_rth() const override { return false; }
  void toggle_fake_home() override {}
  void update_fby_wp(double, double) override {}
  void toggle_mission_preview_state() override {}
};
