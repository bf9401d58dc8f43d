// SPDX-License-Identifier: GPL-3.0-or-later
// text_printf: one printf-style line into a std::string, for the panels' label texts. The
// numbers follow the process's numeric locale, as people read them.
#pragma once

#include <string>

namespace text_printf {

[[gnu::format(printf, 1, 2)]] std::string format(const char* format, ...);

}  // namespace text_printf
