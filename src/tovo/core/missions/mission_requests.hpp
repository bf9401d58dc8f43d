// SPDX-License-Identifier: GPL-3.0-or-later
// MissionRequests: what the program does with the requests other programs send through
// the D-Bus service ("i--set-mission", "i--load-mission", "i--clear-mission",
// "i--get-devices", "i--upload-mission", "i--connect-device", "i--load-tovo-log",
// "i--load-blackbox"). connect() is run from the service owner's callback once the
// server is registered; the connections end with this object or at the next connect().
// Main loop only.
#pragma once

#include <sigc++/sigc++.h>

#include <vector>

class TovoCore;
class TovoServer;

class MissionRequests {
 public:
  explicit MissionRequests(TovoCore& core) : core_(core) {}
  ~MissionRequests() { disconnect(); }
  MissionRequests(const MissionRequests&) = delete;
  MissionRequests& operator=(const MissionRequests&) = delete;

  void connect(TovoServer& server);
  void disconnect();

 private:
  TovoCore& core_;
  std::vector<sigc::connection> connections_;
};
