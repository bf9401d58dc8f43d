// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal widget library's functions that CLITerm calls, opened when the first CLI
// window is made rather than at start: the library and the TLS stack it brings are large,
// and most sessions never open the CLI.
#pragma once

#include <vte/vte.h>

#include <string>

namespace vte_library {

// Its SONAME, fixed at build time.
inline constexpr const char* kSoname = "libvte-2.91.so.0";

struct Api {
  decltype(&::vte_terminal_get_type) get_type;
  decltype(&::vte_terminal_new) terminal_new;
  decltype(&::vte_terminal_feed) feed;
  decltype(&::vte_terminal_set_color_foreground) set_color_foreground;
  decltype(&::vte_terminal_set_color_background) set_color_background;
};

// The functions, the library loaded on the first call; nullptr when it or one of them is
// missing, with the reason in `why` (logged once).
const Api* get(std::string* why = nullptr);

}  // namespace vte_library
