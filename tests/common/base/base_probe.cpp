// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: drives the program log and the configuration lookup from the command line.
//   base_probe log <message>...          one log line per message ("\n" not added)
//   base_probe alert <message>           one line that must also reach standard error
//   base_probe threads <n> <lines>       n threads, each logging <lines> long lines
//   base_probe find <name> [subdir]      prints the lookup's result or "none"
#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "log") {
    for (int i = 2; i < argc; ++i) TovoLog::message("%s", argv[i]);
    return 0;
  }
  if (mode == "alert" && argc == 3) {
    TovoLog::message_and_stderr("%s", argv[2]);
    return 0;
  }
  if (mode == "threads" && argc == 4) {
    const int n = std::atoi(argv[2]);
    const int lines = std::atoi(argv[3]);
    const std::string filler(200, 'x');
    TovoLog::message("start\n");
    std::vector<std::thread> workers;
    for (int t = 0; t < n; ++t) {
      workers.emplace_back([t, lines, &filler] {
        for (int l = 0; l < lines; ++l)
          TovoLog::message("thread %d line %d %s\n", t, l, filler.c_str());
      });
    }
    for (auto& w : workers) w.join();
    return 0;
  }
  if (mode == "find" && argc >= 3) {
    TovoUtils::set_app_name("tovo");
    auto found = TovoUtils::find_conf_file(argv[2], argc > 3 ? argv[3] : "");
    std::printf("%s\n", found ? found->c_str() : "none");
    return 0;
  }
  return 2;
}
