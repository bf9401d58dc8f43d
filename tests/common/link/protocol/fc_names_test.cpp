// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware family read from a word or from the program's name.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "link/protocol/mw_chooser_fc.hpp"

namespace {

using E = mw_chooser::MWVAR;

TEST(FcFromName, OnlyExactLowerCaseWordsNameAFamily) {
  const struct {
    const char* word;
    E want;
  } cases[] = {
      {"mw", E::MWOLD},    {"mwnav", E::MWNEW}, {"cf", E::CF},      {"bf", E::CF},
      {"inav", E::INAV},   {"auto", E::AUTO},   {"INAV", E::UNDEF}, {"Mw", E::UNDEF},
      {"inav ", E::UNDEF}, {"mwn", E::UNDEF},   {"", E::UNDEF},     {"x", E::UNDEF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(mw_chooser::fc_from_name(c.word), c.want);
  }
}

TEST(FcFromAppName, ExactlyTwoPiecesWithAFamilyRenameTheProgram) {
  const struct {
    const char* app;
    E want;
    const char* name;
  } cases[] = {
      {"tool-inav", E::INAV, "tool"},
      {"tool-bf", E::CF, "tool"},
      {"tool-mwnav", E::MWNEW, "tool"},
      {"tool-auto", E::AUTO, "tool"},
      {"tool-x-inav", E::UNDEF, "tool-x-inav"},  // three pieces
      {"tool-inav-", E::UNDEF, "tool-inav-"},    // an empty third piece is still a piece
      {"tool-", E::UNDEF, "tool-"},
      {"tool-Inav", E::UNDEF, "tool-Inav"},
      {"tool", E::UNDEF, "tool"},
      {"", E::UNDEF, ""},
      // A family, but an empty plain name would leave the configuration lookup no folder.
      {"-inav", E::INAV, "-inav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    const auto got = mw_chooser::fc_from_app_name(c.app);
    EXPECT_EQ(got.fc, c.want);
    EXPECT_EQ(got.name, c.name);
  }
}

TEST(FcFromArg0, TheProcessTakesThePlainNameOnce) {
  // No application name is set in this process, so GLib hands out the program name.
  g_set_prgname("tool-inav");
  ASSERT_STREQ(g_get_application_name(), "tool-inav");
  EXPECT_EQ(mw_chooser::fc_from_arg0(), E::INAV);
  EXPECT_STREQ(g_get_application_name(), "tool");
  EXPECT_STREQ(g_get_prgname(), "tool-inav");
  // The plain name names no family; asking again changes nothing.
  EXPECT_EQ(mw_chooser::fc_from_arg0(), E::UNDEF);
  EXPECT_STREQ(g_get_application_name(), "tool");
}

}  // namespace
