// SPDX-License-Identifier: GPL-3.0-or-later
// AnnounceState: the process-wide values that spoken sentences are built from. The
// navigation status panel and the GPS panel write them on the main thread; the speech
// thread reads them when it builds a sentence. Numbers are atomic words read without a
// lock (a sentence may mix two successive updates); the three texts are replaced and
// copied under one mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class AnnounceState {
 public:
  AnnounceState() = delete;

  struct NavInfo {
    uint8_t gps_mode = 0;
    uint8_t nav_mode = 0;
    uint8_t action = 0;
    uint8_t wp_number = 0;
    uint8_t nav_error = 0;
    uint16_t target_bearing = 0;
  };

  static std::atomic<uint8_t> numsat;
  static std::atomic<int16_t> hdr;
  static std::atomic<uint8_t> xfmode;  // 255 before the first telemetry frame
  static std::atomic<int> mins;
  static std::atomic<bool> recip;
  static std::atomic<uint32_t> mah;
  static std::atomic<float> volts;
  static std::atomic<uint16_t> cg_range;     // metres
  static std::atomic<int16_t> cg_direction;  // degrees
  static std::atomic<uint8_t> cg_update;
  static std::atomic<int32_t> estalt;  // cm
  static std::atomic<int16_t> vario;   // cm/s
  static std::atomic<NavInfo> nav;
  static std::atomic<bool> have_rth;
  static std::atomic<uint8_t> nm_pts;    // 255 without a mission
  static std::atomic<int16_t> gps_elev;  // metres

  static void set_fmode(std::string text);
  static void set_arm_msg(std::string text);
  static void set_host_batt_status(std::string text);
  static std::string fmode();
  static std::string arm_msg();
  static std::string host_batt_status();

  // Puts every value back to its start (for a new process state, and tests).
  static void reset();
};
