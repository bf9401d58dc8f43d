// SPDX-License-Identifier: GPL-3.0-or-later
// ReceiverTelemetry: flying on what a radio receiver passes on, without MSP.
//
// The main link's "crsf-event", "sport-event" and "flysky-event" come here. Each handler
// turns its protocol into the flight state, the GPS state, the battery and the panels, as
// an INAV controller's MSP or LTM telemetry would: position and satellites, altitude and
// climb, attitude, voltage and current, link quality, flight mode, arming and failsafe. The
// CRSF values accumulate in the one CRSFTeledata of the program (this object's); the
// SmartPort values in the link's own SportDevValues; FlySky frames go through the
// process-wide FlySky decoder.
//
// Receiver telemetry says nothing of the firmware that made it, and some fields mean
// different things to different senders. Current INAV (7 and later) is taken unless the
// link identified another controller, or an older INAV, over MSP: then the older readings
// are used (see Reading). Main loop only.
#pragma once

#include <cstdint>
#include <span>

#include "link/protocol/flysky_telem.hpp"
#include "link/protocol/msp_records.hpp"
#include "link/protocol/sport_dev_values.hpp"
#include "telemetry/crsf_teledata.hpp"

class TovoCore;

class ReceiverTelemetry {
 public:
  // How the fields whose meaning changed are read.
  enum class Reading {
    INAV7,   // INAV 7 and later, and any sender the link did not identify
    LEGACY,  // an identified controller that is not INAV, or INAV before 7
  };

  // The CRSF payload each frame type needs (bytes after the type).
  static constexpr size_t CRSF_GPS_LEN = 15, CRSF_VARIO_LEN = 2, CRSF_BATTERY_LEN = 8,
                          CRSF_LINK_LEN = 3, CRSF_ATTITUDE_LEN = 6, CRSF_DEVICE_LEN = 2;
  // The receiver's arm-warning word while a failsafe is asserted, and while the controller
  // is not ready to arm (SmartPort).
  static constexpr uint32_t WARN_FAILSAFE = 0x80, WARN_NOT_READY = 0x40000000;

  explicit ReceiverTelemetry(TovoCore& core) : core_(core) {}

  // One CRSF frame, address byte to checksum.
  void process_crsf(std::span<const uint8_t> frame);
  // One SmartPort datum of the main link.
  void process_sport(unsigned id, uint32_t value);
  // One FlySky telemetry frame.
  void process_flysky(std::span<const uint8_t> frame);
  // The CRSF battery and link values as one analog report.
  void crsf_analog();

  Reading reading() const;
  const CRSFTeledata& crsf_teledata() const { return crsf_; }

 private:
  // The protocols' names in the flight-mode steps.
  struct Source {
    const char* log;     // "New %s Mode ..."
    const char* arming;  // armed_processing's source
    const char* pos;     // process_pos_states' source after a flight-mode message
    bool crsf;
    bool flysky;
  };
  static const Source kCrsf, kSport, kFlysky;

  // After every flight-mode message: arming, the mode's position state, its label and
  // the D-Bus state, then the pending position states.
  void mode_steps(const Source& src, uint8_t mode, uint64_t bits);
  // The mode-flags word armed_processing is given for this mode.
  uint64_t mode_bits(uint8_t mode) const;
  void failsafe_on();
  void failsafe_off();
  // A non-zero receiver arm-warning word is cleared and its widget hidden.
  void clear_arm_warning();
  // The first message of a receiver protocol on this link: the version label, TELEM and
  // the no-poll flag.
  void first_message(const char* label);
  // The position's distance to home goes to NavStatus while home is within 256 NM; the
  // range in metres.
  uint32_t send_home_distance(double lat, double lon);

  void crsf_gps(std::span<const uint8_t> p);
  void crsf_battery(std::span<const uint8_t> p);
  void crsf_link(std::span<const uint8_t> p);
  void crsf_attitude(std::span<const uint8_t> p);
  void crsf_mode(std::span<const uint8_t> p);

  void sport_attitude(SportDevValues& v);
  void sport_coordinate(SportDevValues& v, uint32_t value);
  void sport_gps_state(SportDevValues& v, uint32_t value);
  void sport_flight_mode(SportDevValues& v, uint32_t value);
  void sport_analog(const SportDevValues& v);

  void flysky_gps(const FLYSKYTelem& t);
  void flysky_status(const FLYSKYTelem& t);

  TovoCore& core_;
  CRSFTeledata crsf_;
  unsigned sport_disarms_ = 0;  // SmartPort flight modes in a row without the armed bit
};
