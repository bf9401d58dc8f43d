// SPDX-License-Identifier: GPL-3.0-or-later
// ReceiverRig: a core whose main link is connected, through the link manager as the user
// connects it, to a pty on which the test plays the radio receiver or the multi-protocol
// module. The test writes frames made with the frame encoder and waits until the link has
// reported them.
#pragma once

#include <string>
#include <vector>

#include "core_harness.hpp"
#include "frame_encoder.hpp"
#include "node_pty.hpp"

class ReceiverRig {
 public:
  using Bytes = std::vector<uint8_t>;

  explicit ReceiverRig(MWSerialPMask mask = MWSerialPMask::AUTO) : h(options()) {
    auto& link = h.core.link();
    crsf_ = link.signal_crsf_event().connect([this](std::span<const uint8_t>) { ++crsf_count; });
    sport_ = link.signal_sport_event().connect([this](unsigned, uint32_t) { ++sport_count; });
    flysky_ =
        link.signal_flysky_event().connect([this](std::span<const uint8_t>) { ++flysky_count; });
    h.core.set_pmask_poller(mask);
    h.core.device_chooser().set_text(pty.device());
    h.core.connect_serial();
  }
  ~ReceiverRig() {
    crsf_.disconnect();
    sport_.disconnect();
    flysky_.disconnect();
  }

  static testsupport::CoreHarness::Options options() {
    auto o = testsupport::CoreHarness::closed();
    o.start_sim = false;
    return o;
  }

  // One CRSF frame of `type`; true once the link has reported it.
  bool crsf(uint8_t type, const Bytes& payload, uint8_t address = 0xEA) {
    const unsigned want = crsf_count + 1;
    pty.send(frame_encoder::crsf(type, payload, address));
    return h.run_until([&] { return crsf_count >= want; });
  }
  // One SmartPort datum, with the next poll that ends its frame on the wire.
  bool sport(uint16_t id, uint32_t value) {
    const unsigned want = sport_count + 1;
    pty.send(frame_encoder::concat(
        {frame_encoder::sport(0x1B, id, value), frame_encoder::sport_poll(0x0D)}));
    return h.run_until([&] { return sport_count >= want; });
  }
  // One FlySky frame inside an MPM telemetry frame (type 6).
  bool flysky(uint8_t rssi, std::initializer_list<frame_encoder::FlyskyEntry> entries) {
    const unsigned want = flysky_count + 1;
    pty.send(frame_encoder::mpm(6, frame_encoder::flysky(rssi, entries)));
    return h.run_until([&] { return flysky_count >= want; });
  }

  // The flight mode last shown (the mode number is forgotten again by a position-state
  // step that has no position yet); empty while none was.
  std::string fmode() const {
    const std::string prefix = "MainWindow.set_label(fmode, ";
    const auto& e = h.fakes.log.entries();
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
      if (it->rfind(prefix, 0) == 0)
        return it->substr(prefix.size(), it->size() - prefix.size() - 1);
    }
    return {};
  }

  AppState& state() { return h.core.state(); }
  AppState::Flight& flight() { return h.core.state().flight; }
  NeighbourLog& calls() { return h.calls(); }

  NodePty pty;
  testsupport::CoreHarness h;
  unsigned crsf_count = 0, sport_count = 0, flysky_count = 0;

 private:
  sigc::connection crsf_, sport_, flysky_;
};
