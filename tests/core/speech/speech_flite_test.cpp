// SPDX-License-Identifier: GPL-3.0-or-later
// The real flite libraries, opened at run time, rendering into nothing.
#include "core/speech/speech.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

TEST(SpeechFlite, UnloadableVoiceFileFallsBackToTheBuiltInVoice) {
  speech::set_render_only(true);
  speech::set_api(3);
  ASSERT_EQ(speech::init("/nonexistent/voice.flitevox,1.2"), 3);
  EXPECT_THAT(testsupport::LogTail::whole().text(), HasSubstr("flite voice = cmu_us_slt\n"));
  speech::say("Sensors OK");
  EXPECT_EQ(speech::rendered_utterances(), 1);
}
