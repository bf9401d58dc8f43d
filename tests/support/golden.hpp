// SPDX-License-Identifier: GPL-3.0-or-later
// Golden files: output compared with an expected file kept under tests/fixtures/.
//
// On a mismatch the output is left as "<name>.actual" in the build folder, at the
// expected file's path below it (build/tests/fixtures/mission/set.mission.actual beside
// tests/fixtures/mission/set.mission), and the check fails naming both, so the two can
// be compared with any diff program. A match leaves an earlier ".actual" alone, since
// several checks of one run may compare with the same file. The check never writes the
// expected file and fails when it is missing: a new golden file is written and looked
// over by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The file of tests/fixtures/ at `relative` ("mission/set.mission").
std::string golden_path(const std::string& relative);
// Where a mismatching output of that file is left.
std::string golden_actual_path(const std::string& relative);

// Success when `actual` equals the golden file byte for byte.
::testing::AssertionResult matches_golden(const std::string& actual, const std::string& relative);

}  // namespace testsupport
