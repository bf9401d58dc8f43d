// SPDX-License-Identifier: GPL-3.0-or-later
// PreviewFlight: the mission editor's "Preview Mission". A preview craft (made through the
// core's map view) is flown along the mission by a MissionPreviewer on its thread "preview";
// the same command stops it.
//
// The previewer's signals are connected before its thread starts and emit on that thread:
// positions go into a queue that an idle call on the main loop empties in order onto the
// craft, and the end is handed over as an idle call at priority 200 that joins the thread.
// After a flight the command stays unavailable for 5 s with the craft still shown, then the
// craft goes. The flying previewer is this object's own, apart from the statistics' one, so
// a stop always reaches it; quit() stops a flight and joins its thread at once. Hand-overs
// still pending when the object goes are dropped. Main loop only, apart from the
// previewer's thread.
#pragma once

#include <glibmm.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/editor/mission_previewer.hpp"
#include "core/neighbours/craft.hpp"

class MapView;

namespace gui {

class PreviewFlight {
 public:
  enum class Phase { IDLE, FLYING, ENDING };
  // `view` makes the craft; `is_mr` is the vehicle kind when known; `changed` is told of
  // every change of phase (the editor relabels its menu items).
  PreviewFlight(std::function<MapView&()> view, std::function<void(Phase)> changed);
  ~PreviewFlight();
  PreviewFlight(const PreviewFlight&) = delete;
  PreviewFlight& operator=(const PreviewFlight&) = delete;

  // Flies the mission from home (when given), or stops the flight under way. Ignored while
  // a finished flight is being cleaned up.
  void toggle(const Mission& mission, std::optional<HomePos> home, std::optional<bool> is_mr);
  // Stops a flight and joins its thread; its remaining positions are dropped.
  void quit();
  Phase phase() const { return phase_; }
  Craft* craft() const { return craft_.get(); }
  // The previewer's pause between outputs for flights from now on (tests count them).
  void set_pause(MissionPreviewer::Pause pause) { pause_ = std::move(pause); }

  static constexpr unsigned kEndingMs = 5000;

 private:
  // What the thread shares with the main loop; it outlives this object while callbacks
  // are pending.
  struct Shared {
    std::mutex lock;
    std::deque<std::array<double, 3>> positions;
    bool drain_pending = false;
    std::atomic<bool> running{false};
    std::atomic<bool> alive{true};
  };
  void drain();
  void finished();
  void set_phase(Phase p);

  std::function<MapView&()> view_;
  std::function<void(Phase)> changed_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<MissionPreviewer> previewer_;
  std::thread thread_;
  std::unique_ptr<Craft> craft_;
  Phase phase_ = Phase::IDLE;
  sigc::connection ending_;
  MissionPreviewer::Pause pause_;
};

}  // namespace gui
