// SPDX-License-Identifier: GPL-3.0-or-later
// Outside text on its way to the screen.
//
// Names, versions, file names and messages that come from a flight controller, a log or a
// file may hold any bytes. Whatever of them the core passes to a label, a notice or a panel
// goes through valid_utf8 first, and through markup_escape where the receiver reads markup,
// so a stray byte cannot blank a label and a '<' in a craft's name cannot break a notice.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `s` with every byte sequence that is not UTF-8 (a NUL included) replaced by U+FFFD.
std::string valid_utf8(std::string_view s);
// valid_utf8(s) with '&', '<', '>', '\'' and '"' written as markup entities.
std::string markup_escape(std::string_view s);

}  // namespace text
