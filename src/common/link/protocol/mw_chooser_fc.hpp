// SPDX-License-Identifier: GPL-3.0-or-later
// Which firmware family a program was started for, read from its name: a program
// installed as "<name>-<family>" (tovo-inav, tovo-bf) speaks to that family and then
// goes by the plain name. The dialog that asks the user instead is MWChooser.
#pragma once

#include <string>
#include <string_view>

#include "base/enum_table.hpp"

namespace mw_chooser {

// The flight-controller firmware families the program can be told to speak to.
enum class MWVAR : int {
  UNDEF = 0,
  MWOLD = 1,
  MWNEW = 2,
  CF = 3,
  INAV = 4,
  AUTO = 42,
};

}  // namespace mw_chooser

template <>
struct EnumTraits<mw_chooser::MWVAR> {
  using E = mw_chooser::MWVAR;
  static constexpr EnumEntry<E> entries[] = {
      {E::UNDEF, "MW_CHOOSER_MWVAR_UNDEF", "undef"}, {E::MWOLD, "MW_CHOOSER_MWVAR_MWOLD", "mwold"},
      {E::MWNEW, "MW_CHOOSER_MWVAR_MWNEW", "mwnew"}, {E::CF, "MW_CHOOSER_MWVAR_CF", "cf"},
      {E::INAV, "MW_CHOOSER_MWVAR_INAV", "inav"},    {E::AUTO, "MW_CHOOSER_MWVAR_AUTO", "auto"},
  };
};

namespace mw_chooser {

// "mw", "mwnav", "cf"/"bf", "inav" and "auto" name a family (exact, case-sensitive);
// anything else is UNDEF.
MWVAR fc_from_name(std::string_view name);

struct NamedFamily {
  MWVAR fc = MWVAR::UNDEF;
  // The name the program goes by from now on (unchanged unless a family was found).
  std::string name;
};

// Reads `app_name` as "<name>-<family>": exactly one '-' and a family word after it.
// Any other shape gives UNDEF and keeps the name. An empty <name> keeps the whole
// name too, so the configuration lookup never loses its folder.
NamedFamily fc_from_app_name(std::string_view app_name);

// fc_from_app_name on the process's application name; when a family is found the
// application name becomes the plain name (GLib takes an application name only once:
// when one was set explicitly before, it stays and a log line says so).
MWVAR fc_from_arg0();

}  // namespace mw_chooser
