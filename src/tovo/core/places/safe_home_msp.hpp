// SPDX-License-Identifier: GPL-3.0-or-later
// safe_home_msp: safe homes in the flight controller's messages. MSP_SAFEHOME asks for one
// entry by its index (one byte) and is answered with an MSP_SAFEHOME record;
// MSP_SET_SAFEHOME sends one record (the controller acknowledges with no payload).
#pragma once

#include "core/places/safe_home.hpp"
#include "link/protocol/msp_records.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace safe_home_msp {

// The MSP_SAFEHOME request for one entry.
std::vector<uint8_t> request_payload(uint8_t index);
// The record of an entry, and its MSP_SET_SAFEHOME payload (10 bytes).
MSP_SAFEHOME to_record(uint8_t index, const SafeHome& h);
std::vector<uint8_t> set_payload(uint8_t index, const SafeHome& h);
// The index and entry of an answer: enabled when the flag is exactly 1. Nothing for a
// payload shorter than a record.
std::pair<size_t, SafeHome> from_record(const MSP_SAFEHOME& r);
std::optional<std::pair<size_t, SafeHome>> from_payload(std::span<const uint8_t> p);

}  // namespace safe_home_msp
