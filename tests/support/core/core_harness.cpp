// SPDX-License-Identifier: GPL-3.0-or-later
#include "core_harness.hpp"

#include <stdexcept>

#include "main_loop.hpp"

namespace testsupport {

// Members are built in the order of their declaration, so timers and settings exist before the
// core that takes them, and the core is destroyed before them. Only the profile and cli are moved
// out of options; the flags read below stay valid.
CoreHarness::CoreHarness(Options options)
    : fc(std::move(options.profile), options.sim),
      settings(TovoSettings::create()),
      core(std::move(options.cli), timers, settings) {
  if (options.recording) fakes.install(core.neighbours());
  if (!options.handlers) {
    for (const auto& r : core.dispatcher().rows()) core.dispatcher().set_handler(r.cmd, nullptr);
  }
  if (options.start_sim) {
    if (options.tcp) {
      fc.start_tcp(options.tcp_port);
    } else {
      fc.start_pty();
    }
  }
  if (options.supervise) core.start_tick();
  if (options.open) {
    std::string error;
    if (!core.link().open(fc.device(), 115200, error)) {
      throw std::runtime_error("cannot open the simulator: " + error);
    }
  }
}

CoreHarness::~CoreHarness() {
  core.link().close();
  // Back to the do-nothing neighbours before the fakes go.
  core.neighbours() = Neighbours();
}

bool CoreHarness::run_until(const std::function<bool()>& done, int timeout_ms) {
  return pump_until(done, timeout_ms);
}

void CoreHarness::tick(unsigned n) {
  // The clock moves in steps of 100 ms so that timers see the counter grow: with a counter at 0
  // and supervision not running, tick(3) runs the timers due in each step with 0, 1 and 2.
  for (unsigned i = 0; i < n; ++i) {
    timers.advance(100);
    if (!core.supervision().running()) ++core.state().ticks.counter;
  }
}

void CoreHarness::connect() {
  core.device_chooser().set_text(fc.device());
  core.link_manager().connect_serial();
}

std::vector<uint32_t> CoreHarness::requested() const {
  std::vector<uint32_t> cmds;
  // Repeated commands are kept, in the order fc.requests() gives them.
  for (const auto& f : fc.requests()) cmds.push_back(f.cmd);
  return cmds;
}

void CoreHarness::start_polling(std::vector<MSPCmds> list) {
  auto& st = core.state();
  st.msp.poll_list = std::move(list);
  // A second call starts again at entry 0, wherever the earlier cycle had got to.
  st.msp.poll_index = 0;
  st.link.serstate = TOVOSERSTATE::POLLER;
  core.msp().msg_poller();
  core.msp().run_queue();
}

}  // namespace testsupport
