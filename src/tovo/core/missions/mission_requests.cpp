// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/mission_requests.hpp"

#include "core/app/tovo_core.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core/missions/mission_set.hpp"

// Routes requests arriving on the server's signals to the core, and hands results back as the
// handlers' return values. The handlers hold the core by reference and one holds the server by
// pointer, so both must outlive the connections.
void MissionRequests::disconnect() {
  for (auto& c : connections_) c.disconnect();
  connections_.clear();
}

void MissionRequests::connect(TovoServer& server) {
  // Without this, a second connect() would leave the old handlers answering as well.
  disconnect();
  TovoCore& core = core_;
  TovoServer* s = &server;
  connections_.push_back(server.signal_i_set_mission().connect(
      [&core](const std::string& text) { return core.mission_set().set_mission_text(text); }));
  connections_.push_back(server.signal_i_load_mission().connect(
      [&core](const std::string& file) { return core.mission_set().load_mission(file); }));
  connections_.push_back(server.signal_i_clear_mission().connect([&core] {
    auto& set = core.mission_set();
    set.clear_mission();
    // clear_mission() sets the count to kNoPoints, so this 0 has to come after it.
    set.set_nm_pts(0);
    set.set_have_rth(false);
  }));
  connections_.push_back(server.signal_i_get_devices().connect([&core, s]() -> int32_t {
    s->devices = core.chooser_devices();
    // The result is the index of the active entry, or -1 while the link is not available; the list
    // itself goes through the server's field.
    return core.link().get_available() ? core.chooser_active() : -1;
  }));
  connections_.push_back(server.signal_i_upload_mission().connect([&core](bool store) {
    core.mission_transfer().upload_mm(
        -1, MissionTransfer::BUS_UPLOAD | (store ? MissionTransfer::STORE : 0u));
  }));
  connections_.push_back(server.signal_i_connect_device().connect(
      [&core](const std::string& device) { return core.connect_device(device); }));
  connections_.push_back(server.signal_i_load_tovo_log().connect(
      [&core](const std::string& file) { core.replay_tovo_log(file); }));
  connections_.push_back(server.signal_i_load_blackbox().connect(
      [&core](const std::string& file) { core.replay_blackbox(file); }));
}
