// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/neighbours/outside_text.hpp"

#include <glib.h>

#include "base/gobj.hpp"

namespace text {

std::string valid_utf8(std::string_view s) {
  if (s.empty()) return {};
  // With an explicit length, g_utf8_validate also rejects a NUL inside the text, so such text
  // takes the replacing path below instead of being cut at the NUL.
  if (g_utf8_validate(s.data(), gssize(s.size()), nullptr)) return std::string(s);
  gobj::Str valid(g_utf8_make_valid(s.data(), gssize(s.size())));
  return std::string(valid.get());
}

std::string markup_escape(std::string_view s) {
  const std::string valid = valid_utf8(s);
  if (valid.empty()) return {};
  gobj::Str escaped(g_markup_escape_text(valid.data(), gssize(valid.size())));
  return std::string(escaped.get());
}

}  // namespace text
