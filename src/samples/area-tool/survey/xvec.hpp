// SPDX-License-Identifier: GPL-3.0-or-later
// XVec: where two segments cross. `t` is the fraction along the first segment (0 at its
// start, 1 at its end); it is not a number when the two segments lie on one line.
#pragma once

#include "survey/vec.hpp"

struct XVec {
  double t = 0.0;
  Vec point;
};
