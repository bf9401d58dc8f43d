// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/build_info.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

TEST(BuildInfo, VersionIsThreeNumbers) {
  // regex_match must cover the whole text, so a suffix after the third number fails.
  EXPECT_TRUE(std::regex_match(buildinfo::get_id(), std::regex(R"(\d+\.\d+\.\d+)")));
}

TEST(BuildInfo, BuildIdIsOneShortBuffer) {
  const char* a = buildinfo::get_build();
  const char* b = buildinfo::get_build();
  // EXPECT_EQ on two char pointers compares addresses, so both calls must return the same storage,
  // not just equal text.
  EXPECT_EQ(a, b);
  EXPECT_LE(std::strlen(a), 79u);
  EXPECT_NE(std::strstr(a, " / "), nullptr) << a;
}

TEST(BuildInfo, HostAndTools) {
  EXPECT_TRUE(std::regex_search(buildinfo::get_build_host(),
                                std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ )")));
  EXPECT_NE(std::strstr(buildinfo::get_build_compiler(), " / "), nullptr);
}
