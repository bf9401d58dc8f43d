// SPDX-License-Identifier: GPL-3.0-or-later
// LtmFrames: the LTM telemetry frames, from a controller that is not polled, from a replay
// or synthesised by the MQTT source.
//
// A attitude, G position and satellites, O the controller's home, S arming, failsafe,
// flight mode, battery and a current estimated from the consumed capacity, X the GPS
// quality and hardware state; the replay frames a (current), q (duration) and r (sticks).
// (N goes to the navigation-status reply, x to the replay clean-up.) Each frame has a fixed
// length: a shorter one is logged and ignored, so nothing is read from bytes that never came.
//
// What the frames remember beyond AppState (the satellites last told, the S frames without
// the armed bit, the heading anomaly's start) belongs to the connection: reset() clears it
// together with the flight-mode, failsafe and vertical-speed memories. Main loop only.
#pragma once

#include <cstdint>

#include "core/connection/dispatcher.hpp"
#include "link/protocol/ltm_records.hpp"

class TovoCore;

class LtmFrames {
 public:
  explicit LtmFrames(TovoCore& core) : core_(core) {}

  void install(Dispatcher& dispatcher);
  // Forgets what the last connection's frames left.
  void reset();

  void a_frame(const LTM_AFRAME& a);
  void g_frame(const LTM_GFRAME& g);
  void o_frame(const LTM_OFRAME& o);
  void s_frame(const LTM_SFRAME& s);
  void x_frame(const LTM_XFRAME& x);
  // The replay frames: current (0.01 A), duration (s), the four sticks.
  void replay_current(uint16_t centi_amps);
  void replay_duration(uint16_t seconds);
  void sticks(int16_t a, int16_t e, int16_t r, int16_t t);

  // The current from the consumed capacity (mAh) of an S frame, at the current tick.
  void estimate_current(uint16_t mah);
  // The magnetometer check: the craft's heading against the GPS course.
  void check_heading(uint8_t speed);

  int heading_anomaly_start() const { return anomaly_start_; }

 private:
  TovoCore& core_;
  uint8_t sats_told_ = 0;
  uint8_t disarm_count_ = 0;
  int anomaly_start_ = -1;  // flight duration when the anomaly began; -1 none
  uint32_t replay_duration_ = 0;
};
