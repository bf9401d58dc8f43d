// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/build_info.hpp"

#include "build_revision.h"

#include <gmodule.h>

#include <cstdio>

namespace buildinfo {

const char* get_id() { return TOVO_VERSION; }

const char* get_build() {
  // The returned pointer refers to this buffer, so a caller must not free it. Longer text is cut
  // to 79 characters and the terminator.
  static char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%s / %s", TOVO_REVISION_HASH, TOVO_REVISION_DATE);
  return buffer;
}

// The parts are joined as adjacent literals, so both macros must expand to string literals.
const char* get_build_host() { return TOVO_BUILD_TIME " " TOVO_BUILD_PLATFORM; }

const char* get_build_compiler() { return TOVO_BUILD_COMPILER; }

void get_glinfo(std::optional<std::string>& vendor, std::optional<std::string>& renderer) {
  gchar* path = g_module_build_path(nullptr, "GL");
  GModule* module = g_module_open(path, G_MODULE_BIND_LAZY);
  g_free(path);
  // Some systems install just the versioned library name, which the built path may not match.
  if (!module) module = g_module_open("libGL.so.1", G_MODULE_BIND_LAZY);
  if (!module) return;
  using GetString = const unsigned char* (*)(unsigned int);
  gpointer symbol = nullptr;
  if (g_module_symbol(module, "glGetString", &symbol) && symbol) {
    auto get = reinterpret_cast<GetString>(symbol);
    const unsigned char* v = get(0x1F00);
    const unsigned char* r = get(0x1F01);
    // The text belongs to the library, so it is copied before the module is closed. A null answer
    // clears the caller's value, unlike the early returns above.
    vendor = v ? std::optional<std::string>(reinterpret_cast<const char*>(v)) : std::nullopt;
    renderer = r ? std::optional<std::string>(reinterpret_cast<const char*>(r)) : std::nullopt;
  }
  g_module_close(module);
}

}  // namespace buildinfo
