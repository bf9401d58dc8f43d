// SPDX-License-Identifier: GPL-3.0-or-later
// pos_format: latitudes and longitudes as people read them, either decimal degrees or
// degrees, minutes and seconds with a hemisphere letter (the caller passes the user's
// choice). The decimal mark follows the process's numeric locale.
#pragma once

#include <string>

namespace pos_format {

// "%.6f", or "DD:MM:SS.sN" / "DD:MM:SS.sS".
std::string lat(double degrees, bool dms);
// "%.6f", or "DDD:MM:SS.sE" / "DDD:MM:SS.sW".
std::string lon(double degrees, bool dms);
// "%.6f %.6f", or the two degrees-minutes-seconds texts joined by one blank.
std::string pos(double lat, double lon, bool dms);

}  // namespace pos_format
