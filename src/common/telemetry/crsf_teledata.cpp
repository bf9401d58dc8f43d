// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/crsf_teledata.hpp"

#include "base/check.hpp"

namespace crsf {

// Joins three bytes, most significant first: 01 02 03 gives 0x010203, or 66051. A null value skips
// the field.
const uint8_t* deserialise_be_u24(const uint8_t* p, uint32_t* value) {
  TOVO_RETURN_VAL_IF_FAIL(p != nullptr, p);
  if (value) *value = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
  return p + 3;
}

}  // namespace crsf
