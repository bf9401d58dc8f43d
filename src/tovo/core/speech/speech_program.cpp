// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech/speech_program.hpp"

#include "base/gobj.hpp"

#include <glib.h>

#include <vector>

namespace speech_program {

// Only the space character splits, and quotes have no special meaning, so an argument cannot
// contain a space.
std::optional<int> start(const std::string& command, std::string* error) {
  std::vector<std::string> words;
  std::string cur;
  for (char c : command) {
    if (c == ' ') {
      // Runs of blanks separate words; they make no empty arguments.
      if (!cur.empty()) words.push_back(std::move(cur));
      // A moved-from string has no guaranteed content, so it is emptied explicitly.
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  if (words.empty()) {
    if (error) *error = "empty command";
    return std::nullopt;
  }
  std::vector<char*> argv;
  // The pointers refer to the strings' own buffers, so words must stay unchanged until the spawn.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int in_fd = -1;
  gobj::Error err;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL);
  if (!g_spawn_async_with_pipes("/", argv.data(), nullptr, flags, nullptr, nullptr, nullptr, &in_fd,
                                nullptr, nullptr, err.out())) {
    if (error) *error = err.message("unknown error");
    return std::nullopt;
  }
  // The caller now owns this descriptor; closing it gives the program end of input.
  return in_fd;
}

}  // namespace speech_program
