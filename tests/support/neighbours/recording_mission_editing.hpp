// SPDX-License-Identifier: GPL-3.0-or-later
// Recording fakes of the mission editor's objects: ListBox, FakeHome, MDialog, MissionPix.
//
// Each call goes to the shared NeighbourLog; getters give back the public fields a test
// sets, and the dialog keeps its answer callback until the test answers.
#pragma once

#include "core/neighbours/fake_home.hpp"
#include "core/neighbours/list_box.hpp"
#include "core/neighbours/mdialog.hpp"
#include "core/neighbours/mission_pix.hpp"
#include "neighbour_log.hpp"

// Lets a test drive and observe code that edits missions, with no real editor behind it.
// RecordingListBox does not connect its calls to its fields, so importing or clearing a mission
// leaves the result of to_mission unchanged. RecordingFakeHome does remember what is written to
// it, but the two are independent: set_fake_home on the list does not move the home object.
// RecordingMDialog works in two steps, run to store the callback and answer to fire it, so the
// test decides when the reply arrives.
class RecordingListBox : public ListBox, protected Recorder {
 public:
  explicit RecordingListBox(NeighbourLog& log) : Recorder(log, "ListBox") {}

  // Empty until a test assigns it, and calc_mission_dist then reports that there is no distance.
  // It is not computed from mission.
  std::optional<MissionDist> dist;
  int lastid = 0;
  Mission mission;

  void calc_mission() override { rec("calc_mission"); }
  std::optional<MissionDist> calc_mission_dist() override {
    rec("calc_mission_dist");
    return dist;
  }
  void clear_mission() override { rec("clear_mission"); }
  int get_lastid() const override {
    rec("get_lastid");
    return lastid;
  }
  void import_mission(const Mission& m, bool autoland) override {
    rec("import_mission", m, autoland);
  }
  void insert_item(MSPAction action, double lat, double lon) override {
    rec("insert_item", action, lat, lon);
  }
  void quit() override { rec("quit"); }
  void raise_wp(int number) override { rec("raise_wp", number); }
  void reset_fake_home() override { rec("reset_fake_home"); }
  void set_fake_home_pos(double lat, double lon) override { rec("set_fake_home_pos", lat, lon); }
  void set_fake_home(double lat, double lon) override { rec("set_fake_home", lat, lon); }
  void unset_fake_home() override { rec("unset_fake_home"); }
  Mission to_mission() const override {
    rec("to_mission");
    return mission;
  }
  void set_mission_speed(double speed) override { rec("set_mission_speed", speed); }
  // Not worked out from mission, so a test that needs the two to agree must set both.
  bool have_rth = false;
  bool get_have_rth() const override {
    rec("get_have_rth");
    return have_rth;
  }
  void toggle_fake_home() override { rec("toggle_fake_home"); }
  void update_fby_wp(double lat, double lon) override { rec("update_fby_wp", lat, lon); }
  void toggle_mission_preview_state() override { rec("toggle_mission_preview_state"); }
};

class RecordingFakeHome : public FakeHome, protected Recorder {
 public:
  explicit RecordingFakeHome(NeighbourLog& log) : Recorder(log, "FakeHome") {}

  bool has_loc = false;
  double xlat = 0.0;
  double xlon = 0.0;
  uint32_t usedby = 0;  // also what set_usedby wrote

  bool get_has_loc() const override {
    rec("get_has_loc");
    return has_loc;
  }
  double get_xlat() const override {
    rec("get_xlat");
    return xlat;
  }
  double get_xlon() const override {
    rec("get_xlon");
    return xlon;
  }
  uint32_t get_usedby() const override {
    rec("get_usedby");
    return usedby;
  }
  void set_usedby(uint32_t users) override {
    rec("set_usedby", users);
    usedby = users;
  }
  // Placing the home also marks it as located, so get_has_loc turns true; no method of this class
  // sets it back. Visibility is separate and changes through show_fake_home.
  void set_fake_home(double lat, double lon) override {
    rec("set_fake_home", lat, lon);
    has_loc = true;
    xlat = lat;
    xlon = lon;
  }
  bool visible = false;  // also what show_fake_home wrote

  void show_fake_home(bool show) override {
    rec("show_fake_home", show);
    visible = show;
  }
  bool is_visible() const override {
    rec("is_visible");
    return visible;
  }
};

class RecordingMDialog : public MDialog, protected Recorder {
 public:
  explicit RecordingMDialog(NeighbourLog& log) : Recorder(log, "MDialog") {}

  void run(const std::vector<Mission>& missions, std::string_view title, Answer answer) override {
    rec("run", missions, title);
    // A second run before any answer replaces the earlier callback, which is then never called.
    pending_ = std::move(answer);
  }
  // Answers the open dialog; false when none is open.
  bool answer(std::optional<uint32_t> mask) {
    if (!pending_) return false;
    // The callback is taken out and the field cleared before the call, so the callback may itself
    // call run: the new answer it stores is not wiped afterwards. The explicit null matters
    // because a moved-from callback is not certain to test as empty. A second answer with no run
    // in between returns false.
    auto a = std::move(pending_);
    pending_ = nullptr;
    a(mask);
    return true;
  }

 private:
  Answer pending_;
};

class RecordingMissionPix : public MissionPix, protected Recorder {
 public:
  explicit RecordingMissionPix(NeighbourLog& log) : Recorder(log, "MissionPix") {}

  // Produces no picture; a test sees which mission and file name were asked for.
  void get_mission_pix(const Mission& mission, std::string_view file) override {
    rec("get_mission_pix", mission, Path{file});
  }
};
