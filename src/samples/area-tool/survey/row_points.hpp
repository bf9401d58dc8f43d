// SPDX-License-Identifier: GPL-3.0-or-later
// RowPoints: one survey row, its two ends in the order in which the row is flown.
#pragma once

#include "survey/vec.hpp"

struct RowPoints {
  Vec start;
  Vec end;
};
