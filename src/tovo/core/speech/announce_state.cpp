// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech/announce_state.hpp"

#include <mutex>

namespace {
std::mutex text_mutex;
std::string fmode_text;
std::string arm_text;
std::string host_text;
}  // namespace

std::atomic<uint8_t> AnnounceState::numsat{0};
std::atomic<int16_t> AnnounceState::hdr{0};
std::atomic<uint8_t> AnnounceState::xfmode{255};
std::atomic<int> AnnounceState::mins{0};
std::atomic<bool> AnnounceState::recip{false};
std::atomic<uint32_t> AnnounceState::mah{0};
std::atomic<float> AnnounceState::volts{0.0f};
std::atomic<uint16_t> AnnounceState::cg_range{0};
std::atomic<int16_t> AnnounceState::cg_direction{0};
std::atomic<uint8_t> AnnounceState::cg_update{0};
std::atomic<int32_t> AnnounceState::estalt{0};
std::atomic<int16_t> AnnounceState::vario{0};
std::atomic<AnnounceState::NavInfo> AnnounceState::nav{AnnounceState::NavInfo{}};
std::atomic<bool> AnnounceState::have_rth{false};
std::atomic<uint8_t> AnnounceState::nm_pts{255};
std::atomic<int16_t> AnnounceState::gps_elev{0};

void AnnounceState::set_fmode(std::string text) {
  std::lock_guard lock(text_mutex);
  fmode_text = std::move(text);
}

void AnnounceState::set_arm_msg(std::string text) {
  std::lock_guard lock(text_mutex);
  arm_text = std::move(text);
}

void AnnounceState::set_host_batt_status(std::string text) {
  std::lock_guard lock(text_mutex);
  host_text = std::move(text);
}

std::string AnnounceState::fmode() {
  std::lock_guard lock(text_mutex);
  return fmode_text;
}

std::string AnnounceState::arm_msg() {
  std::lock_guard lock(text_mutex);
  return arm_text;
}

std::string AnnounceState::host_batt_status() {
  std::lock_guard lock(text_mutex);
  return host_text;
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
  set_fmode({});
  set_arm_msg({});
  set_host_batt_status({});
}
