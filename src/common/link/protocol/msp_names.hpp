// SPDX-License-Identifier: GPL-3.0-or-later
// Display names of the codes inside MSP and LTM payloads.
//
// GPS modes, disarm reasons, navigation states and errors, LTM flight modes, model
// types, PID names and sensor bits, as the status panels, announcements and log lines
// show them. Lookups that take "a byte" use the low byte of their argument, so 256 names
// the same entry as 0; values past a table give "Unknown". The waypoint-action names
// live apart in msp_action.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/protocol/msp_enums.hpp"

namespace msp {

// 0..3: "None", "PosHold", "RTH", "Mission"; 15 "Emergency landing".
std::string gps_mode(unsigned mode);
// 0..8: "None", "Timeout", "Sticks", "Switch_3D", "Switch", "Killswitch", "Failsafe",
// "Navigation", "Landing".
std::string bb_disarm(unsigned reason);
// 0..15: "None", "RTH Start", "RTH Enroute", ... "Emergency landing", "RTH Climb".
std::string nav_state(unsigned state);
// 0..11: "None", "Next waypoint too far", ... "Disarmed", "Landing".
std::string nav_error(unsigned error);
// 0..21: "Manual", "Acro", ... "Autotune".
std::string ltm_mode(unsigned mode);
inline std::string ltm_mode(MSPLTM mode) { return ltm_mode(static_cast<unsigned>(mode)); }
// 0..25: "" (no type), "TRI", "QUADP", "QUADX", ... "CUSTOMTRI".
std::string get_mrtype(unsigned type);
// The index of the first model-type name equal to `name`, the empty name at 0
// included; 0 when none matches.
unsigned find_model(std::string_view name);
// 0..9: "ROLL", "PITCH", "YAW", "ALT", "POS", "POSR", "NAVR", "LEVEL", "MAG", "VEL".
std::string get_pidname(unsigned index);

// "Acc", "Baro", "Mag", "GPS" or "Sonar" for the five bits of sensors_all(). Any other
// value is a programming error: it logs the assertion and aborts the program.
std::string sensors_to_string(MSPSensors sensor);
// The five sensor bits whose names are shown, in the order they are shown.
std::array<MSPSensors, 5> sensors_all();

}  // namespace msp
