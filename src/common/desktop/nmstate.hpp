// SPDX-License-Identifier: GPL-3.0-or-later
// NMSTATE: the values of NetworkManager's State property, old and current numbering.
#pragma once

#include "base/enum_table.hpp"

#include <cstdint>

enum class NMSTATE : uint32_t {
  UNKNOWN = 0,
  ASLEEP = 1,
  CONNECTING = 2,
  CONNECTED = 3,
  DISCONNECTED = 4,
  NM_STATE_ASLEEP = 10,
  NM_STATE_DISCONNECTED = 20,
  NM_STATE_DISCONNECTING = 30,
  NM_STATE_CONNECTING = 40,
  NM_STATE_CONNECTED_LOCAL = 50,
  NM_STATE_CONNECTED_SITE = 60,
  NM_STATE_CONNECTED_GLOBAL = 70,
};

template <>
struct EnumTraits<NMSTATE> {
  using E = NMSTATE;
  static constexpr EnumEntry<E> entries[] = {
      {E::UNKNOWN, "NMSTATE_UNKNOWN", "unknown"},
      {E::ASLEEP, "NMSTATE_ASLEEP", "asleep"},
      {E::CONNECTING, "NMSTATE_CONNECTING", "connecting"},
      {E::CONNECTED, "NMSTATE_CONNECTED", "connected"},
      {E::DISCONNECTED, "NMSTATE_DISCONNECTED", "disconnected"},
      {E::NM_STATE_ASLEEP, "NMSTATE_NM_STATE_ASLEEP", "nm-state-asleep"},
      {E::NM_STATE_DISCONNECTED, "NMSTATE_NM_STATE_DISCONNECTED", "nm-state-disconnected"},
      {E::NM_STATE_DISCONNECTING, "NMSTATE_NM_STATE_DISCONNECTING", "nm-state-disconnecting"},
      {E::NM_STATE_CONNECTING, "NMSTATE_NM_STATE_CONNECTING", "nm-state-connecting"},
      {E::NM_STATE_CONNECTED_LOCAL, "NMSTATE_NM_STATE_CONNECTED_LOCAL", "nm-state-connected-local"},
      {E::NM_STATE_CONNECTED_SITE, "NMSTATE_NM_STATE_CONNECTED_SITE", "nm-state-connected-site"},
      {E::NM_STATE_CONNECTED_GLOBAL, "NMSTATE_NM_STATE_CONNECTED_GLOBAL",
       "nm-state-connected-global"},
  };
};
