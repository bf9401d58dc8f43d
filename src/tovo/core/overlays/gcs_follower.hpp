// SPDX-License-Identifier: GPL-3.0-or-later
// GcsFollower: what moves the ground-station icon: gpsd's fixes, and the 60 s retry after
// the reader reports that its connection failed or ended.
//
// The map's ground-station icon owns one and gives it a function that moves the icon; the
// follower decides which reports may move it. Main loop only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/app/timers.hpp"
#include "core/feeds/gpsd_reader.hpp"

class GcsFollower {
 public:
  using Move = std::function<void(double lat, double lon)>;

  // Reads gpsd at once when `host` (the setting "gpsd-host") is not empty; otherwise no
  // reader is made and nothing is ever moved.
  GcsFollower(Timers& timers, std::string_view host, Move move,
              uint16_t port = GpsdReader::default_port, bool debug = false);
  ~GcsFollower();
  GcsFollower(const GcsFollower&) = delete;
  GcsFollower& operator=(const GcsFollower&) = delete;

  // A fix moves the icon only when it is three-dimensional and brings both coordinates; a
  // report with its time alone, or a two-dimensional one, would put it at 0°N 0°E.
  static bool moves_icon(const GpsdReader::GpsdData& fix);
  // The icon's first placing by the user goes only where it still stands at exactly 0,0.
  static bool takes_default(double lat, double lon) { return lat == 0.0 && lon == 0.0; }

  // Null without a gpsd host.
  GpsdReader* reader() const { return reader_.get(); }
  // A reconnection is waiting.
  bool retry_pending() const { return timers_.pending(retry_); }

  static constexpr uint32_t kRetryMs = 60000;

 private:
  void on_result(const std::optional<std::string>& line);

  Timers& timers_;
  Move move_;
  std::unique_ptr<GpsdReader> reader_;
  Timers::Id retry_ = 0;
};
