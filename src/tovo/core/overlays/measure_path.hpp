// SPDX-License-Identifier: GPL-3.0-or-later
// measure_path: the length of a measured path and the text that reports it.
#pragma once

#include <span>
#include <string>

#include "base/geo.hpp"

namespace measure_path {

// The sum of the great-circle legs between consecutive points, in nautical miles; 0 for
// fewer than two points.
double total_nm(std::span<const geo::Position> points);
// "Distance 1852.0m (1.0nm)".
std::string result_text(double total_nm);

}  // namespace measure_path
