// SPDX-License-Identifier: GPL-3.0-or-later
// The number form of the revised mission file.
//
// The shortest text that reads back to the same double, with '.' as decimal mark in every
// locale; exponent form ("1e-05", "1.5e+06") when the decimal exponent is below -4 or at
// least 6, with at least two exponent digits.
#pragma once

#include <string>

namespace pe {

std::string format_float(double v);

}  // namespace pe
