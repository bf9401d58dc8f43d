// SPDX-License-Identifier: GPL-3.0-or-later
// Speech switched on with the flite engine, rendering without a sound device: without a voice
// the engine is set up with "default", and the log says it spells numbers nicely.
#include <gtest/gtest.h>

#include "core/panels/speech_switch.hpp"
#include "core/speech/speech.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

TEST(SpeechSwitchFlite, DefaultVoiceAndNiceNumbers) {
  speech::set_render_only(true);
  speech::set_api(3);
  testsupport::LogTail log;
  auto state = std::make_shared<AnnounceState>();
  SpeechSwitch speech(state);
  speech.start(std::nullopt, false, std::nullopt);
  ASSERT_EQ(speech.engine(), 3);
  EXPECT_EQ(log.lines_with("Initialised \"flite\" for speech, nicely").size(), 1u);
  state->hdr = 250;
  speech.message(AudioThread::Vox::HEADING, false);
  speech.stop();  // the queue is cleared, but a sentence being spoken ends first
  EXPECT_TRUE(log.lines_with("null speech say").empty());
}
