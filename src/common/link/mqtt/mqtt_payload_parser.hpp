// SPDX-License-Identifier: GPL-3.0-or-later
// MqttPayloadParser: turns the text messages a craft publishes on an MQTT broker into
// the LTM frames, mission and craft name the rest of the program understands.
//
// A message is a list of key:value items separated by ','. The parser keeps the latest
// value of every field across messages, and each call of parse() returns, in order, what
// that message produced: synthesised LTM frames carrying the latest values of their
// records, the waypoint table once a complete mission has arrived, and the craft's name
// once per arming. It does no I/O and holds no locks; TovoMQTT runs it on its network
// thread and hands the outputs to the main loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "link/protocol/ltm_records.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/msp_enums.hpp"
#include "link/protocol/msp_records.hpp"

// One synthesised LTM frame. `raw` is the frame buffer as the dispatcher receives it
// from a link (32 bytes, 2 for the q frame, zero past the payload); its first `len`
// bytes are the payload.
struct MqttFrame {
  MSPCmds cmd = MSPCmds::INVALID;
  std::vector<uint8_t> raw;
  std::size_t len = 0;
};

// The waypoint table (entry n-1 is waypoint n) and the number of waypoints in it.
struct MqttMission {
  std::vector<MSP_WP> items;
  int count = 0;
};

struct MqttCraftName {
  std::string name;
};

using MqttOutput = std::variant<MqttFrame, MqttMission, MqttCraftName>;

class MqttPayloadParser {
 public:
  static constexpr std::size_t WP_TABLE_SIZE = 255;
  static constexpr std::size_t FRAME_CAPACITY = 32;
  static constexpr std::size_t QFRAME_CAPACITY = 2;
  static constexpr uint8_t WP_LAST_FLAG = 165;

  // How "gla", "glo", "la", "lo" and "bpv" are read. A message containing a '.' anywhere
  // switches a parser to the decimal form for good.
  enum class NumberForm : uint8_t { decimal = 0, integer = 2 };

  MqttPayloadParser();

  // One message; the outputs in the order they must reach the dispatcher.
  std::vector<MqttOutput> parse(std::string_view payload);

  // Zeroes the position, home, attitude, extra, status and navigation records, the
  // waypoint count and valid values and the sent flags. The number form, the home-known
  // mark and the waypoint table stay.
  void init();
  // Everything back to a new parser's state, for a new session.
  void reset();

  // The latest values, for tests and diagnostics.
  NumberForm number_form() const { return form_; }
  bool home_known() const { return home_known_; }
  const LTM_GFRAME& position() const { return gframe_; }
  const LTM_OFRAME& home() const { return oframe_; }
  const LTM_AFRAME& attitude() const { return aframe_; }
  const LTM_XFRAME& extra() const { return xframe_; }
  const LTM_SFRAME& status() const { return sframe_; }
  uint16_t flight_time() const { return flight_time_; }
  uint8_t waypoint_count() const { return wp_count_; }
  uint8_t waypoint_valid() const { return wp_valid_; }
  const std::array<MSP_WP, WP_TABLE_SIZE>& waypoints() const { return wps_; }

  // The flight mode an "ftm" text names in the given form.
  static MSPLTM flight_mode(std::string_view text, NumberForm form);
  // The LTM N frame's GPS mode for a flight mode.
  static uint8_t gps_mode(MSPLTM mode);

 private:
  struct Item {
    std::string_view key;
    std::string_view value;
    bool has_value = false;
  };

  void parse_telemetry(const std::vector<Item>& items, std::vector<MqttOutput>& out);
  void parse_waypoint(const std::vector<Item>& items);
  void derive_home(double hds, double hdr, std::vector<MqttOutput>& out);
  int32_t read_position(const Item& item) const;
  bool gives_coordinate(const Item& item) const;

  static std::vector<Item> split_items(std::string_view payload);
  static void push_frame(std::vector<MqttOutput>& out, MSPCmds cmd,
                         const std::vector<uint8_t>& payload);
  void push_oframe(std::vector<MqttOutput>& out);

  NumberForm form_ = NumberForm::integer;
  std::array<MSP_WP, WP_TABLE_SIZE> wps_{};
  LTM_GFRAME gframe_{};
  LTM_OFRAME oframe_{};
  LTM_AFRAME aframe_{};
  LTM_XFRAME xframe_{};
  LTM_SFRAME sframe_{};
  // gps mode, nav mode, nav action, waypoint number, nav error, flags
  std::array<uint8_t, 6> nframe_{};
  uint16_t flight_time_ = 0;
  uint8_t wp_count_ = 0;
  uint8_t wp_valid_ = 0;
  bool home_known_ = false;
  uint8_t sent_ = 0;  // bit 0 craft name, bit 1 mission; cleared by disarming
};
