// SPDX-License-Identifier: GPL-3.0-or-later
// Logger: the session log writer.
//
// A session log holds one compact JSON object per line, each a record of a named type
// stamped with the arrival time of the telemetry message that produced it. The replay
// turns the records back into frames, so the record names, members and their order are
// a file format. Logger is a static class: one log per process, written on the main
// loop. Every writer is a no-op while logging is off, so callers may skip their own test.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "telemetry/vers_info.hpp"
#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"

class Logger {
 public:
  Logger() = delete;

  // The attitude writer takes its three values as distinct types, so a call cannot pass
  // them in the wrong order: Logger::attitude(Logger::Roll{r}, Logger::Pitch{p},
  // Logger::Heading{h}).
  struct Roll {
    double degrees;
  };
  struct Pitch {
    double degrees;
  };
  struct Heading {
    int degrees;
  };

  // ---- lifecycle ----

  // Flushes and closes any open log, then opens "tovo_<local time>.log" in `directory`
  // (created with its parents; the working directory when it is empty, absent or cannot
  // be made). An existing file is never overwritten: a name that is taken gets a "_1",
  // "_2"... suffix. On success logging is on and the "environment" record is written.
  static void start(const std::optional<std::string>& directory);
  // Logging off and the file flushed; the file stays open until the next start.
  static void stop();
  // Reads the wall clock, keeps it as the stamp of the records that follow and returns it
  // (seconds since the epoch, microsecond resolution).
  static double log_time();
  static bool get_is_logging();
  // The duration given with the last "armed" record.
  static int32_t get_duration();
  // The path of the log opened last, empty before the first successful start.
  static std::string current_path();

  // The host description: "\"<PRETTY_NAME>\" on " (when /etc/os-release has one), the
  // node name, " running ", then system name, release and machine. `sysname`, when
  // given, receives the kernel's system name.
  static std::string get_host_info(std::string* sysname = nullptr);
  // The same from another os-release file.
  static std::string host_info_from(const std::string& os_release, std::string* sysname);

  // ---- records ----

  // "init": the controller's identification. `vi` is required; a password in `source`
  // is masked.
  static void fcinfo(const char* mission, const VersInfo* vi, uint32_t capability,
                     uint8_t profile, const char* boxnames, const char* vname,
                     const char* source);
  // "armed"; a negative duration is unknown and left out.
  static void armed(bool armed, int64_t duration, uint64_t flags, uint32_t sensors,
                    bool telem);
  static void radio(const MSP_RADIO& r);
  static void analog(const MSP_ANALOG& a);
  static void attitude(Roll roll, Pitch pitch, Heading heading);
  static void altitude(double estalt, double vario);
  static void status(const MSP_NAV_STATUS& n);
  static void raw_gps(double lat, double lon, double cse, double spd, int16_t alt, uint8_t fix,
                      uint8_t numsat, uint16_t hdop);
  static void comp_gps(int bearing, uint16_t range, uint8_t update);
  static void ltm_sframe(const LTM_SFRAME& s, std::string_view status);
  static void ltm_oframe(const LTM_OFRAME& o);
  static void ltm_xframe(const LTM_XFRAME& x);
  // An MSP satellite-information payload: byte 0 the count, then channel, svid,
  // quality and cno per satellite (the count is cut to what the payload holds).
  static void gpssvinfo(std::span<const uint8_t> payload);
  static void wp_poll(const MSP_WP& w);
  static void mav_heartbeat(const MavMAVLINK_HEARTBEAT& m);
  static void mav_sys_status(const MavMAVLINK_SYS_STATUS& m);
  static void mav_gps_raw_int(const MavMAVLINK_GPS_RAW_INT& m);
  static void mav_attitude(const MavMAVLINK_ATTITUDE& m);
  static void mav_rc_channels(const MavMAVLINK_RC_CHANNELS& m);
  static void mav_gps_global_origin(const MavMAVLINK_GPS_GLOBAL_ORIGIN& m);
  static void mav_vfr_hud(const MavMAVLINK_VFR_HUD& m);
};
