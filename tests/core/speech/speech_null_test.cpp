// SPDX-License-Identifier: GPL-3.0-or-later
// The speech layer with no engine chosen, and its pure helpers.
#include "core/speech/speech.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

TEST(SpeechEngine, NamesAndMaskChooseTheEngine) {
  EXPECT_EQ(speech::get_speech_api_mask(), 7);
  EXPECT_EQ(speech::api_from_name("espeak"), 1);
  EXPECT_EQ(speech::api_from_name("speechd"), 2);
  EXPECT_EQ(speech::api_from_name("flite"), 3);
  // "external" is not an engine bit of the mask: it is handled outside the layer.
  EXPECT_EQ(speech::api_from_name("external"), 0);
  EXPECT_EQ(speech::api_from_name("none"), 0);
  EXPECT_EQ(speech::api_from_name("festival"), 0);
}

TEST(SpeechEngine, SpeechdVoiceTypes) {
  const std::pair<const char*, int> cases[] = {
      {"male2", 2},      {"male3", 3},        {"female1", 4}, {"female2", 5}, {"female3", 6},
      {"child_male", 7}, {"child_female", 8}, {"default", 1}, {"", 1},        {"Female2", 1},
  };
  for (const auto& [voice, type] : cases)
    EXPECT_EQ(speech::speechd_voice_type(voice), type) << voice;
}

TEST(SpeechEngine, FliteVoiceText) {
  auto v = speech::flite_parse_voice("/usr/share/voices/x.flitevox,1.2");
  EXPECT_EQ(v.file, "/usr/share/voices/x.flitevox");
  EXPECT_DOUBLE_EQ(v.stretch, 1.2);
  v = speech::flite_parse_voice("default");
  EXPECT_EQ(v.file, "default");
  EXPECT_EQ(v.stretch, 0.0);
  v = speech::flite_parse_voice("");
  EXPECT_EQ(v.file, "");
  v = speech::flite_parse_voice("a.flitevox,slow");
  EXPECT_EQ(v.file, "a.flitevox");
  EXPECT_EQ(v.stretch, 0.0);
}

TEST(SpeechEngine, NoEngineLogsEachSentence) {
  speech::set_api(0);
  speech::set_api(77 << 8);  // only the low byte counts: still no engine
  EXPECT_EQ(speech::init("default"), 0);
  speech::say("Range 500");
  speech::say("Heading 90");
  const std::string log = testsupport::LogTail::whole().text();
  EXPECT_THAT(log, HasSubstr("null speech say Range 500\n"));
  EXPECT_THAT(log, HasSubstr("null speech say Heading 90\n"));
}
