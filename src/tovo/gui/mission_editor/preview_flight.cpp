// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/preview_flight.hpp"

#include "core/neighbours/map_view.hpp"

namespace gui {

PreviewFlight::PreviewFlight(std::function<MapView&()> view, std::function<void(Phase)> changed)
    : view_(std::move(view)), changed_(std::move(changed)) {}

PreviewFlight::~PreviewFlight() {
  // Idle calls still pending hold Shared and test this flag before they touch the object. They run
  // on the main loop, as this destructor does, so the flag cannot change halfway through one.
  shared_->alive.store(false);
  ending_.disconnect();
  if (previewer_) previewer_->stop();
  if (thread_.joinable()) thread_.join();
}

void PreviewFlight::set_phase(Phase p) {
  phase_ = p;
  if (changed_) changed_(p);
}

void PreviewFlight::toggle(const Mission& mission, std::optional<HomePos> home,
                           std::optional<bool> is_mr) {
  if (phase_ == Phase::ENDING) return;
  if (phase_ == Phase::FLYING) {
    // The phase stays FLYING after this; the thread's done signal leads to finished(), which joins
    // it and moves on.
    previewer_->stop();
    return;
  }
  set_phase(Phase::FLYING);
  craft_ = view_().new_craft(CraftVehicles::PREVIEW, false, 0, 0);
  previewer_ = std::make_shared<MissionPreviewer>();
  if (is_mr) previewer_->is_mr = *is_mr;
  if (pause_) previewer_->set_pause(pause_);
  std::shared_ptr<Shared> s = shared_;
  // Both run on the thread "preview": nothing here touches a widget or the map.
  previewer_->signal_mission_replay_event().connect([this, s](double lat, double lon, double c) {
    std::lock_guard<std::mutex> g(s->lock);
    s->positions.push_back({lat, lon, c});
    // One idle call serves every position queued before it runs: three positions in quick
    // succession make one drain() that moves the craft three times.
    if (s->drain_pending) return;
    s->drain_pending = true;
    Glib::signal_idle().connect_once([this, s] {
      if (s->alive.load()) drain();
    });
  });
  previewer_->signal_mission_replay_done().connect([this, s] {
    s->running.store(false);
    Glib::signal_idle().connect_once(
        [this, s] {
          if (s->alive.load()) finished();
        },
        200);
  });
  shared_->running.store(true);
  thread_ = previewer_->run_mission(mission, home.value_or(HomePos{}));
}

void PreviewFlight::drain() {
  std::deque<std::array<double, 3>> ps;
  {
    std::lock_guard<std::mutex> g(shared_->lock);
    // The swap keeps the lock short, as the craft moves after it is released. Clearing the flag
    // under the same lock means that a position queued later asks for a new idle call.
    ps.swap(shared_->positions);
    shared_->drain_pending = false;
  }
  if (!craft_) return;
  for (const auto& p : ps) craft_->set_lat_lon(p[0], p[1], p[2]);
}

void PreviewFlight::finished() {
  // Joining first guarantees that no position can be queued after the drain below.
  if (thread_.joinable()) thread_.join();
  // Positions the thread queued before its end still come first.
  drain();
  // quit() may have set the phase back to IDLE while this call was pending; then no ending timer
  // is started.
  if (phase_ != Phase::FLYING) return;
  set_phase(Phase::ENDING);
  ending_ = Glib::signal_timeout().connect(
      [this] {
        craft_.reset();
        set_phase(Phase::IDLE);
        return false;
      },
      kEndingMs);
}

void PreviewFlight::quit() {
  if (phase_ != Phase::FLYING) return;
  previewer_->stop();
  // The main loop blocks here, which cannot deadlock: the handlers on the thread queue idle calls
  // without waiting for them, and the lock is not held during the join.
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard<std::mutex> g(shared_->lock);
    shared_->positions.clear();
  }
  craft_.reset();
  set_phase(Phase::IDLE);
}

}  // namespace gui
