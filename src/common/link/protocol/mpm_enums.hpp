// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a multi-protocol radio module's telemetry (MPM): the assembler's states,
// the frame types and the length each accepted type must announce.
//
// An MPM telemetry frame is 'M' 'P', a type byte, a length byte and that many data
// bytes. Types 2 (SmartPort data) and 6 (FlySky AFHDS2A telemetry) are kept; the others
// are skipped over.
#pragma once

#include <array>
#include <cstdint>

#include "base/enum_table.hpp"

enum class MPMState : uint8_t {
  L_TYPE = 0,
  L_LEN = 1,
  L_DATA = 2,
  L_SKIP = 3,
  L_M = 4,
  L_P = 5,
};

enum class MPMMtype : uint8_t {
  MPM_NONE = 0,
  MPM_STATUS = 1,
  MPM_FRSKY = 2,
  MPM_FRHUB = 3,
  MPM_DSM_T = 4,
  MPM_DSM_B = 5,
  MPM_FLYSKYAA = 6,
  MPM_UNUSED1 = 7,
  MPM_ISYNC = 8,
  MPM_UNUSED2 = 9,
  MPM_HITEC = 10,
  MPM_SPEKSCAN = 11,
  MPM_FLYSKYAC = 12,
  MPM_CHANFWD = 13,
  MPM_HOTT = 14,
  MPM_MLINK = 15,
  MPM_CONFIG = 16,
  MPM_PLIST = 17,
  MPM_MAXTYPE = 18,
};

template <>
struct EnumTraits<MPMMtype> {
  using E = MPMMtype;
  static constexpr EnumEntry<E> entries[] = {
      {E::MPM_NONE, "MPM_MTYPE_MPM_NONE", "mpm-none"},
      {E::MPM_STATUS, "MPM_MTYPE_MPM_STATUS", "mpm-status"},
      {E::MPM_FRSKY, "MPM_MTYPE_MPM_FRSKY", "mpm-frsky"},
      {E::MPM_FRHUB, "MPM_MTYPE_MPM_FRHUB", "mpm-frhub"},
      {E::MPM_DSM_T, "MPM_MTYPE_MPM_DSM_T", "mpm-dsm-t"},
      {E::MPM_DSM_B, "MPM_MTYPE_MPM_DSM_B", "mpm-dsm-b"},
      {E::MPM_FLYSKYAA, "MPM_MTYPE_MPM_FLYSKYAA", "mpm-flyskyaa"},
      {E::MPM_UNUSED1, "MPM_MTYPE_MPM_UNUSED1", "mpm-unused1"},
      {E::MPM_ISYNC, "MPM_MTYPE_MPM_ISYNC", "mpm-isync"},
      {E::MPM_UNUSED2, "MPM_MTYPE_MPM_UNUSED2", "mpm-unused2"},
      {E::MPM_HITEC, "MPM_MTYPE_MPM_HITEC", "mpm-hitec"},
      {E::MPM_SPEKSCAN, "MPM_MTYPE_MPM_SPEKSCAN", "mpm-spekscan"},
      {E::MPM_FLYSKYAC, "MPM_MTYPE_MPM_FLYSKYAC", "mpm-flyskyac"},
      {E::MPM_CHANFWD, "MPM_MTYPE_MPM_CHANFWD", "mpm-chanfwd"},
      {E::MPM_HOTT, "MPM_MTYPE_MPM_HOTT", "mpm-hott"},
      {E::MPM_MLINK, "MPM_MTYPE_MPM_MLINK", "mpm-mlink"},
      {E::MPM_CONFIG, "MPM_MTYPE_MPM_CONFIG", "mpm-config"},
      {E::MPM_PLIST, "MPM_MTYPE_MPM_PLIST", "mpm-plist"},
      {E::MPM_MAXTYPE, "MPM_MTYPE_MPM_MAXTYPE", "mpm-maxtype"},
  };
};

namespace mpm {

// The data length each type must announce, by type 0..17; 0: the type is not accepted.
inline constexpr std::array<uint8_t, 18> tlens = {0, 24, 9, 9,  16, 16, 29, 0,  4,
                                                  0, 8,  6, 29, 0,  14, 10, 22, 0};

// The announced length of `type`, 0 for a type that is not accepted.
constexpr uint8_t tlen(uint8_t type) { return type < tlens.size() ? tlens[type] : 0; }

}  // namespace mpm
