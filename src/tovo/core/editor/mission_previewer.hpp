// SPDX-License-Identifier: GPL-3.0-or-later
// MissionPreviewer: walks a mission the way the flight controller flies it (JUMP repeat
// counters, RTH ends the walk, SET_POI and SET_HEAD steer the heading, timed holds).
//
// A check pass measures every leg without waiting or emitting; the statistics build on it.
// A flying pass runs on the thread "preview" started by run_mission() and moves a position
// along the legs in steps, each followed by a 20 ms pause, emitting every position through
// signal_mission_replay_event(); signal_mission_replay_done() follows once when the thread
// ends, stopped or not. Both signals are emitted on the "preview" thread: connect them before
// run_mission() and leave them alone while it runs. A previewer serves one run: stop() ends
// it for good. The run and running flags are atomics; the rest of the state belongs to the
// thread while it runs.
#pragma once

#include <sigc++/sigc++.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/enum_table.hpp"
#include "mission/mission.hpp"

enum class NAVMODE : int { NONE = 0, POI = 1, FIXED = 2 };

template <>
struct EnumTraits<NAVMODE> {
  using E = NAVMODE;
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "NAVMODE_NONE", "none"},
      {E::POI, "NAVMODE_POI", "poi"},
      {E::FIXED, "NAVMODE_FIXED", "fixed"},
  };
};

// The start and RTH point of a pass; ignored unless valid.
struct HomePos {
  double lat = 0.0;
  double lon = 0.0;
  bool valid = false;
};

struct HeadingMode {
  NAVMODE mode = NAVMODE::NONE;
  int heading = 0;
  double poi_lat = 0.0;
  double poi_lon = 0.0;
};

class MissionPreviewer : public std::enable_shared_from_this<MissionPreviewer> {
 public:
  // One leg of a pass: 0-based point indices (-1 is home), the initial course in degrees,
  // the leg's length and the distance after it, metres.
  struct LegPreview {
    int from = 0;
    int to = 0;
    double course = 0.0;
    double legd = 0.0;
    double dist = 0.0;
    bool operator==(const LegPreview&) const = default;
  };
  using ReplayEventSignal = sigc::signal<void(double, double, double)>;
  using ReplayDoneSignal = sigc::signal<void()>;
  // The pause after each output and of each 20 ms slice of a hold; the tests count them.
  using Pause = std::function<void()>;

  static constexpr int kPauseMs = 20;
  static constexpr double kLoiterRadiusNm = 0.018898488120950324;  // 35 m

  MissionPreviewer();
  ~MissionPreviewer();
  MissionPreviewer(const MissionPreviewer&) = delete;
  MissionPreviewer& operator=(const MissionPreviewer&) = delete;

  // Public state, as the walk keeps it.
  std::atomic<bool> check_only{true};
  double speed = 10.0;  // m/s of the flying pass
  double dist = 0.0;    // metres measured by the legs of a pass
  bool is_mr = false;

  // Takes the mission's points and runs one pass (a check pass unless the thread runs).
  std::vector<LegPreview> check_mission(const Mission& ms, const HomePos& h);
  // Takes the points, measures them at once on this thread, then starts the thread
  // "preview" for the flying pass. The thread holds the previewer (which must be owned by a
  // shared_ptr) until it has emitted "mission-replay-done"; the caller joins it.
  std::thread run_mission(const Mission& ms, const HomePos& h);
  // Ends the run for good: a pass under way ends at its next check.
  void stop() { run_.store(false); }
  bool running() const { return run_.load(); }
  bool get_indet() const { return indet_; }
  // One pass over the stored points.
  std::vector<LegPreview> iterate_mission(const HomePos& h);

  ReplayEventSignal& signal_mission_replay_event() { return replay_event_; }
  ReplayDoneSignal& signal_mission_replay_done() { return replay_done_; }
  // Replaces the 20 ms sleep (tests pass a counter).
  void set_pause(Pause pause) { pause_ = std::move(pause); }

 private:
  struct Leg {
    double course = 0.0;
    double metres = 0.0;
  };
  Leg fly_leg(double lat0, double lon0, double lat1, double lon1);
  void outloc(double lat, double lon, double course);
  // The hold at a timed position hold; the current position may move (fixed wing circle).
  void hold(const MissionItem& it, double& lat, double& lon, double last_course);

  std::atomic<bool> run_{true};
  std::vector<MissionItem> points_;
  std::vector<int> counters_;
  HeadingMode hmode_;
  bool indet_ = false;
  HomePos home_;
  Pause pause_;
  ReplayEventSignal replay_event_;
  ReplayDoneSignal replay_done_;
};
