// SPDX-License-Identifier: GPL-3.0-or-later
// DevMask: the kinds of device whose comings and goings DevManager signals (bits).
#pragma once

#include "base/enum_table.hpp"

#include <cstdint>

enum class DevMask : std::uint32_t {
  USB = 1,
  BT = 2,
};

template <>
struct EnumTraits<DevMask> {
  static constexpr EnumEntry<DevMask> entries[] = {
      {DevMask::USB, "DEV_MASK_USB", "usb"},
      {DevMask::BT, "DEV_MASK_BT", "bt"},
  };
};

constexpr DevMask operator|(DevMask a, DevMask b) {
  return static_cast<DevMask>(enums::to_underlying(a) | enums::to_underlying(b));
}

// True when `mask` holds every bit of `kind`.
constexpr bool has(DevMask mask, DevMask kind) {
  return (enums::to_underlying(mask) & enums::to_underlying(kind)) == enums::to_underlying(kind);
}
