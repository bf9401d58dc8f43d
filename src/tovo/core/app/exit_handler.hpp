// SPDX-License-Identifier: GPL-3.0-or-later
// exit_handler: what the process does as it exits, after the main loop and the application
// object are gone: it ends the tile-proxy programs the map sources started and stops the
// session log if it still runs.
//
// It reaches only what outlives the application object: the proxies' pid list, shared with
// the map sources, and a logger pointer that its owner clears before the logger goes. So
// it is safe after finalisation, after an early exit (status 127 or 1) that built nothing,
// and when run twice. Main thread.
#pragma once

#include <sys/types.h>

#include <memory>
#include <vector>

class Logger;

namespace exit_handler {

// Registers run() with atexit, once per process.
void install();
// The map sources' proxy pid list.
void keep_proxy_pids(std::shared_ptr<std::vector<pid_t>> pids);
// The session logger while it exists; null when it goes.
void keep_logger(Logger* logger);
// Sends SIGTERM to every proxy still listed (and forgets them), then stops the session log.
void run();

}  // namespace exit_handler
