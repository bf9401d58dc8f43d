// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/places/safe_home_msp.hpp"

#include "link/protocol/sede.hpp"

namespace safe_home_msp {

std::vector<uint8_t> request_payload(uint8_t index) { return {index}; }

MSP_SAFEHOME to_record(uint8_t index, const SafeHome& h) {
  MSP_SAFEHOME r;
  r.index = index;
  r.enabled = h.enabled ? 1 : 0;
  r.lat = SafeHome::to_e7(h.lat);
  r.lon = SafeHome::to_e7(h.lon);
  return r;
}

std::vector<uint8_t> set_payload(uint8_t index, const SafeHome& h) {
  return sede::write(to_record(index, h));
}

std::pair<size_t, SafeHome> from_record(const MSP_SAFEHOME& r) {
  return {r.index, SafeHome{r.enabled == 1, SafeHome::from_e7(r.lat), SafeHome::from_e7(r.lon)}};
}

std::optional<std::pair<size_t, SafeHome>> from_payload(std::span<const uint8_t> p) {
  if (p.size() < MSP_SAFEHOME::wire_size) return std::nullopt;
  return from_record(sede::read<MSP_SAFEHOME>(p));
}

}  // namespace safe_home_msp
