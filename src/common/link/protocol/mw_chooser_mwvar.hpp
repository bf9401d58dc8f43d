// SPDX-License-Identifier: GPL-3.0-or-later
// The flight-controller firmware families the program can be told to speak to, with
// their value names and nicks.
#pragma once

#include "base/enum_table.hpp"

enum class MWChooserMWVAR : int {
  UNDEF = 0,
  MWOLD = 1,
  MWNEW = 2,
  CF = 3,
  INAV = 4,
  AUTO = 42,
};

template <>
struct EnumTraits<MWChooserMWVAR> {
  using E = MWChooserMWVAR;
  static constexpr EnumEntry<E> entries[] = {
      {E::UNDEF, "MW_CHOOSER_MWVAR_UNDEF", "undef"}, {E::MWOLD, "MW_CHOOSER_MWVAR_MWOLD", "mwold"},
      {E::MWNEW, "MW_CHOOSER_MWVAR_MWNEW", "mwnew"}, {E::CF, "MW_CHOOSER_MWVAR_CF", "cf"},
      {E::INAV, "MW_CHOOSER_MWVAR_INAV", "inav"},    {E::AUTO, "MW_CHOOSER_MWVAR_AUTO", "auto"},
  };
};
