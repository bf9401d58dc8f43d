// SPDX-License-Identifier: GPL-3.0-or-later
// CoreHarness: an application core as the core tests meet it.
//
// A TovoCore with the recording neighbours, timers on a manual clock and its own settings
// store (the test runner's memory backend), whose main link is a real MWSerial on the pty of
// a simulated flight controller. The core lives on the test's main loop: run_until() turns
// it while the simulator answers on its own thread. tick(n) stands for n supervision ticks
// (100 ms each): it moves the manual clock and the tick counter.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/app/tovo_core.hpp"
#include "manual_timers.hpp"
#include "recording_neighbours.hpp"
#include "sim_fc.hpp"

namespace testsupport {

class CoreHarness {
 public:
  struct Options {
    SimFc::Profile profile = SimFc::Profile::inav7();
    SimFc::Options sim;
    cli::Options cli;
    bool open = true;       // open the main link on the simulator's pty
    bool recording = true;  // the recording neighbours (else the do-nothing ones)
    // The rows' handlers; without them a reply asks for nothing more, so a test of the
    // queue alone sees only the requests it made.
    bool handlers = true;
    // The simulator listens on "tcp://127.0.0.1:<tcp_port>" (0: a free port) instead of a
    // pty; with start_sim false it is not started at all (a test starts it later).
    bool tcp = false;
    uint16_t tcp_port = 0;
    bool start_sim = true;
    // The supervision tick runs on the manual timers; tick(n) then only moves the clock.
    bool supervise = false;
  };
  // A core whose main link stays closed.
  static Options closed() {
    Options o;
    o.open = false;
    return o;
  }
  // A core with these command-line options.
  static Options with_cli(cli::Options cli, bool open = true) {
    Options o;
    o.cli = std::move(cli);
    o.open = open;
    return o;
  }
  // A core whose replies run no handler.
  static Options bare() {
    Options o;
    o.handlers = false;
    return o;
  }
  // A core on its do-nothing neighbours, as before the window exists.
  static Options unattended() {
    Options o;
    o.recording = false;
    return o;
  }

  CoreHarness() : CoreHarness(Options{}) {}
  explicit CoreHarness(Options options);
  ~CoreHarness();
  CoreHarness(const CoreHarness&) = delete;
  CoreHarness& operator=(const CoreHarness&) = delete;

  // Turns the main loop until `done` holds; false at the deadline.
  bool run_until(const std::function<bool()>& done, int timeout_ms = 10000);
  // n supervision ticks.
  void tick(unsigned n = 1);
  // The chooser's text set to the simulator's device, then the connect button.
  void connect();

  AppState& state() { return core.state(); }
  MspQueue& msp() { return core.msp(); }
  Dispatcher& dispatcher() { return core.dispatcher(); }
  NeighbourLog& calls() { return fakes.log; }
  // The MSP requests the simulator received so far, by command.
  std::vector<uint32_t> requested() const;
  // Sets the link state and the poll list and starts a cycle at its first entry.
  void start_polling(std::vector<MSPCmds> list);

  SimFc fc;
  ManualTimers timers;
  std::shared_ptr<TovoSettings> settings;
  RecordingNeighbours fakes;
  TovoCore core;
};

}  // namespace testsupport
