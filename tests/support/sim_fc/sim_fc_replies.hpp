// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated flight controller's answer to one MSP request, decided from its Profile
// and State without a thread or a line: the payload of the reply (or an error reply, or
// silence for a frame it does not understand) and the request's effect on the state
// (SET_WP stores a point, COMMON_SET_SETTING a value, REBOOT restarts the controller).
//
// Payload layouts follow the MSP protocol as the firmware families send it.
#pragma once

#include <cstdint>
#include <span>

#include "sim_fc_profile.hpp"

namespace testsupport::simfc {

enum class MspVersion { v1, v2, v2_in_v1 };

struct Answer {
  enum class Kind { reply, error, none };
  Kind kind = Kind::none;
  Bytes payload;
  bool hang_up_after = false;  // REBOOT: the line drops once the reply is out

  static Answer reply(Bytes p) { return {Kind::reply, std::move(p), false}; }
  static Answer error() { return {Kind::error, {}, false}; }
  static Answer none() { return {}; }
};

// Answers `cmd` with `payload` as the controller described by `p` would, changing its
// state where the request writes something.
Answer answer(Profile& p, MspVersion version, uint16_t cmd, std::span<const uint8_t> payload);

}  // namespace testsupport::simfc
