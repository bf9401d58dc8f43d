// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/msp_names.hpp"

#include <cstdio>
#include <cstdlib>
#include <span>

#include "base/tovo_log.hpp"

namespace msp {

namespace {

// Turns numeric codes into display text through fixed tables where an entry's position is its
// code, so inserting or reordering entries renames the codes behind them. Table lookups end in
// pick, which checks the range and returns an owned string. find_model searches the model table in
// the opposite direction, and sensor names come from a switch instead.
constexpr std::string_view kUnknown = "Unknown";

constexpr std::string_view kGpsModes[] = {"None", "PosHold", "RTH", "Mission"};
// The firmware's emergency landing reports mode 15, past the table's end.
constexpr unsigned kGpsModeEmergency = 15;

constexpr std::string_view kDisarm[] = {"None",      "Timeout",    "Sticks",
                                        "Switch_3D", "Switch",     "Killswitch",
                                        "Failsafe",  "Navigation", "Landing"};

constexpr std::string_view kNavStates[] = {
    "None",
    "RTH Start",
    "RTH Enroute",
    "PosHold infinite",
    "PosHold timed",
    "WP Enroute",
    "Process next",
    "Jump",
    "Start Land",
    "Land in Progress",
    "Landed",
    "Settling before land",
    "Start descent",
    "Hover above home",
    "Emergency landing",
    "RTH Climb",
};

// The navigator's error codes, a list of their own: read through the state texts a landing
// would show "Settling before land".
constexpr std::string_view kNavErrors[] = {
    "None",
    "Next waypoint too far",
    "GPS spoiled",
    "Waypoint CRC error",
    "Finished",
    "Waiting for hold timer",
    "Invalid jump",
    "Invalid data",
    "Waiting for RTH altitude",
    "GPS fix lost",
    "Disarmed",
    "Landing",
};

// "Acro" stands at both 1 and 4, so a text from this table does not always lead back to a single
// code.
constexpr std::string_view kLtmModes[] = {
    "Manual",      "Acro",          "Angle",         "Horizon",       "Acro",
    "Stabilized1", "Stabilized2",   "Stabilized3",   "Altitude Hold", "GPS Hold",
    "Waypoints",   "Head free",     "Circle",        "Return Home",   "Follow me",
    "Land",        "Fly by wire A", "Fly by wire B", "Cruise",        "Nav mode undefined",
    "Launch",      "Autotune",
};

constexpr std::string_view kModelTypes[] = {
    "",
    "TRI",
    "QUADP",
    "QUADX",
    "BI",
    "GIMBAL",
    "Y6",
    "HEX6",
    "FLYING_WING",
    "Y4",
    "HEX6X",
    "OCTOX8",
    "OCTOFLATP",
    "OCTOFLATX",
    "AIRPLANE",
    "HELI_120_CCPM",
    "HELI_90_DEG",
    "VTAIL4",
    "HEX6H",
    "PPM_TO_SERVO",
    "DUALCOPTER",
    "SINGLECOPTER",
    "ATAIL4",
    "CUSTOM",
    "CUSTOMAIRPLANE",
    "CUSTOMTRI",
};
// Catches a dropped or extra entry, which would shift the codes behind it; two swapped names still
// pass.
static_assert(std::size(kModelTypes) == 26);

constexpr std::string_view kPidNames[] = {"ROLL", "PITCH", "YAW",   "ALT", "POS",
                                          "POSR", "NAVR",  "LEVEL", "MAG", "VEL"};

std::string pick(std::span<const std::string_view> table, size_t idx) {
  return std::string(idx < table.size() ? table[idx] : kUnknown);
}

uint8_t low_byte(unsigned v) { return static_cast<uint8_t>(v); }

}  // namespace

std::string gps_mode(unsigned mode) {
  // Tested before the table, whose four entries would turn 15 into "Unknown". A mode of 271 also
  // matches, since its low byte is 271 - 256 = 15.
  if (low_byte(mode) == kGpsModeEmergency) return "Emergency landing";
  return pick(kGpsModes, low_byte(mode));
}

std::string bb_disarm(unsigned reason) { return pick(kDisarm, low_byte(reason)); }

std::string nav_state(unsigned state) { return pick(kNavStates, low_byte(state)); }

std::string nav_error(unsigned error) { return pick(kNavErrors, low_byte(error)); }

std::string ltm_mode(unsigned mode) { return pick(kLtmModes, low_byte(mode)); }

// Not narrowed to a byte: 256 gives "Unknown" here, not the empty name of type 0.
std::string get_mrtype(unsigned type) { return pick(kModelTypes, type); }

// A result of 0 is ambiguous, as both an empty name and an unmatched one give it. "QUADX" gives 3,
// but "quadx" gives 0 because the comparison is exact.
unsigned find_model(std::string_view name) {
  for (size_t i = 0; i < std::size(kModelTypes); i++)
    if (kModelTypes[i] == name) return static_cast<unsigned>(i);
  return 0;
}

std::string get_pidname(unsigned index) { return pick(kPidNames, index); }

// Takes one sensor at a time: a value combining several of these bits equals none of the cases and
// ends in the abort.
std::string sensors_to_string(MSPSensors sensor) {
  switch (sensor) {
    case MSPSensors::ACC: return "Acc";
    case MSPSensors::BARO: return "Baro";
    case MSPSensors::MAG: return "Mag";
    case MSPSensors::GPS: return "GPS";
    case MSPSensors::SONAR: return "Sonar";
    default: break;
  }
  // An assertion: it always reaches standard error as well as the log file.
  std::string line = "ERROR:mspcmd:" + std::string(__func__) +
                     ": code should not be reached (sensor " +
                     std::to_string(static_cast<unsigned>(sensor)) + ")\n";
  // Both writes must come before std::abort, which ends the process without running destructors.
  TovoLog::fputs(line);
  std::fputs(line.c_str(), stderr);
  std::abort();
}

// Each value listed here needs its own case in sensors_to_string, or naming it would abort.
std::array<MSPSensors, 5> sensors_all() {
  return {MSPSensors::ACC, MSPSensors::BARO, MSPSensors::MAG, MSPSensors::GPS, MSPSensors::SONAR};
}

}  // namespace msp
