// SPDX-License-Identifier: GPL-3.0-or-later
// Switches LC_NUMERIC for one test and back to C.UTF-8 afterwards.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class NumericLocale {
 public:
  explicit NumericLocale(const char* name) { ok_ = std::setlocale(LC_NUMERIC, name) != nullptr; }
  ~NumericLocale() { std::setlocale(LC_NUMERIC, "C.UTF-8"); }
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// The decimal-comma locale that scripts/setup generates.
#define TOVO_DECIMAL_COMMA_LOCALE(var)                                                             \
  NumericLocale var("de_DE.UTF-8");                                                                \
  ASSERT_TRUE(var.ok()) << "locale de_DE.UTF-8 is missing: run scripts/setup"
