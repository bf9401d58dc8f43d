// SPDX-License-Identifier: GPL-3.0-or-later
// Logger: the session log writer.
//
// A session log holds one compact JSON object per line, each a record of a named type
// stamped with the arrival time of the telemetry message that produced it. The replay
// turns the records back into frames, so the record names, members and their order are
// a file format, described once in the record catalogue (session_log_schema.hpp) that
// every writer walks. The application owns one Logger and hands it to the parts that log;
// it is used on the main loop only. Every writer is a no-op while logging is off, so
// callers may skip their own test. The file is closed by the next start or when the
// Logger goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"
#include "telemetry/vers_info.hpp"

class Logger {
 public:
  Logger();
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // The attitude writer takes its three values as distinct types, so a call cannot pass
  // them in the wrong order: log.attitude(Logger::Roll{r}, Logger::Pitch{p},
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
  void start(const std::optional<std::string>& directory);
  // Logging off and the file flushed; the file stays open until the next start.
  void stop();
  // Reads the wall clock, keeps it as the stamp of the records that follow and returns it
  // (seconds since the epoch, microsecond resolution).
  double log_time();
  // Keeps `utime` (seconds since the epoch) as the stamp of the records that follow, for a
  // log written from recorded telemetry rather than as it arrives.
  void set_time(double utime);
  bool get_is_logging() const;
  // The duration given with the last "armed" record.
  int32_t get_duration() const;
  // The path of the log opened last, empty before the first successful start.
  std::string current_path() const;

  // The host description: "\"<PRETTY_NAME>\" on " (when /etc/os-release has one), the
  // node name, " running ", then system name, release and machine. `sysname`, when
  // given, receives the kernel's system name. Static: it reads no log state, and the
  // start-up report uses it too.
  static std::string get_host_info(std::string* sysname = nullptr);
  // The same from another os-release file.
  static std::string host_info_from(const std::string& os_release, std::string* sysname);

  // ---- records ----

  // "init": the controller's identification. `vi` is required; a password in `source`
  // is masked.
  void fcinfo(const char* mission, const VersInfo* vi, uint32_t capability, uint8_t profile,
              const char* boxnames, const char* vname, const char* source);
  // "armed"; a negative duration is unknown and left out.
  void armed(bool armed, int64_t duration, uint64_t flags, uint32_t sensors, bool telem);
  void radio(const MSP_RADIO& r);
  void analog(const MSP_ANALOG& a);
  // The same with the voltage `volts` (0.1 V) in place of `a.vbat`, which tops out at 25.5 V.
  void analog(const MSP_ANALOG& a, uint16_t volts);
  void attitude(Roll roll, Pitch pitch, Heading heading);
  void altitude(double estalt, double vario);
  void status(const MSP_NAV_STATUS& n);
  void raw_gps(double lat, double lon, double cse, double spd, int16_t alt, uint8_t fix,
               uint8_t numsat, uint16_t hdop);
  void comp_gps(int bearing, uint16_t range, uint8_t update);
  void ltm_sframe(const LTM_SFRAME& s, std::string_view status);
  void ltm_oframe(const LTM_OFRAME& o);
  void ltm_xframe(const LTM_XFRAME& x);
  // An MSP satellite-information payload: byte 0 the count, then channel, svid,
  // quality and cno per satellite (the count is cut to what the payload holds).
  void gpssvinfo(std::span<const uint8_t> payload);
  void wp_poll(const MSP_WP& w);
  void mav_heartbeat(const MavMAVLINK_HEARTBEAT& m);
  void mav_sys_status(const MavMAVLINK_SYS_STATUS& m);
  void mav_gps_raw_int(const MavMAVLINK_GPS_RAW_INT& m);
  void mav_attitude(const MavMAVLINK_ATTITUDE& m);
  void mav_rc_channels(const MavMAVLINK_RC_CHANNELS& m);
  void mav_gps_global_origin(const MavMAVLINK_GPS_GLOBAL_ORIGIN& m);
  void mav_vfr_hud(const MavMAVLINK_VFR_HUD& m);

 private:
  struct State;
  std::unique_ptr<State> s_;
};
