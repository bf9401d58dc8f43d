// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of `tovo-sim-fc`, which starts one simulated flight controller and
// prints its device string, for end-to-end runs of tovo and for trying things by hand.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim_fc.hpp"

namespace testsupport::simfc {

struct CliOptions {
  std::string profile = "inav7";
  bool tcp = false;
  uint16_t port = 0;
  unsigned baud = 0;
  double ltm_hz = 0;
  double mavlink_hz = 0;
  int mavlink_version = 2;
  std::string capture;
  double capture_rate = 50;
  bool armed = false;
  bool listen_only = false;
  bool verbose = false;
  bool help = false;
};

// The options of `args` (without the program name); none, with `error` set, when they
// are wrong.
std::optional<CliOptions> parse_cli(const std::vector<std::string>& args, std::string& error);
std::string cli_usage();

// A started simulator as the options describe it. Throws std::runtime_error.
std::unique_ptr<SimFc> start_from(const CliOptions& o);

// One line describing a frame received, for --verbose.
std::string describe(const frame_parser::Frame& f);

}  // namespace testsupport::simfc
