// SPDX-License-Identifier: GPL-3.0-or-later
// The row generator runs on every vertex drag: it may allocate the row array and
// nothing else. This program counts every allocation through operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "survey/area_calc.hpp"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load()) {
    ++allocations;
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
// GCC takes the pointer for one of its own operator new and warns about free(); here
// operator new is this file's and uses malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

// A 40-vertex polygon (a star) so the clipper runs many crossing tests per row.
std::vector<Vec> star() {
  std::vector<Vec> v;
  for (int i = 0; i < 40; ++i) {
    const double a = i * 0.15707963267948966;
    const double r = i % 2 == 0 ? 0.01 : 0.004;
    v.push_back({8.5 + r * std::cos(a), 47.3 + r * std::sin(a)});
  }
  return v;
}

TEST(SurveyAllocations, OnlyTheRowArrayIsAllocated) {
  const std::vector<Vec> poly = star();
  std::vector<RowPoints> rows;

  allocations = 0;
  counting = true;
  const bool ok = AreaCalc::generateRows(poly, 1, 33, 60, rows);
  counting = false;
  ASSERT_TRUE(ok);
  ASSERT_GT(rows.size(), 10u);
  EXPECT_EQ(allocations.load(), 1);

  // A drag reuses the array: no allocation at all once it is large enough.
  allocations = 0;
  counting = true;
  for (int i = 0; i < 50; ++i) {
    AreaCalc::generateRows(poly, static_cast<std::uint8_t>(i % 2), 33, 60, rows);
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
