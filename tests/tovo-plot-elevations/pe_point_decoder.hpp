// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes the elevation service's compressed point list, to check what the tool sent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "point_encoding.hpp"

namespace petest {

// The positions in 1e-5 degrees, or nothing for a character outside the alphabet or a
// truncated value.
std::optional<std::vector<pe::LatLon>> decode_points(const std::string& text);

}  // namespace petest
