// SPDX-License-Identifier: GPL-3.0-or-later
// Compile-time checks that each record's field list matches its payload length.
#include "link/protocol/msp_records.hpp"

#include "link/protocol/msp_enums.hpp"

namespace {

// Stops the build when a record's field list, its wire_size and, where one is compared, its MSize
// value disagree; nothing here runs. fits covers the first pair and the msize comparisons the
// second. A struct member left out of both fields and wire_size goes unnoticed, because only
// listed fields are counted.
template <class R>
constexpr bool fits() {
  return sede::field_bytes<R>() == R::wire_size;
}

constexpr size_t msize(MSize m) { return static_cast<size_t>(m); }

}  // namespace

static_assert(fits<MSP_IDENT>() && MSP_IDENT::wire_size == msize(MSize::MSP_IDENT));
static_assert(fits<MSP_STATUS>() && MSP_STATUS::wire_size == msize(MSize::MSP_STATUS));
static_assert(fits<MSP_MISC>() && MSP_MISC::wire_size == msize(MSize::MSP_MISC));
static_assert(fits<MSP_ALTITUDE>() && MSP_ALTITUDE::wire_size == msize(MSize::MSP_ALTITUDE));
// Checks the full form, 1+1+4+4+2+2+2+2 = 18 bytes; short_size takes no part.
static_assert(fits<MSP_RAW_GPS>() && MSP_RAW_GPS::wire_size == msize(MSize::MSP_RAW_GPS));
static_assert(fits<MSP_ATTITUDE>() && MSP_ATTITUDE::wire_size == msize(MSize::MSP_ATTITUDE));
static_assert(fits<MSP_WP>() && MSP_WP::wire_size == msize(MSize::MSP_WP));
static_assert(fits<MSP_NAV_STATUS>() && MSP_NAV_STATUS::wire_size == msize(MSize::MSP_NAV_STATUS));
static_assert(fits<MSP_NAV_CONFIG>() && MSP_NAV_CONFIG::wire_size == msize(MSize::MSP_NAV_CONFIG));
static_assert(fits<MSP_RC_TUNING>() && MSP_RC_TUNING::wire_size == msize(MSize::MSP_RC_TUNING));
static_assert(fits<MSP_RADIO>() && MSP_RADIO::wire_size == msize(MSize::MSP_RADIO));
static_assert(fits<MSP_COMP_GPS>() && MSP_COMP_GPS::wire_size == msize(MSize::MSP_COMP_GPS));
static_assert(fits<MSP_ANALOG>() && MSP_ANALOG::wire_size == msize(MSize::MSP_ANALOG));
// Compared only with its own wire_size, 1+2+2+2+2+1+1+2 = 13, so changing the fields and wire_size
// together still compiles.
static_assert(fits<MSP_NAV_POSHOLD>());
static_assert(fits<MSP_FW_CONFIG>());
static_assert(fits<CF_MODE_RANGES>());
static_assert(fits<MSP_WP_GETINFO>());
static_assert(fits<MSP_GPSSTATISTICS>() &&
              MSP_GPSSTATISTICS::wire_size == msize(MSize::MSP_GPSSTATISTICS));
static_assert(fits<MSP_SAFEHOME>());
