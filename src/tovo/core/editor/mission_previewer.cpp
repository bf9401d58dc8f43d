// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/mission_previewer.hpp"

#include <pthread.h>

#include <chrono>
#include <cmath>

#include "base/geo.hpp"

MissionPreviewer::MissionPreviewer()
    : pause_([] { std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs)); }) {}

MissionPreviewer::~MissionPreviewer() = default;

std::vector<MissionPreviewer::LegPreview> MissionPreviewer::check_mission(const Mission& ms,
                                                                          const HomePos& h) {
  points_ = ms.get_ways();
  return iterate_mission(h);
}

std::thread MissionPreviewer::run_mission(const Mission& ms, const HomePos& h) {
  home_ = h;
  points_ = ms.get_ways();
  // The check pass learns the distance the flying pass takes its speed from.
  iterate_mission(h);
  std::shared_ptr<MissionPreviewer> self = shared_from_this();
  return std::thread([self] {
    pthread_setname_np(pthread_self(), "preview");
    self->check_only.store(false);
    if (self->run_.load()) self->iterate_mission(self->home_);
    self->replay_done_.emit();
  });
}

MissionPreviewer::Leg MissionPreviewer::fly_leg(double lat0, double lon0, double lat1,
                                                double lon1) {
  const auto cd = geo::csedist(lat0, lon0, lat1, lon1);
  const double metres = cd.distance * geo::METRES_PER_NM;
  dist += metres;
  if (!check_only.load() && speed > 0) {
    const long steps = std::lround(5.0 * metres / speed);
    const double step_nm = speed / 5.0 / geo::METRES_PER_NM;
    double lat = lat0, lon = lon0;
    for (long s = 0; s < steps && run_.load(); ++s) {
      const auto p = geo::posit(lat, lon, cd.course, step_nm);
      lat = p.lat;
      lon = p.lon;
      outloc(lat, lon, cd.course);
    }
  }
  return {cd.course, metres};
}

void MissionPreviewer::outloc(double lat, double lon, double course) {
  if (hmode_.mode == NAVMODE::POI)
    course = geo::csedist(lat, lon, hmode_.poi_lat, hmode_.poi_lon).course;
  else if (hmode_.mode == NAVMODE::FIXED)
    course = hmode_.heading;
  replay_event_.emit(lat, lon, course);
  pause_();
}

void MissionPreviewer::hold(const MissionItem& it, double& lat, double& lon, double last_course) {
  const int t = it.param1;
  if (check_only.load()) {
    if (!is_mr) dist += t * speed;
    return;
  }
  if (is_mr) {
    // Standing still for t / speed seconds, in slices of the pause.
    const double secs = t / speed;
    const long slices = std::lround(std::ceil(secs * 1000.0 / kPauseMs));
    for (long s = 0; s < slices && run_.load(); ++s) pause_();
    return;
  }
  // A loiter circle around the point, flown with increasing bearing.
  const double hlat = it.lat, hlon = it.lon;
  const auto p0 = geo::posit(hlat, hlon, last_course, kLoiterRadiusNm);
  fly_leg(hlat, hlon, p0.lat, p0.lon);
  const int k = static_cast<int>(static_cast<int>(t * 360) / 21.991148575128552 / 5);
  double a = last_course;
  geo::Position prev = p0;
  for (int s = 0; s < k && run_.load(); ++s) {
    a = std::fmod(a + 5, 360);
    const auto p = geo::posit(hlat, hlon, a, kLoiterRadiusNm);
    const double c = geo::csedist(prev.lat, prev.lon, p.lat, p.lon).course;
    outloc(p.lat, p.lon, c);
    prev = p;
  }
  lat = prev.lat;
  lon = prev.lon;
}

std::vector<MissionPreviewer::LegPreview> MissionPreviewer::iterate_mission(const HomePos& h) {
  std::vector<LegPreview> legs;
  const bool check = check_only.load();
  const size_t n = points_.size();
  hmode_ = HeadingMode{};
  counters_.assign(n, 0);
  for (size_t i = 0; i < n; ++i)
    if (points_[i].is(MSPAction::JUMP)) counters_[i] = points_[i].param2;

  if (check) {
    dist = 0;
  } else {
    speed = dist < 3000 ? dist / 3000 * 7.5 + 2.5 : dist / 3000 * 10;
  }
  auto record = [&](int from, int to, const Leg& l) {
    if (check) legs.push_back({from, to, l.course, l.metres, dist});
  };

  double last_course = 0.0;
  if (h.valid && n > 0 && run_.load()) {
    const Leg l = fly_leg(h.lat, h.lon, points_[0].lat, points_[0].lon);
    record(-1, 0, l);
    last_course = l.course;
  }

  double lat = 0.0, lon = 0.0;
  int last_end = 0;
  bool first = true;
  size_t steps = 0;
  size_t i = 0;
  while (i < n && run_.load()) {
    // Nested repeats can ask for more visits than the main loop can wait for: such a path
    // counts as one that never ends.
    if (++steps > Mission::MAX_WALK_STEPS) {
      indet_ = true;
      break;
    }
    const MissionItem& it = points_[i];
    if (first) {
      first = false;
      lat = it.lat;
      lon = it.lon;
      ++i;
      continue;
    }
    const auto act = static_cast<MSPAction>(it.action);
    if (act == MSPAction::SET_POI) {
      hmode_ = {NAVMODE::POI, 0, it.lat, it.lon};
      ++i;
    } else if (act == MSPAction::SET_HEAD) {
      if (it.param1 >= 0 && it.param1 <= 359)
        hmode_ = {NAVMODE::FIXED, it.param1, 0.0, 0.0};
      else
        hmode_ = HeadingMode{};
      ++i;
    } else if (act == MSPAction::JUMP) {
      // A target outside the list or a count below -1 cannot be flown: the walk ends.
      if (it.param1 < 1 || static_cast<size_t>(it.param1) > n || it.param2 < -1) break;
      int& c = counters_[i];
      if (c == -1) {
        indet_ = true;
        i = check ? i + 1 : static_cast<size_t>(it.param1 - 1);
      } else if (c == 0) {
        c = it.param2;
        ++i;
      } else {
        --c;
        i = static_cast<size_t>(it.param1 - 1);
      }
    } else if (act == MSPAction::RTH) {
      if (h.valid) record(last_end, -1, fly_leg(lat, lon, h.lat, h.lon));
      break;
    } else {
      const Leg l = fly_leg(lat, lon, it.lat, it.lon);
      record(last_end, static_cast<int>(i), l);
      last_course = l.course;
      lat = it.lat;
      lon = it.lon;
      last_end = static_cast<int>(i);
      if (act == MSPAction::POSHOLD_TIME && it.param1 > 5) hold(it, lat, lon, last_course);
      ++i;
    }
  }
  std::fill(counters_.begin(), counters_.end(), 0);
  return legs;
}
