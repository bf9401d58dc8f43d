// SPDX-License-Identifier: GPL-3.0-or-later
// Speech switched on and off with an external speech program: the program is started once
// for the process's speech, and every later speech thread writes to the same pipe; a
// program that cannot be started is logged and speech goes on without it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/tovo_settings.hpp"
#include "core/panels/nav_status_model.hpp"
#include "core/panels/speech_switch.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "panels_test_support.hpp"
#include "test_support.hpp"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string wait_for(const std::string& path, const std::string& needle) {
  std::string text;
  testsupport::pump_until(
      [&] {
        if (access(path.c_str(), R_OK) != 0) return false;
        text = testsupport::read_file(path);
        return text.find(needle) != std::string::npos;
      },
      10000);
  return text;
}

}  // namespace

TEST(SpeechSwitch, ExternalProgramStartedOnceAcrossOffAndOn) {
  tovo_conf = TovoSettings::create();
  testsupport::TempDir dir;
  const std::string out = dir.file("speech");
  const std::string command = std::string(SPEECH_COUNTER) + " " + out;
  auto state = std::make_shared<AnnounceState>();
  RecordingView view;
  {
    SpeechSwitch speech(state);
    NavStatusModel nav(view, speech, state, nullptr, VCol::create(), false);
    nav.set_audio_status(2);
    nav.logspeak_init(std::nullopt, false, command);
    EXPECT_TRUE(speech.speech_on());
    EXPECT_GT(speech.program_input(), 0);
    MSP_NAV_STATUS ns;
    ns.nav_state = 5;
    ns.wp_number = 1;
    nav.update(ns, true, false);
    EXPECT_THAT(wait_for(out + ".input", "Navigating to way point 1\n\n"),
                HasSubstr("Navigating to way point 1\n\n"));

    nav.logspeak_close();
    EXPECT_FALSE(speech.speech_on());
    EXPECT_FALSE(speech.has_thread());
    nav.update_fmode("Angle");  // speech off: not spoken
    nav.logspeak_init(std::nullopt, true, command);
    state->cg_range = 500;
    state->cg_direction = -90;
    nav.comp_gps({500, -90, 0}, false);
    nav.announce(static_cast<uint8_t>(NavStatusSPK::GPS));
    const auto text = wait_for(out + ".input", "Range 500");
    EXPECT_THAT(text, Not(HasSubstr("Angle mode")));
    EXPECT_EQ(testsupport::read_file(out + ".starts"), "start\n");
  }
  // The switch closes the pipe when it goes, and the program ends.
  EXPECT_THAT(wait_for(out + ".input", "Range 500"), HasSubstr("Range 500"));
  tovo_conf.reset();
}

TEST(SpeechSwitch, ProgramThatCannotStartIsLoggedAndSpeechStaysOn) {
  testsupport::LogTail log;
  auto state = std::make_shared<AnnounceState>();
  SpeechSwitch speech(state);
  speech.start(std::nullopt, false, "/nonexistent/tovo-speaker --fast");
  EXPECT_TRUE(speech.speech_on());
  EXPECT_EQ(speech.program_input(), 0);
  EXPECT_EQ(log.lines_with("spawn \"/nonexistent/tovo-speaker --fast\", ").size(), 1u);
  // The sentences fall to the speech engine, which (none set up) logs them.
  state->set_host_batt_status("Host battery low");
  speech.message(AudioThread::Vox::HOST_POWER, false);
  EXPECT_TRUE(log.wait_for("null speech say Host battery low"));
  speech.stop();
  speech.start(std::nullopt, false, "/nonexistent/tovo-speaker --fast");
  EXPECT_EQ(log.lines_with("spawn ").size(), 1u);  // set up once
}
