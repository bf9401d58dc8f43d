// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/vte_library.hpp"

#include "base/lazy_library.hpp"

namespace vte_library {

namespace {

// Pairs each field of Api with the symbol that fills it; get() gives this function to one static
// LazyTable, so all callers share a single table.
void bind(LazyLibrary::Symbols& s, Api& t) {
  s(t.get_type, "vte_terminal_get_type");
  s(t.terminal_new, "vte_terminal_new");
  s(t.feed, "vte_terminal_feed");
  s(t.set_color_foreground, "vte_terminal_set_color_foreground");
  s(t.set_color_background, "vte_terminal_set_color_background");
}

}  // namespace

const Api* get(std::string* why) {
  static LazyTable<Api> library(kSoname, &bind);
  return library.get(why);
}

}  // namespace vte_library
