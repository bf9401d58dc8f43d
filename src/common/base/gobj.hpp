// SPDX-License-Identifier: GPL-3.0-or-later
// RAII holders for the C libraries without C++ bindings: one for GObject references,
// one for memory released with g_free.
#pragma once

#include <glib-object.h>

#include <memory>

namespace gobj {

struct Unref {
  void operator()(gpointer p) const noexcept {
    if (p) g_object_unref(p);
  }
};
struct Free {
  void operator()(gpointer p) const noexcept { g_free(p); }
};

// An owned GObject reference: gobj::Ref<JsonParser> p{json_parser_new()};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// Memory owned through g_free: gobj::Str s{g_strdup_printf(...)};
template <typename T = char>
using Owned = std::unique_ptr<T, Free>;
using Str = Owned<char>;

}  // namespace gobj
