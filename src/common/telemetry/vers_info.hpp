// SPDX-License-Identifier: GPL-3.0-or-later
// VersInfo: the flight controller's identity, gathered from the MSP identification
// replies and the model map. Each text may be absent (std::nullopt) until its reply came.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct VersInfo {
  uint8_t mrtype = 0;                 // vehicle (model) type from MSP_IDENT or the model map
  uint8_t mvers = 0;                  // MultiWii version byte from MSP_IDENT
  uint32_t fc_family = 0;             // firmware family code; 3 once the firmware names its variant
  std::optional<std::string> fc_var;  // firmware variant identifier (4 letters)
  std::optional<std::string> board;   // board identifier (4 letters)
  std::optional<std::string> board_name;  // the board's long name, "mysteryFC" when unknown
  std::optional<std::string> fc_git;      // firmware source revision
  uint16_t fc_api = 0;                    // MSP API version, major << 8 | minor
  uint32_t fc_vers = 0;                   // firmware version, major << 16 | minor << 8 | patch

  std::unique_ptr<VersInfo> dup() const { return std::make_unique<VersInfo>(*this); }
  // Releases the four texts of a record held by value; harmless twice.
  void destroy();
};
