// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/radar/fake_node.hpp"

#include <array>
#include <string_view>

#include "link/protocol/msp_records.hpp"
#include "link/protocol/sede.hpp"

namespace fake_node {

namespace {

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Cycle time 1000 us, no I2C errors, sensor bits 0x83, mode flags 0x00101000, profile 0.
constexpr std::array<uint8_t, 11> kStatus{0xE8, 0x03, 0x00, 0x00, 0x83, 0x00,
                                          0x00, 0x10, 0x10, 0x00, 0x00};
// 11.8 V, 4 mAh used, RSSI 0, no current.
constexpr std::array<uint8_t, 7> kAnalog{0x76, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
// The box ids of a controller with the usual flight modes.
constexpr std::array<uint8_t, 27> kBoxIds{0x00, 0x33, 0x01, 0x02, 0x23, 0x05, 0x06, 0x07, 0x20,
                                          0x08, 0x03, 0x21, 0x0C, 0x24, 0x25, 0x15, 0x0D, 0x13,
                                          0x1A, 0x26, 0x1B, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C};

std::vector<uint8_t> raw_gps(const geo::Position& pos) {
  MSP_RAW_GPS gps;
  gps.fix = 2;
  gps.numsat = 42;
  gps.lat = static_cast<int32_t>(pos.lat * 1e7);
  gps.lon = static_cast<int32_t>(pos.lon * 1e7);
  gps.hdop = 99;
  return sede::write(gps);
}

}  // namespace

std::optional<std::vector<uint8_t>> reply(MSPCmds cmd, const Place& place) {
  switch (cmd) {
    case MSPCmds::FC_VARIANT: return bytes(place.gcs_known ? "INAV" : "GCS");
    case MSPCmds::FC_VERSION: return std::vector<uint8_t>{6, 6, 6};
    case MSPCmds::NAME: return bytes("TOVO Fake Node");
    case MSPCmds::STATUS: return std::vector<uint8_t>(kStatus.begin(), kStatus.end());
    case MSPCmds::RAW_GPS: return raw_gps(place.pos);
    case MSPCmds::ANALOG: return std::vector<uint8_t>(kAnalog.begin(), kAnalog.end());
    case MSPCmds::BOXIDS: return std::vector<uint8_t>(kBoxIds.begin(), kBoxIds.end());
    default: return std::nullopt;
  }
}

}  // namespace fake_node
