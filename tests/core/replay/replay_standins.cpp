// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_standins.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace replaytest {

namespace fs = std::filesystem;

Standins::Standins(const std::string& without) {
  old_path_ = g_getenv("PATH") ? g_getenv("PATH") : "";
  std::string bin = testsupport::source_path("tests/support/replay-standins");
  if (!without.empty()) {
    const std::string copy = dir_.file("bin");
    fs::create_directory(copy);
    for (const auto& e : fs::directory_iterator(bin)) {
      // The program is left out of a copy, so the shared source folder stays untouched.
      if (e.path().filename() != without)
        fs::copy(e.path(), copy + "/" + e.path().filename().string());
    }
    bin = copy;
  }
  g_setenv("PATH", (bin + ":" + old_path_).c_str(), TRUE);
  set_env("STANDIN_LOG", dir_.file("standins.log"));
}

Standins::~Standins() {
  // Names given to set_env are unset, not put back to an earlier value.
  for (const auto& name : set_) g_unsetenv(name.c_str());
  g_setenv("PATH", old_path_.c_str(), TRUE);
}

// Reads the log afresh at each call, so tests can poll it while programs still write. A missing
// file gives an empty list.
std::vector<Event> Standins::events() const {
  std::vector<Event> out;
  std::ifstream in(dir_.file("standins.log"));
  std::string line;
  while (std::getline(in, line)) {
    JsonParser* p = json_parser_new();
    // A line that does not parse, such as a half-written one, is skipped.
    if (json_parser_load_from_data(p, line.c_str(), -1, nullptr)) {
      JsonObject* o = json_node_get_object(json_parser_get_root(p));
      Event e;
      e.prog = json_object_get_string_member(o, "prog");
      e.kind = json_object_get_string_member(o, "kind");
      if (json_object_has_member(o, "pid")) e.pid = json_object_get_int_member(o, "pid");
      if (json_object_has_member(o, "argv")) {
        JsonArray* a = json_object_get_array_member(o, "argv");
        for (guint i = 0; i < json_array_get_length(a); i++)
          e.argv.emplace_back(json_array_get_string_element(a, i));
      }
      if (json_object_has_member(o, "fds")) {
        JsonArray* a = json_object_get_array_member(o, "fds");
        for (guint i = 0; i < json_array_get_length(a); i++)
          e.fds.push_back(static_cast<int>(json_array_get_int_element(a, i)));
        e.keep = static_cast<int>(json_object_get_int_member(o, "keep"));
      }
      if (json_object_has_member(o, "sig")) e.sig = json_object_get_string_member(o, "sig");
      out.push_back(std::move(e));
    }
    // The parser owns the JSON nodes; the Event holds copies.
    g_object_unref(p);
  }
  return out;
}

std::vector<Event> Standins::events(const std::string& kind) const {
  std::vector<Event> out;
  for (auto& e : events())
    if (e.kind == kind) out.push_back(e);
  return out;
}

char proc_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return 0;
  // The program name may itself hold spaces or brackets, so the search is for the last one: in "7
  // (a) b) S 1" the state is S.
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return 0;
  return stat[close + 2];
}

}  // namespace replaytest
