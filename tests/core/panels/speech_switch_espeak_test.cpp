// SPDX-License-Identifier: GPL-3.0-or-later
// Speech switched on and off with the espeak-ng engine, rendering without a sound device:
// the engine is initialised once, each switch-on speaks through a new thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/panels/speech_switch.hpp"
#include "core/speech/speech.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

TEST(SpeechSwitchEspeak, EngineInitialisedOnceAndSpeaksAfterEachSwitchOn) {
  speech::set_render_only(true);
  speech::set_api(1);
  testsupport::LogTail log;
  auto state = std::make_shared<AnnounceState>();
  SpeechSwitch speech(state);
  speech.start("en", false, std::nullopt);
  EXPECT_EQ(speech.engine(), 1);
  state->numsat = 9;
  speech.message(AudioThread::Vox::MODSAT, false);
  EXPECT_TRUE(testsupport::pump_until([] { return speech::rendered_utterances() >= 1; }, 20000));
  speech.stop();
  speech.start("en", false, std::nullopt);
  speech.message(AudioThread::Vox::GPS_CRIT, true);
  EXPECT_TRUE(testsupport::pump_until([] { return speech::rendered_utterances() >= 2; }, 20000));
  speech.stop();
  EXPECT_EQ(log.lines_with("Initialised \"espeak\" for speech").size(), 1u);
  EXPECT_TRUE(log.lines_with("null speech say").empty());
}
