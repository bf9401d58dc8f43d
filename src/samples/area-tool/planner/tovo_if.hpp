// SPDX-License-Identifier: GPL-3.0-or-later
// TovoIF: the planner's side of tovo's D-Bus interface "org.tovokit.tovo", of which it
// uses one method: "SetMission" hands tovo a mission text, and tovo replaces its
// missions with it. TovoIFProxy (tovo_if_proxy.hpp) is the implementation over the bus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mission/mission.hpp"
#include "mission/xml_io.hpp"

class TovoIF {
 public:
  virtual ~TovoIF() = default;
  // The point count tovo answers; none with the reason in error (when given) when the
  // call fails (no reply, an error reply, the time-out).
  virtual std::optional<uint32_t> set_mission(const std::string& text,
                                              std::string* error = nullptr) = 0;
};

namespace planner {

// Publishes the mission as unindented mission XML; a failure is told on standard
// error as "set_mission : <reason>". The answered point count is not used.
bool publish_mission(TovoIF& tovo, const Mission& mission, const xml_io::WriteOptions& options);

}  // namespace planner
