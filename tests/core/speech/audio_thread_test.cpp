// SPDX-License-Identifier: GPL-3.0-or-later
// The speech worker: its sentences, the number speller, the queue rules and the worker thread
// writing to a real external program.
#include "core/speech/audio_thread.hpp"
#include "base/tovo_settings.hpp"
#include "core/speech/announce_state.hpp"
#include "core/speech/speech_program.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

using ::testing::HasSubstr;
using ::testing::Not;
using V = AudioThread::Vox;

namespace {

// Each test sets fields of the announce state and compares the complete sentence for a code, with
// no worker thread started. GoogleTest builds a new fixture per test, so the state starts from its
// defaults each time.
class Sentences : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are a global, so a fresh object keeps the units and bearing choice of one test
    // out of the next. The two values below are the baseline that single tests change.
    tovo_conf = TovoSettings::create();
    tovo_conf->set_p_distance(0);
    tovo_conf->set_say_bearing(false);
  }
  void TearDown() override { tovo_conf.reset(); }
  // Builds a new AudioThread per call, so only the shared state and the settings carry over
  // between calls. A code without a sentence gives "<nothing>", which cannot be confused with an
  // empty sentence.
  std::string say(V code, bool nicely = false) {
    auto t = AudioThread::create(nicely, state);
    return t->sentence(code).value_or("<nothing>");
  }

  // Shared with every AudioThread made here; tests change it between calls and expect the next
  // sentence to follow.
  std::shared_ptr<AnnounceState> state = std::make_shared<AnnounceState>();
};

// Reads a file that another process or thread writes, until `done` holds or ten seconds
// pass; the last text read.
std::string wait_for(const std::string& path, const std::function<bool(const std::string&)>& done) {
  std::string text;
  testsupport::pump_until(
      [&] {
        // The writer may not have created the file yet, so an unreadable path means keep polling,
        // not fail.
        if (access(path.c_str(), R_OK) != 0) return false;
        text = testsupport::read_file(path);
        return done(text);
      },
      10000);
  // After a timeout this is the incomplete text, so the caller's comparison shows how far the
  // writer got.
  return text;
}

}  // namespace

