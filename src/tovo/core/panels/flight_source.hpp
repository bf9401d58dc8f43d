// SPDX-License-Identifier: GPL-3.0-or-later
// flight_source: the values the flight and direction views draw, taken from what the core
// holds at the moment they redraw: the navigation panel's from the announcement values, the
// GPS part from the process-wide GPS state. Main loop only.
#pragma once

#include "core/panels/flight_data.hpp"
#include "core/speech/announce_state.hpp"

namespace flight_source {

FlightData now(const AnnounceState& announce);

}  // namespace flight_source
