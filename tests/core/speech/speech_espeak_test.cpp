// SPDX-License-Identifier: GPL-3.0-or-later
// The real espeak-ng library, opened at run time, synthesising into memory.
#include "core/speech/speech.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SpeechEspeak, InitialisesAndSpeaksEachSentenceToTheEnd) {
  speech::set_render_only(true);
  speech::set_api(1);
  ASSERT_EQ(speech::init("en"), 1);
  speech::say("Range 1.5k, bearing 270");
  EXPECT_EQ(speech::rendered_utterances(), 1);
  speech::say("Altitude 23");
  EXPECT_EQ(speech::rendered_utterances(), 2);
  EXPECT_THAT(testsupport::LogTail::whole().text(), Not(HasSubstr("null speech say")));
}
