// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech/announce_state.hpp"

#include <mutex>

// Swaps and copies the spoken texts under their lock and puts the whole state back to its start
// values. The getters return copies, so a caller holds no reference into a string that another
// thread may replace.
void AnnounceState::set_fmode(std::string text) {
  std::lock_guard lock(text_mutex_);
  fmode_text_ = std::move(text);
}

void AnnounceState::set_arm_msg(std::string text) {
  std::lock_guard lock(text_mutex_);
  arm_text_ = std::move(text);
}

void AnnounceState::set_host_batt_status(std::string text) {
  std::lock_guard lock(text_mutex_);
  host_text_ = std::move(text);
}

std::string AnnounceState::fmode() const {
  std::lock_guard lock(text_mutex_);
  return fmode_text_;
}

std::string AnnounceState::arm_msg() const {
  std::lock_guard lock(text_mutex_);
  return arm_text_;
}

std::string AnnounceState::host_batt_status() const {
  std::lock_guard lock(text_mutex_);
  return host_text_;
}

void AnnounceState::reset() {
  numsat = 0;
  hdr = 0;
  xfmode = 255;
  mins = 0;
  recip = false;
  mah = 0;
  volts = 0.0f;
  cg_range = 0;
  cg_direction = 0;
  cg_update = 0;
  estalt = 0;
  vario = 0;
  nav = NavInfo{};
  have_rth = false;
  nm_pts = 255;
  gps_elev = 0;
  // Each setter takes text_mutex_ itself, and that mutex is not recursive, so reset must not hold
  // it here.
  set_fmode({});
  set_arm_msg({});
  set_host_batt_status({});
}
