// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/default_gateway.hpp"

#include <glib.h>

#include "base/gobj.hpp"
#include "base/tovo_log.hpp"

namespace default_gateway {

std::string lookup(std::span<const std::string> commands) {
  for (const auto& cmd : commands) {
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    char* out = nullptr;
    int status = 0;
    gobj::Error error;
    bool ran = g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH,
                            nullptr, nullptr, &out, nullptr, &status, error.out());
    gobj::Str holder{out};
    if (!ran) {
      TovoLog::message("%s\n", error.message().c_str());
      continue;
    }
    if (!g_spawn_check_wait_status(status, nullptr) || out == nullptr) continue;
    std::string text(out);
    while (!text.empty() && g_ascii_isspace(text.back())) text.pop_back();
    if (!text.empty()) return text;
  }
  return {};
}

std::string lookup() {
  static const std::string commands[] = {
      "ip route show 0.0.0.0/0 | cut -d ' ' -f3",
      "route -n | grep UG | awk '{print $2}'",
      "route -n show  0.0.0.0 | grep gateway | awk '{print $2}'",
  };
  return lookup(commands);
}

}  // namespace default_gateway
