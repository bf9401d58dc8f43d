// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/mw_chooser_fc.hpp"

#include <glib.h>

#include <array>
#include <utility>

#include "base/tovo_log.hpp"

namespace mw_chooser {

// Finds the firmware family in the program's name and shortens the GLib application name to match.
// fc_from_arg0 fetches the name, fc_from_app_name splits it, and fc_from_name matches the suffix.
// UNDEF travels back up as "no family" and leaves the name alone.
MWVAR fc_from_name(std::string_view name) {
  using E = MWVAR;
  static constexpr std::array<std::pair<std::string_view, E>, 6> kWords = {{
      {"mw", E::MWOLD},
      {"mwnav", E::MWNEW},
      {"cf", E::CF},
      {"bf", E::CF},
      {"inav", E::INAV},
      {"auto", E::AUTO},
  }};
  for (const auto& [word, fc] : kWords)
    if (word == name) return fc;
  return E::UNDEF;
}

NamedFamily fc_from_app_name(std::string_view app_name) {
  NamedFamily out{MWVAR::UNDEF, std::string(app_name)};
  const auto dash = app_name.find('-');
  if (dash == std::string_view::npos || app_name.find('-', dash + 1) != std::string_view::npos)
    return out;
  out.fc = fc_from_name(app_name.substr(dash + 1));
  // "tovo-inav" has its dash at 4 and becomes "tovo"; "-inav" still yields INAV but keeps its
  // name.
  if (out.fc != MWVAR::UNDEF && dash > 0) out.name = std::string(app_name.substr(0, dash));
  return out;
}

MWVAR fc_from_arg0() {
  const char* current = g_get_application_name();
  if (!current) return MWVAR::UNDEF;
  auto named = fc_from_app_name(current);
  if (named.fc == MWVAR::UNDEF || named.name == current) return named.fc;
  // Without an explicit application name GLib hands out the program name itself.
  if (current == g_get_prgname()) {
    // Reached on equal pointers, not equal text, so an explicitly set name spelled like the
    // program name is still kept.
    g_set_application_name(named.name.c_str());
  } else {
    TovoLog::message("Application name %s kept (already set)\n", current);
  }
  return named.fc;
}

}  // namespace mw_chooser
