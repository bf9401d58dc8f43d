// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overlays/gcs_follower.hpp"

using Mask = GpsdReader::Mask;

GcsFollower::GcsFollower(Timers& timers, std::string_view host, Move move, uint16_t port,
                         bool debug)
    : timers_(timers), move_(std::move(move)) {
  if (host.empty()) return;
  reader_ = GpsdReader::create(port);
  reader_->set_debug(debug);
  reader_->signal_gpsd_result().connect(
      [this](const std::optional<std::string>& line) { on_result(line); });
  reader_->read_gps();
}

// The waiting retry captures `this`, so it must not outlive the follower.
GcsFollower::~GcsFollower() { timers_.cancel(retry_); }

bool GcsFollower::moves_icon(const GpsdReader::GpsdData& fix) {
  return fix.mode == 3 && fix.has(Mask::LAT) && fix.has(Mask::LON);
}

void GcsFollower::on_result(const std::optional<std::string>& line) {
  if (!line) {
    // One new attempt for each end reported.
    timers_.cancel(retry_);
    retry_ = timers_.add_once(kRetryMs, [this] {
      // Cleared before reading, so that an end reported from within read_gps() can store its new
      // timer here without being overwritten.
      retry_ = 0;
      reader_->read_gps();
    });
    return;
  }
  const auto fix = reader_->gpsd_parse(*line);
  // Both conditions matter: the fix must qualify, and an empty move function would throw if
  // called.
  if (moves_icon(fix) && move_) move_(fix.lat, fix.lon);
}
