// SPDX-License-Identifier: GPL-3.0-or-later
// Which firmware family a program was started for, read from its name: a program
// installed as "<name>-<family>" (tovo-inav, tovo-bf) speaks to that family and then
// goes by the plain name. The dialog that asks the user instead is MWChooser.
#pragma once

#include <string>
#include <string_view>

#include "link/protocol/mw_chooser_mwvar.hpp"

namespace mw_chooser {

// "mw", "mwnav", "cf"/"bf", "inav" and "auto" name a family (exact, case-sensitive);
// anything else is UNDEF.
MWChooserMWVAR fc_from_name(std::string_view name);

struct NamedFamily {
  MWChooserMWVAR fc = MWChooserMWVAR::UNDEF;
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
MWChooserMWVAR fc_from_arg0();

}  // namespace mw_chooser
