// SPDX-License-Identifier: GPL-3.0-or-later
// NavStatus: the navigation status panel, the battery box and the spoken announcements.
//
// Every telemetry handler hands the panel what it decoded (attitude, altitude, home range,
// navigation state, current, voltage, satellites); the panel shows it and queues the
// announcements its speech settings allow. "visible" says whether the panel's dock item is
// shown, so a hidden panel keeps the values without drawing them. The panel is written
// only: what the core reads back (the last navigation status, altitude, home range) it keeps
// itself, and the announcement values live in AnnounceState.
//
// Signals the core handles: none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/enum_table.hpp"
#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"
#include "telemetry/telem_records.hpp"

// What the periodic announcement speaks of (bits).
enum class NavStatusSPK : uint8_t {
  Volts = 1,
  GPS = 2,
  BARO = 4,
  ELEV = 8,
};

// Which announcements are on (bits of the audio status; Test is no bit).
enum class NavStatusSAY_WHAT : uint8_t {
  Test = 0,
  Arm = 1,
  Nav = 2,
};

template <>
struct EnumTraits<NavStatusSPK> {
  using E = NavStatusSPK;
  static constexpr EnumEntry<E> entries[] = {
      {E::Volts, "NAV_STATUS_SPK_Volts", "volts"},
      {E::GPS, "NAV_STATUS_SPK_GPS", "gps"},
      {E::BARO, "NAV_STATUS_SPK_BARO", "baro"},
      {E::ELEV, "NAV_STATUS_SPK_ELEV", "elev"},
  };
};

template <>
struct EnumTraits<NavStatusSAY_WHAT> {
  using E = NavStatusSAY_WHAT;
  static constexpr EnumEntry<E> entries[] = {
      {E::Test, "NAV_STATUS_SAY_WHAT_Test", "test"},
      {E::Arm, "NAV_STATUS_SAY_WHAT_Arm", "arm"},
      {E::Nav, "NAV_STATUS_SAY_WHAT_Nav", "nav"},
  };
};

class NavStatus {
 public:
  virtual ~NavStatus() = default;

  // Urgent announcements that the home moved or lies off the take-off point.
  virtual void alert_home_moved() = 0;
  virtual void alert_home_offset() = 0;
  // Hides the current display (no current sensor).
  virtual void amp_hide(bool hide) = 0;
  // Queues the periodic announcement of the NavStatusSPK bits.
  virtual void announce(uint8_t spk) = 0;
  // Forgets and blanks everything shown (voltage "n/a").
  virtual void annul() = 0;
  // Speaks the text of what blocks arming.
  virtual void arm_status(std::string_view text) = 0;
  // Queues the audio test phrase.
  virtual void audio_test() = 0;
  // Range and bearing to home are valid for announcements from now on.
  virtual void cg_on() = 0;
  // Range and bearing to home.
  virtual void comp_gps(const MSP_COMP_GPS& cg, bool visible) = 0;
  // Current and consumed capacity; unit of the capacity: 1 %, 2 mAh, 3 mWh.
  virtual void current(const CurrData& curr, int unit) = 0;
  // Shows and announces the GPS-critical state.
  virtual void gps_crit() = 0;
  // Keeps the host battery text and queues its announcement.
  virtual void host_power(std::string_view text) = 0;
  // Shows and announces a hardware failure (1) or its end (0).
  virtual void hw_failure(uint8_t failed) = 0;
  // Stops speech: the queue emptied, the speech thread joined.
  virtual void logspeak_close() = 0;
  // Starts the speech back end (or the external program) on first use and (re)starts the
  // speech thread; dot_decimal speaks numbers with a '.' whatever the locale.
  virtual void logspeak_init(std::optional<std::string_view> voice, bool dot_decimal,
                             std::optional<std::string_view> command) = 0;
  // Forgets the last mode, voltage and range and the remembered state texts.
  virtual void reset() = 0;
  // Forgets the remembered navigation-state, waypoint, arming and flight-mode texts.
  virtual void reset_states() = 0;
  // No mission known: no point count, no RTH at its end.
  virtual void reset_mission() = 0;
  // Keeps the satellite count and queues its announcement.
  virtual void sats(uint8_t count, bool urgent) = 0;
  virtual void set_altitude(const MSP_ALTITUDE& alt, bool visible) = 0;
  virtual void set_attitude(const MSP_ATTITUDE& att, bool visible) = 0;
  // The NavStatusSAY_WHAT bits that gate announcements.
  virtual void set_audio_status(uint8_t say_what) = 0;
  virtual void set_mav_altitude(const MavMAVLINK_VFR_HUD& hud, bool visible) = 0;
  virtual void set_mav_attitude(const MavMAVLINK_ATTITUDE& att, bool visible) = 0;
  virtual void set_replay_mode(bool replaying) = 0;
  // The heading (degrees) SmartPort reports.
  virtual void sport_hdr(int16_t heading) = 0;
  // The navigation state and its announcements.
  virtual void update(const MSP_NAV_STATUS& ns, bool visible, bool from_ltm) = 0;
  // Queues the spoken armed time.
  virtual void update_duration(int minutes) = 0;
  virtual void update_fmode(std::string_view fmode) = 0;
  virtual void update_ltm_a(const LTM_AFRAME& a, bool visible) = 0;
  // Arming, failsafe and flight mode of an S frame, announced when they change.
  virtual void update_ltm_s(const LTM_SFRAME& s, bool visible, bool from_sport) = 0;
  // The voltage text, current and capacity; `level` (-1: none) picks the battery style.
  virtual void volt_update(std::string_view text, int level, bool visible, double volts) = 0;
  // The number of points of the controller's mission as the panel knows it (0 or 255:
  // unknown), and whether the edited mission ends in RTH.
  virtual void set_nm_pts(uint8_t count) = 0;
  virtual void set_have_rth(bool have_rth) = 0;
};

class NullNavStatus : public NavStatus {
 public:
  void alert_home_moved() override {}
  void alert_home_offset() override {}
  void amp_hide(bool) override {}
  void announce(uint8_t) override {}
  void annul() override {}
  void arm_status(std::string_view) override {}
  void audio_test() override {}
  void cg_on() override {}
  void comp_gps(const MSP_COMP_GPS&, bool) override {}
  void current(const CurrData&, int) override {}
  void gps_crit() override {}
  void host_power(std::string_view) override {}
  void hw_failure(uint8_t) override {}
  void logspeak_close() override {}
  void logspeak_init(std::optional<std::string_view>, bool,
                     std::optional<std::string_view>) override {}
  void reset() override {}
  void reset_states() override {}
  void reset_mission() override {}
  void sats(uint8_t, bool) override {}
  void set_altitude(const MSP_ALTITUDE&, bool) override {}
  void set_attitude(const MSP_ATTITUDE&, bool) override {}
  void set_audio_status(uint8_t) override {}
  void set_mav_altitude(const MavMAVLINK_VFR_HUD&, bool) override {}
  void set_mav_attitude(const MavMAVLINK_ATTITUDE&, bool) override {}
  void set_replay_mode(bool) override {}
  void sport_hdr(int16_t) override {}
  void update(const MSP_NAV_STATUS&, bool, bool) override {}
  void update_duration(int) override {}
  void update_fmode(std::string_view) override {}
  void update_ltm_a(const LTM_AFRAME&, bool) override {}
  void update_ltm_s(const LTM_SFRAME&, bool, bool) override {}
  void volt_update(std::string_view, int, bool, double) override {}
  void set_nm_pts(uint8_t) override {}
  void set_have_rth(bool) override {}
};
