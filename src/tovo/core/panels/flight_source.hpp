// SPDX-License-Identifier: GPL-3.0-or-later
// flight_source: the values the flight and direction views draw, taken from what the core
// holds at the moment they redraw: the navigation panel's from the announcement values and
// the GPS part from the application state. Main loop only.
#pragma once

#include "core/app/app_state.hpp"
#include "core/panels/flight_data.hpp"
#include "core/speech/announce_state.hpp"

namespace flight_source {

FlightData now(const AnnounceState& announce, const AppState& state);

}  // namespace flight_source
