// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/exit_handler.hpp"

#include <signal.h>

#include <cstdlib>

#include "core/session/logger.hpp"

namespace exit_handler {

namespace {

// Process-wide by nature: the exit handler has no object to hold it.
struct Kept {
  std::shared_ptr<std::vector<pid_t>> pids;
  Logger* logger = nullptr;
  bool installed = false;
};

Kept& kept() {
  static Kept* k = new Kept;  // never destroyed, so it is there for atexit handlers
  return *k;
}

}  // namespace

void install() {
  if (kept().installed) return;
  kept().installed = true;
  std::atexit(run);
}

void keep_proxy_pids(std::shared_ptr<std::vector<pid_t>> pids) { kept().pids = std::move(pids); }

void keep_logger(Logger* logger) { kept().logger = logger; }

void run() {
  auto& k = kept();
  if (k.pids) {
    for (pid_t p : *k.pids) kill(p, SIGTERM);
    k.pids->clear();
  }
  if (k.logger && k.logger->get_is_logging()) k.logger->stop();
}

}  // namespace exit_handler