// Thousands and hundreds are split off only above 1000 and above 100: 1101 leaves 101 and gives
// "100 and 1", while 1100 leaves exactly 100, which stays whole after "and". Spacing is compared
// exactly, including the double space where the hundreds are absent, as in 1034.
TEST(AudioThreadSpeller, Table) {
  auto nice = AudioThread::create(true);
  const std::pair<int, const char*> cases[] = {
      {1234, "1000 200 and 34"},
      {1034, "1000  and 34"},
      {2000, "2000 "},
      {1000, "1000"},
      {250, "200 and 50"},
      {100, "100"},
      {99, "99"},
      {-250, "-200 and 50"},
      {0, "0"},
      {1100, "1000  and 100"},
      {1101, "1000 100 and 1"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(nice->say_nicely(n), text) << n;
  EXPECT_EQ(AudioThread::create(false)->say_nicely(1234), "1234");
  EXPECT_EQ(AudioThread::create(false)->say_nicely(-250), "-250");
}

TEST_F(Sentences, AltitudeVoltageAndDuration) {
  // Input is in centimetres. 1234 is 12.34 m and keeps one decimal, 2345 is 23.45 m and loses its
  // fraction. Negative heights are rounded to whole metres: -360 is -3.6 and gives -4, -50 is -0.5
  // and goes away from zero to -1.
  const std::pair<int32_t, const char*> baro[] = {
      {2345, "Altitude 23"}, {20000, "Altitude 200"}, {2000, "Altitude 20"},
      {500, "Altitude 5"},   {550, "Altitude 5.5"},   {1234, "Altitude 12.3"},
      {-360, "Altitude -4"}, {0, "Altitude 0"},       {-50, "Altitude -1"},
  };
  for (const auto& [cm, text] : baro) {
    state->estalt = cm;
    EXPECT_EQ(say(V::BARO), text) << cm;
  }
  // 1500 m splits into 1000 and 500 with nothing left over, so no "and" follows.
  state->estalt = 150000;
  EXPECT_EQ(say(V::BARO, true), "Altitude 1000 500");

  state->volts = 12.0f;
  EXPECT_EQ(say(V::VOLTAGE), "Voltage 12");
  // 11.8 has no exact float value; the sentence must show one decimal and not the float's tail.
  state->volts = 11.8f;
  EXPECT_EQ(say(V::VOLTAGE), "Voltage 11.8");

  // Zero takes the singular, like one.
  const std::pair<int, const char*> mins[] = {{1, "1 minute"}, {0, "0 minute"}, {2, "2 minutes"}};
  for (const auto& [m, text] : mins) {
    state->mins = m;
    EXPECT_EQ(say(V::DURATION), text);
  }
}

TEST_F(Sentences, RangeAndBearing) {
  state->cg_range = 1500;
  EXPECT_EQ(say(V::RANGE_BRG), "Range 1.5k");
  state->cg_range = 999;
  EXPECT_EQ(say(V::RANGE_BRG), "Range 999");
  EXPECT_EQ(say(V::RANGE_BRG, true), "Range 900 and 99");

  tovo_conf->set_say_bearing(true);
  state->cg_range = 500;
  // A negative direction is brought into the compass circle: -90 + 360 = 270.
  state->cg_direction = -90;
  EXPECT_EQ(say(V::RANGE_BRG), "Range 500, bearing 270");
  // The reciprocal turns the bearing by 180 and wraps it: 270 + 180 - 360 = 90.
  state->recip = true;
  EXPECT_EQ(say(V::RANGE_BRG), "Range 500, bearing 90");

  // Feet: the converted whole number, never kilometres.
  tovo_conf->set_say_bearing(false);
  tovo_conf->set_p_distance(1);
  // 1500 m is about 4921.3 ft. The same range in metres was shortened to "1.5k" above.
  state->cg_range = 1500;
  EXPECT_EQ(say(V::RANGE_BRG), "Range 4921");
  state->gps_elev = 100;
  EXPECT_EQ(say(V::ELEVATION), "Elevation 328.");
  tovo_conf->set_p_distance(0);
  EXPECT_EQ(say(V::ELEVATION), "Elevation 100.");
  // Altitude stays in metres whatever the display unit.
  tovo_conf->set_p_distance(1);
  state->estalt = 2345;
  EXPECT_EQ(say(V::BARO), "Altitude 23");
}

TEST_F(Sentences, NavigationStates) {
  // Mode, waypoint number, sentence. The number decides the wording in mode 5, where 0 means the
  // mission is just starting. Modes 6, 15 and 255 must stay silent.
  const std::tuple<uint8_t, uint8_t, const char*> cases[] = {
      {0, 0, "Pilot has control"},
      {1, 0, "Return to home initiated"},
      {2, 0, "Returning home"},
      {3, 0, "Position hold"},
      {4, 0, "Timed position hold"},
      {5, 0, "Starting Mission"},
      {5, 3, "Navigating to way point 3"},
      {6, 0, "<nothing>"},
      {7, 4, "Starting jump for 4"},
      {8, 0, "Starting to land"},
      {9, 0, "Landing"},
      {10, 0, "Landed"},
      {11, 0, "Settling before land"},
      {12, 0, "Starting descent"},
      {13, 0, "Hover above home"},
      {14, 0, "Emergency landing"},
      {15, 0, "<nothing>"},
      {255, 0, "<nothing>"},
  };
  for (const auto& [mode, wp, text] : cases) {
    AnnounceState::NavInfo n;
    n.nav_mode = mode;
    n.wp_number = wp;
    state->nav = n;
    EXPECT_EQ(say(V::NAV_STATUS), text) << int(mode);
  }
  AnnounceState::NavInfo n;
  n.nav_mode = 5;
  n.wp_number = 7;
  state->nav = n;
  // Reaching the last point is not enough for "Navigating home": with 7 of 7 the waypoint is still
  // named until have_rth is set as well.
  state->nm_pts = 7;
  EXPECT_EQ(say(V::NAV_STATUS), "Navigating to way point 7");
  state->have_rth = true;
  EXPECT_EQ(say(V::NAV_STATUS), "Navigating home");
}

TEST_F(Sentences, ModesTextsAndFixedSentences) {
  const std::pair<uint8_t, const char*> ltm[] = {
      {0, "<nothing>"}, {1, "Acro"},       {4, "Acro"},    {5, "<nothing>"}, {8, "Altitude Hold"},
      {9, "<nothing>"}, {17, "<nothing>"}, {18, "Cruise"}, {21, "Autotune"}, {30, "Unknown"},
  };
  for (const auto& [m, text] : ltm) {
    state->xfmode = m;
    EXPECT_EQ(say(V::LTM_MODE), text) << int(m);
  }
  // The same xfmode field is read through a different table here: 0 and 9 are silent as LTM modes
  // but have names as sport modes.
  state->xfmode = 0;
  EXPECT_EQ(say(V::SPORT_MODE), "Manual");
  state->xfmode = 9;
  EXPECT_EQ(say(V::SPORT_MODE), "GPS Hold");

  state->set_fmode("ANGLE");
  EXPECT_EQ(say(V::FMODE), "ANGLE mode");
  state->set_arm_msg("Disarmed, throttle high");
  EXPECT_EQ(say(V::ARM_STATUS), "Disarmed, throttle high");
  state->set_host_batt_status("Host battery low");
  EXPECT_EQ(say(V::HOST_POWER), "Host battery low");
  state->mah = 1234;
  EXPECT_EQ(say(V::MAH), "1234 milliamp hour");
  state->hdr = 359;
  EXPECT_EQ(say(V::HEADING), "Heading 359");
  EXPECT_EQ(say(V::HEADING, true), "Heading 300 and 59");

  // Navigation errors are spoken by their own texts.
  for (auto [err, text] : {std::pair<uint8_t, const char*>{11, "Landing"},
                           {9, "GPS fix lost"},
                           {2, "GPS spoiled"},
                           {12, "Unknown"}}) {
    AnnounceState::NavInfo n;
    // The mode stays at 9 while the error varies, so the differing texts must come from nav_error.
    // Error 11 alone would not show this, as mode 9 is also spoken as "Landing".
    n.nav_mode = 9;
    n.nav_error = err;
    state->nav = n;
    EXPECT_EQ(say(V::NAV_ERR), text) << int(err);
  }

  EXPECT_EQ(say(V::GPS_CRIT), "GPS Critical Failure");
  EXPECT_EQ(say(V::FAILSAFE), "FAIL SAFE");
  EXPECT_EQ(say(V::HW_OK), "Sensors OK");
  EXPECT_EQ(say(V::HW_BAD), "Sensor Failure");
  EXPECT_EQ(say(V::HOME_CHANGED), "Home position changed");
  EXPECT_EQ(say(V::HOME_OFFSET), "Home offset applied");
  // The version text after the prefix changes between builds, so only the prefix is compared.
  EXPECT_THAT(say(V::AUDIO_TEST), HasSubstr("TOVO audio test, version "));
  EXPECT_EQ(say(V::DONE), "<nothing>");
  EXPECT_EQ(say(static_cast<V>(0)), "<nothing>");
  EXPECT_EQ(say(static_cast<V>(24)), "<nothing>");
}

TEST_F(Sentences, SatellitesAreRateLimited) {
  double clock = 100.0;
  // One object is kept for the whole test, because say() would make a new one per call and lose
  // the time of the last announcement. The clock is captured by reference, so adding to it passes
  // time without sleeping.
  auto t = AudioThread::create(false, state, [&] { return clock; });
  auto sats = [&] { return t->sentence(V::MODSAT).value_or("<nothing>"); };
  state->numsat = 1;
  EXPECT_EQ(sats(), "1 satellite");
  // A changed count is spoken at once, even with the clock standing still; only repeats of the
  // same count are held back.
  state->numsat = 0;
  EXPECT_EQ(sats(), "0 satellites");
  state->numsat = 8;
  EXPECT_EQ(sats(), "8 satellites");
  clock += 5;
  EXPECT_EQ(sats(), "<nothing>");
  clock += 5;  // exactly 10 s: not yet
  EXPECT_EQ(sats(), "<nothing>");
  // 11 s after the sentence at 100. The two silent calls between must not restart the interval, or
  // this one would be silent too.
  clock += 1;
  EXPECT_EQ(sats(), "8 satellites");
}

TEST(AudioThreadQueue, MoreThanTenWaitingAreThrownAway) {
  auto t = AudioThread::create(false);
  // The worker is never started, so nothing drains the queue. The eleventh message finds ten
  // waiting, which is still allowed.
  for (int i = 0; i < 11; ++i) t->message(V::HW_OK, false);
  EXPECT_EQ(t->waiting(), 11u);
  EXPECT_THAT(testsupport::LogTail::whole().text(), Not(HasSubstr("cleared voice queue")));
  // This one finds eleven waiting: they are dropped and it is then queued itself, leaving one.
  t->message(V::FAILSAFE, false);
  EXPECT_EQ(t->waiting(), 1u);
  EXPECT_THAT(testsupport::LogTail::whole().text(), HasSubstr("cleared voice queue\n"));
  t->clear();
  EXPECT_EQ(t->waiting(), 0u);
}

// The worker against a real external program: order, urgent codes, dot decimal, the "\n\n"
// after each sentence and the program's argument vector.
TEST(AudioThreadWorker, ExternalProgramGetsSentencesInOrder) {
  tovo_conf = TovoSettings::create();
  tovo_conf->set_say_bearing(true);
  auto state = std::make_shared<AnnounceState>();
  state->cg_range = 500;
  state->cg_direction = -90;
  testsupport::TempDir dir;
  const std::string out = dir.file("rec");
  std::string error;
  // The command line is split at blanks, and the double space must not produce an empty argument;
  // the args file checked at the end holds one argument per line.
  auto fd = speech_program::start(std::string(SPEECH_RECORDER) + " " + out + "  two words", &error);
  ASSERT_TRUE(fd) << error;

  auto t = AudioThread::create(false, state);
  // Queued before the worker runs, as when it is busy speaking: the urgent one goes first.
  t->message(V::HW_OK, false);
  t->message(V::HOME_CHANGED, false);
  t->message(V::RANGE_BRG, false);
  t->message(V::FAILSAFE, true);
  t->message(V::NAV_STATUS, false);  // state 0
  t->start(true, *fd);
  // FAILSAFE was queued fourth but comes first; the others keep their order. The range sentence
  // has a full stop where sentence() gives a comma.
  const std::string expected =
      "FAIL SAFE\n\nSensors OK\n\nHome position changed\n\nRange 500. bearing 270\n\n"
      "Pilot has control\n\n";
  EXPECT_EQ(wait_for(out + ".input", [&](const std::string& s) { return s == expected; }),
            expected);
  // Stop the worker before closing the descriptor it writes to; otherwise a late write could hit a
  // closed or reused descriptor.
  t->stop();
  EXPECT_FALSE(t->started());
  close(*fd);
  EXPECT_EQ(testsupport::read_file(out + ".args"), out + "\ntwo\nwords\n");
  tovo_conf.reset();
}

TEST(AudioThreadWorker, EndedProgramFallsBackToTheEngine) {
  std::string error;
  // This program starts successfully but exits without reading its input, so the failure appears
  // only when the worker writes.
  auto fd = speech_program::start("true", &error);
  ASSERT_TRUE(fd) << error;
  // A write made before the exit could still land in the pipe buffer and succeed, hiding the
  // failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let it exit
  auto t = AudioThread::create(false);
  t->start(false, *fd);
  t->message(V::HW_BAD, false);
  t->message(V::HW_OK, false);
  // Waits for the second sentence, which shows that the worker carried on after the failed write.
  const std::string log = wait_for(testsupport::LogTail::path(), [](const std::string& s) {
    return s.find("null speech say Sensors OK\n") != std::string::npos;
  });
  t->stop();
  close(*fd);
  EXPECT_THAT(log, HasSubstr("speech program input failed"));
  EXPECT_THAT(log, HasSubstr("null speech say Sensors OK\n"));
}

TEST(AudioThreadWorker, MissingProgramIsAnError) {
  std::string error;
  EXPECT_FALSE(speech_program::start("/nonexistent/speaker --fast", &error));
  EXPECT_FALSE(error.empty());
  // Blanks alone name no program. Only the result is checked, since error still holds the text of
  // the previous call.
  EXPECT_FALSE(speech_program::start("   ", &error));
}

TEST(AudioThreadWorker, StartsAndStopsWithoutHanging) {
  // Repeated to give start and stop races a chance to show; every third round also has an urgent
  // message pending when stop is called.
  for (int i = 0; i < 20; ++i) {
    auto t = AudioThread::create(i % 2);
    EXPECT_FALSE(t->started());
    t->stop();  // never started: nothing to join
    t->start(false, 0);
    EXPECT_TRUE(t->started());
    if (i % 3 == 0) t->message(V::HW_OK, true);
    t->stop();
    t->stop();
  }
  // Dropped while its worker still waits: the worker keeps the object alive until DONE.
  auto t = AudioThread::create(false);
  t->start(false, 0);
  // The weak pointer observes the lifetime without extending it. After the reset, raw is valid
  // only because the worker holds its own reference.
  std::weak_ptr<AudioThread> weak = t;
  auto raw = t.get();
  t.reset();
  EXPECT_FALSE(weak.expired());
  // DONE ends the worker and releases the last reference, so raw must not be used after this call.
  raw->message(V::DONE, false);
  // Polls for up to 5 s (1000 times 5 ms), as the object goes away on the worker's own schedule.
  for (int i = 0; i < 1000 && !weak.expired(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(weak.expired());
}
