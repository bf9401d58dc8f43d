// SPDX-License-Identifier: GPL-3.0-or-later
// units: distances, speeds and vertical speeds converted from SI units into the display
// units the user chose (settings display-distance and display-speed), with their
// labels, and the labels of GPS fix types. The settings are read at every call, so a
// change applies at once; without a settings store the SI units are shown.
//
// Threads: callable from any thread (the speech worker uses it); it only reads the two
// unit settings, which the store keeps in atomic words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace units {

// Display-distance values: 0 metres, 1 feet, 2 yards, 3 furlongs ("mfg").
// Display-speed values: 0 m/s, 1 km/h, 2 mph, 3 knots, 4 furlongs per microfortnight.

double distance(double metres);
double speed(double mps);
// m/s while display-speed is below 2 (metric units), else feet per second.
double va_speed(double mps);

std::string distance_units();
std::string speed_units();
std::string va_speed_units();

// Label of a GPS fix type: "no fix", "" (1), "2d", "3d"; 4 and above are 3-D fixes too.
std::string fix(uint32_t fix_type);

// The current display units (0 without a settings store).
uint32_t distance_unit();
uint32_t speed_unit();

// Factor from metres or from m/s into a display unit; none for a value outside the
// tables, whose values are shown unchanged (in SI units).
std::optional<double> distance_factor(uint32_t unit);
std::optional<double> speed_factor(uint32_t unit);

}  // namespace units
