// SPDX-License-Identifier: GPL-3.0-or-later
// A telemetry stream of the simulated flight controller: what it sends unasked and how
// often. LTM and MAVLink streams send their whole set of frames `rate_hz` times a
// second, built from the state at that moment; a radio stream sends the MSP RADIO
// reply a radio modem slips into the line; a capture stream sends the frames of a
// recorded file one after another, `rate_hz` frames a second, and starts again at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::simfc {

struct Stream {
  enum class Kind { ltm, mavlink, msp_radio, capture };
  Kind kind = Kind::ltm;
  double rate_hz = 10;
  std::string ltm_frames = "AGSONX";  // ltm: the letters of one round, in order
  int mavlink_version = 2;            // mavlink: 1 or 2
  std::vector<uint32_t> mavlink_ids;  // mavlink: the messages of one round (empty: default)
  uint8_t sysid = 1, compid = 1;      // mavlink header
  std::string capture_path;           // capture: a file of whole frames

  static Stream ltm(double hz, std::string frames = "AGSONX") {
    Stream s;
    s.kind = Kind::ltm;
    s.rate_hz = hz;
    s.ltm_frames = std::move(frames);
    return s;
  }
  static Stream mavlink(double hz, int version = 2, std::vector<uint32_t> ids = {}) {
    Stream s;
    s.kind = Kind::mavlink;
    s.rate_hz = hz;
    s.mavlink_version = version;
    s.mavlink_ids = std::move(ids);
    return s;
  }
  static Stream radio(double hz) {
    Stream s;
    s.kind = Kind::msp_radio;
    s.rate_hz = hz;
    return s;
  }
  static Stream capture(std::string path, double frames_per_second) {
    Stream s;
    s.kind = Kind::capture;
    s.rate_hz = frames_per_second;
    s.capture_path = std::move(path);
    return s;
  }
};

}  // namespace testsupport::simfc
