// SPDX-License-Identifier: GPL-3.0-or-later
// AnnounceState: the values that spoken sentences are built from. The application owns
// one and shares it with its speech worker: the navigation status panel and the GPS
// panel write it on the main thread, the speech thread reads it when it builds a
// sentence. Numbers are atomic words read without a lock (a sentence may mix two
// successive updates); the three texts are replaced and copied under one mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class AnnounceState {
 public:
  AnnounceState() = default;
  AnnounceState(const AnnounceState&) = delete;
  AnnounceState& operator=(const AnnounceState&) = delete;

  struct NavInfo {
    uint8_t gps_mode = 0;
    uint8_t nav_mode = 0;
    uint8_t action = 0;
    uint8_t wp_number = 0;
    uint8_t nav_error = 0;
    uint16_t target_bearing = 0;
  };

  std::atomic<uint8_t> numsat{0};
  std::atomic<int16_t> hdr{0};
  std::atomic<uint8_t> xfmode{255};  // 255 before the first telemetry frame
  std::atomic<int> mins{0};
  std::atomic<bool> recip{false};
  std::atomic<uint32_t> mah{0};
  std::atomic<float> volts{0.0f};
  std::atomic<uint16_t> cg_range{0};     // metres
  std::atomic<int16_t> cg_direction{0};  // degrees
  std::atomic<uint8_t> cg_update{0};
  std::atomic<int32_t> estalt{0};  // cm
  std::atomic<int16_t> vario{0};   // cm/s
  std::atomic<NavInfo> nav{NavInfo{}};
  std::atomic<bool> have_rth{false};
  std::atomic<uint8_t> nm_pts{255};  // 255 without a mission
  std::atomic<int16_t> gps_elev{0};  // metres

  void set_fmode(std::string text);
  void set_arm_msg(std::string text);
  void set_host_batt_status(std::string text);
  std::string fmode() const;
  std::string arm_msg() const;
  std::string host_batt_status() const;

  // Puts every value back to its start (for a new connection).
  void reset();

 private:
  mutable std::mutex text_mutex_;
  std::string fmode_text_;
  std::string arm_text_;
  std::string host_text_;
};
