// SPDX-License-Identifier: GPL-3.0-or-later
// GPSInfo: the GPS state of the process and the GPS readout's texts.
//
// Every GPS report (MSP RAW_GPS, the LTM G frame, MAVLink GPS_RAW_INT, the SmartPort
// values) goes through one of the update rules here: it stores position, speed, course,
// satellites, fix and (by source) elevation and HDOP, derives the distance moved since the
// last usable fix, gives GPSInfoView the six label texts and, while logging, writes the
// raw GPS record. The values are process-wide, read through the static getters; the
// speech thread reads the elevation, so that one is atomic. The last course position is
// the object's. Main loop only, apart from the elevation.
//
// A fix 128 km or more from the last course position is taken as a jump and not measured.
// A second jump in a row that lies within that distance of the first is a real move (a
// receiver that was wrong before, or a craft carried far while off): the course position
// is re-seated there, so course and odometer do not stay frozen for the session.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "base/geo.hpp"
#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"
#include "link/protocol/sport_dev_values.hpp"

class Logger;
class Neighbours;

class GPSInfo {
 public:
  // Fixes this far apart (metres) or more are jumps.
  static constexpr double JUMP_M = 128000.0;

  GPSInfo(Neighbours& neighbours, Logger& logger);

  // The ground speed (m/s) below which the course is not derived and no distance counted.
  void set_minspeed(double mps) { minspeed_ = mps; }
  double minspeed() const { return minspeed_; }

  // The update rules. Each returns the fix type and sets `moved` to the metres moved since
  // the last course position (0 when none is counted). `visible`: the readout is shown.
  uint8_t update(const MSP_RAW_GPS& r, bool dms, bool visible, double& moved);
  uint8_t update_ltm(const LTM_GFRAME& g, bool dms, bool visible, int hdop, double& moved);
  uint8_t update_mav_gps(const MavMAVLINK_GPS_RAW_INT& m, bool dms, bool visible, double& moved);
  uint8_t update_sport(const SportDevValues& v, bool dms, bool visible, double& moved);

  static void set_hdop(double hdop) { hdop_ = hdop; }
  // Back to no GPS: labels to their placeholders, every value and the course position 0,
  // HDOP -1.
  void annul();

  static double get_lat() { return lat_; }
  static double get_lon() { return lon_; }
  static double get_cse() { return cse_; }
  static double get_spd() { return spd_; }
  static int get_nsat() { return nsat_; }
  static int16_t get_elev() { return elev_.load(std::memory_order_relaxed); }
  static uint8_t get_fix() { return fix_; }
  static double get_hdop() { return hdop_; }

  // The course position the next distance is measured from.
  geo::Position course_pos() const { return last_; }

 private:
  // Distance moved and course from the course position to the stored position.
  struct Delta {
    double distance = 0.0;
    double course = 0.0;
  };
  Delta calc_cse_dist_delta();
  // The labels: MSP's forms, or those of the other sources with their fix word.
  void show(bool msp, const std::string& fix_word, double alt_m, bool dms);

  Neighbours& neighbours_;
  Logger& logger_;
  double minspeed_ = 0.0;
  geo::Position last_;
  std::optional<geo::Position> jump_;  // the previous fix, when it was rejected as a jump

  static inline double lat_ = 0.0, lon_ = 0.0, cse_ = 0.0, spd_ = 0.0;
  static inline int nsat_ = 0;
  static inline uint8_t fix_ = 0;
  static inline double hdop_ = -1.0;
  static inline std::atomic<int16_t> elev_{0};
};
