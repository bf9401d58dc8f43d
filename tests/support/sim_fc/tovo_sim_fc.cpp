// SPDX-License-Identifier: GPL-3.0-or-later
// tovo-sim-fc: starts one simulated flight controller, prints its device string on the
// first line of standard output and serves until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "sim_fc_cli.hpp"

int main(int argc, char** argv) {
  using namespace testsupport::simfc;
  std::string error;
  auto opts = parse_cli(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!opts) {
    std::cerr << "tovo-sim-fc: " << error << "\n" << cli_usage();
    return 2;
  }
  if (opts->help) {
    std::cout << cli_usage();
    return 0;
  }
  // Blocked before the simulator's thread starts, so only sigwait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    auto fc = start_from(*opts);
    if (opts->verbose)
      fc->on_frame([](const frame_parser::Frame& f) { std::cerr << describe(f) << "\n"; });
    std::cout << fc->device() << std::endl;
    int sig = 0;
    sigwait(&stop, &sig);
  } catch (const std::exception& e) {
    std::cerr << "tovo-sim-fc: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
