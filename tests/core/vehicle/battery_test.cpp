// SPDX-License-Identifier: GPL-3.0-or-later
// The battery: cell detection and the level thresholds, the smoothing ring, the level
// alarms (once each, logged during a replay), the analog report with its RSSI, current and
// session-log record, and the alarm sounds with beeps switched off.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "conf_folder.hpp"
#include "core/vehicle/battery.hpp"
#include "core_harness.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::LogCapture;
using testsupport::LogTail;
using testsupport::TempDir;
using Dock = MainWindow::DockItem;

namespace {

// The alarm sounds where the configuration lookup finds them first.
struct Sounds {
  Sounds() {
    for (const char* name : {"orange.ogg", "bleet.ogg", "beep-sound.ogg"}) conf.put(name, "OggS");
  }
  testsupport::ConfFolder conf;
};

// The sounds played, by file name.
std::vector<std::string> plays(const NeighbourLog& log) {
  std::vector<std::string> out;
  for (const auto& e : log.entries()) {
    if (e.rfind("AudioPlayer.play(", 0) != 0) continue;
    const auto slash = e.rfind('/');
    out.push_back(e.substr(slash + 1, e.size() - slash - 2));
  }
  return out;
}

// The arguments of the latest battery panel update.
struct Panel {
  std::string text;
  int level = -99;
  bool visible = false;
  double volts = -1;
};
Panel panel(const NeighbourLog& log) {
  const std::string prefix = "NavStatus.volt_update(";
  const auto& es = log.entries();
  for (auto it = es.rbegin(); it != es.rend(); ++it) {
    if (it->rfind(prefix, 0) != 0) continue;
    const auto args = it->substr(prefix.size(), it->size() - prefix.size() - 1);
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      const auto comma = args.find(", ", start);
      parts.push_back(args.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 2;
    }
    if (parts.size() != 4) break;
    return {parts[0], std::stoi(parts[1]), parts[2] == "true", std::stod(parts[3])};
  }
  return {};
}

class BatteryTest : public ::testing::Test {
 protected:
  BatteryTest() : h(CoreHarness::closed()) {}

  Battery& bat() { return h.core.battery(); }
  AppState::Battery& st() { return h.state().battery; }
  std::vector<std::string> plays() const { return ::plays(h.fakes.log); }
  Panel panel() const { return ::panel(h.fakes.log); }
  void feed(uint16_t r, int times = 1) {
    for (int i = 0; i < times; ++i) bat().set_bat_stat(r);
  }

  Sounds sounds;
  CoreHarness h;
};

struct CellCase {
  uint16_t r;
  bool detected;
  int cells;
  std::array<float, 5> limits;
  int level;
  const char* text;
  double volts;
  std::vector<std::string> sounds;
};

TEST_F(BatteryTest, FirstVoltageFixesCellsThresholdsAndLevel) {
  const std::vector<CellCase> cases = {
      {168, true, 4, {14.8f, 14.28f, 13.88f, 12.0f, 8.0f}, 0, "16.8v", 16.8, {}},
      // 110 / 37 rounds down: two cells, so an 11 V pack shows full.
      {110, true, 2, {7.4f, 7.14f, 6.94f, 6.0f, 4.0f}, 0, "11.0v", 11.0, {}},
      // One cell: 36 / 37 and 30 / 37 would be no cell at all.
      {36, true, 1, {3.7f, 3.57f, 3.47f, 3.0f, 2.0f}, 1, "3.6v", 3.6, {}},
      {30, true, 1, {3.7f, 3.57f, 3.47f, 3.0f, 2.0f}, 3, "3.0v", 3.0, {"bleet.ogg"}},
      {20, true, 1, {3.7f, 3.57f, 3.47f, 3.0f, 2.0f}, 4, "n/a", 2.0, {}},
      // Under 2.0 V: the undefined level at 0 V, and nothing is counted.
      {19, false, 0, {0, 0, 0, 0, 0}, 4, "n/a", 0.0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    CoreHarness fresh(CoreHarness::closed());
    fresh.fakes.main_window.visible[Dock::BAT_MON] = true;
    fresh.core.battery().set_bat_stat(c.r);
    const auto& b = fresh.state().battery;
    EXPECT_EQ(b.cells_detected, c.detected);
    EXPECT_EQ(b.cells, c.cells);
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(b.vcol->levels[i].limit, c.limits[i]) << i;
    EXPECT_EQ(b.level, c.level);
    EXPECT_EQ(fresh.fakes.log.count("NavStatus.volt_update("), 1u);
    const Panel p = ::panel(fresh.fakes.log);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.level, c.level);
    EXPECT_TRUE(p.visible);
    EXPECT_NEAR(p.volts, c.volts, 1e-5);
    EXPECT_EQ(::plays(fresh.fakes.log), c.sounds);
  }
}

TEST_F(BatteryTest, PanelShowsTextLevelVisibilityAndVolts) {
  feed(168);
  auto p = panel();
  EXPECT_EQ(p.text, "16.8v");
  EXPECT_EQ(p.level, 0);
  EXPECT_FALSE(p.visible);
  EXPECT_NEAR(p.volts, 16.8, 1e-5);
  // Below every threshold the pack shows critical, not an index past the table.
  feed(70);
  p = panel();
  EXPECT_EQ(p.text, "7.0v");
  EXPECT_EQ(p.level, 3);
  EXPECT_EQ(st().level, 3);
  // No reading: the label of the last level at 0 V; the cell count stays.
  feed(0);
  p = panel();
  EXPECT_EQ(p.text, "n/a");
  EXPECT_EQ(p.level, 4);
  EXPECT_EQ(p.volts, 0.0);
  EXPECT_EQ(st().cells, 4);
}

TEST_F(BatteryTest, LevelSoundPlaysOnceUntilCellsAreCountedAgain) {
  // Four cells: low is 13.88 V up to medium's 14.28 V, critical 12.0 V up to 13.88 V.
  feed(168, 13);  // detection, then a full ring at 16.8 V
  feed(140, 12);  // the mean falls through medium (no sound) into low and stays there
  EXPECT_EQ(panel().level, 2);
  EXPECT_EQ(plays(), std::vector<std::string>{"orange.ogg"});
  feed(168, 12);
  EXPECT_EQ(panel().level, 0);
  feed(140, 12);
  EXPECT_EQ(panel().level, 2);
  EXPECT_EQ(plays(), std::vector<std::string>{"orange.ogg"});

  // A new connection: the reset forgets the cells and the identification the samples.
  st().cells_detected = false;
  bat().bat_annul();
  feed(168);
  feed(140, 12);
  EXPECT_EQ(plays(), (std::vector<std::string>{"orange.ogg", "orange.ogg"}));
  // Down to critical sounds its own alarm, once.
  feed(125, 24);
  EXPECT_EQ(panel().level, 3);
  EXPECT_EQ(plays(), (std::vector<std::string>{"orange.ogg", "orange.ogg", "bleet.ogg"}));
}

TEST_F(BatteryTest, DuringAReplayTheAlarmIsLoggedNotSounded) {
  for (uint32_t replay : {AppState::Link::REPLAY_TOVO, AppState::Link::REPLAY_BBOX | 4u}) {
    SCOPED_TRACE(replay);
    CoreHarness fresh(CoreHarness::closed());
    fresh.state().link.replay = replay;
    LogTail log;
    fresh.core.battery().set_bat_stat(168);
    fresh.core.battery().set_bat_stat(138);
    EXPECT_EQ(log.lines_with("battery alarm").size(), 1u);
    EXPECT_NE(log.messages().find("battery alarm 13.8\n"), std::string::npos) << log.text();
    EXPECT_EQ(fresh.fakes.log.count("AudioPlayer."), 0u);
    // Once only, as live.
    fresh.core.battery().set_bat_stat(138);
    EXPECT_EQ(log.lines_with("battery alarm").size(), 1u);
  }
}

TEST_F(BatteryTest, OneLowSampleInAFullRingMovesTheMeanByATwelfth) {
  feed(168, 13);
  ASSERT_EQ(st().n_samples, 12u);
  EXPECT_NEAR(panel().volts, 16.8, 1e-5);
  feed(156);
  EXPECT_EQ(st().n_samples, 12u);
  EXPECT_NEAR(panel().volts, 16.8 - 1.2 / 12, 1e-4);
  // The next one pushes out another of the old samples.
  feed(156);
  EXPECT_NEAR(panel().volts, 16.8 - 2 * 1.2 / 12, 1e-4);
  EXPECT_FLOAT_EQ(st().samples.back(), 15.6f);
  EXPECT_FLOAT_EQ(st().samples.front(), 16.8f);
}

TEST_F(BatteryTest, AnnulForgetsSamplesAndCurrentButNotTheCells) {
  h.core.battery().process_msp_analog(MSP_ANALOG{.vbat = 168, .powermetersum = 0});
  h.core.battery().process_msp_analog(
      MSP_ANALOG{.vbat = 160, .powermetersum = 321, .rssi = 0, .amps = 1500});
  ASSERT_EQ(st().n_samples, 1u);
  ASSERT_EQ(st().curr.mah, 321u);
  bat().bat_annul();
  EXPECT_EQ(st().n_samples, 0u);
  EXPECT_EQ(st().samples, (std::array<float, 12>{}));
  EXPECT_FALSE(st().curr.amps_valid);
  EXPECT_EQ(st().curr.centi_amps, 0u);
  EXPECT_EQ(st().curr.mah, 0u);
  EXPECT_TRUE(st().cells_detected);
  EXPECT_EQ(st().cells, 4);
}

TEST_F(BatteryTest, AnalogReportFeedsRadioCurrentAndBattery) {
  h.fakes.main_window.visible[Dock::RADIO_STATUS] = true;
  const MSP_ANALOG a{.vbat = 126, .powermetersum = 1234, .rssi = 800, .amps = 250};
  bat().process_msp_analog(a);
  bat().process_msp_analog(a);
  const auto& log = h.fakes.log;
  EXPECT_TRUE(log.contains("RadioStatus.update_rssi(800, true)")) << log.text();
  EXPECT_EQ(log.count("NavStatus.current("), 2u);
  EXPECT_TRUE(log.contains("NavStatus.current({valid=true centi_amps=250 mah=1234}, 2)"))
      << log.text();
  EXPECT_TRUE(st().curr.amps_valid);
  EXPECT_EQ(st().curr.centi_amps, 250u);
  EXPECT_EQ(st().cells, 3);
  EXPECT_EQ(panel().text, "12.6v");

  // No current and no consumption: the current display is left alone.
  h.fakes.log.clear();
  bat().process_msp_analog(MSP_ANALOG{.vbat = 126, .rssi = 800});
  EXPECT_EQ(log.count("NavStatus.current("), 0u);
  EXPECT_EQ(log.count("NavStatus.volt_update("), 1u);

  // With RSSI from the radio reply the analog one goes nowhere.
  h.fakes.log.clear();
  h.state().link.radio_seen = true;
  bat().process_msp_analog(a);
  EXPECT_EQ(log.count("RadioStatus."), 0u);
  EXPECT_EQ(log.count("NavStatus.volt_update("), 1u);
}

TEST_F(BatteryTest, SessionLogReplayTakesNoAnalogReport) {
  h.state().link.replay = AppState::Link::REPLAY_TOVO | AppState::Link::REPLAY_FAST;
  bat().process_msp_analog(MSP_ANALOG{.vbat = 126, .powermetersum = 5, .rssi = 800, .amps = 2});
  EXPECT_TRUE(h.fakes.log.entries().empty()) << h.fakes.log.text();
  EXPECT_FALSE(st().cells_detected);
  // A blackbox replay has no analog records of its own: its reports count.
  h.state().link.replay = AppState::Link::REPLAY_BBOX;
  bat().process_msp_analog(MSP_ANALOG{.vbat = 126, .powermetersum = 5, .rssi = 800, .amps = 2});
  EXPECT_TRUE(st().cells_detected);
}

TEST_F(BatteryTest, AnalogRecordInTheSessionLog) {
  TempDir dir;
  auto& logger = h.core.logger();
  logger.start(dir.path());
  ASSERT_TRUE(logger.get_is_logging());
  bat().process_msp_analog(
      MSP_ANALOG{.vbat = 126, .powermetersum = 1234, .rssi = 800, .amps = 250});
  h.state().link.radio_seen = true;
  bat().process_msp_analog(
      MSP_ANALOG{.vbat = 125, .powermetersum = 1240, .rssi = 700, .amps = 260});
  logger.stop();
  std::vector<std::string> analog;
  for (const auto& line : testsupport::split_lines(testsupport::read_file(logger.current_path())))
    if (line.find("\"type\":\"analog\"") != std::string::npos) analog.push_back(line);
  ASSERT_EQ(analog.size(), 2u);
  EXPECT_NE(analog[0].find("\"voltage\":12.6"), std::string::npos) << analog[0];
  EXPECT_NE(analog[0].find("\"power\":1234"), std::string::npos) << analog[0];
  EXPECT_NE(analog[0].find("\"rssi\":800"), std::string::npos) << analog[0];
  EXPECT_NE(analog[0].find("\"amps\":250"), std::string::npos) << analog[0];
  // The RSSI the radio reports instead is not logged as an analog one.
  EXPECT_NE(analog[1].find("\"rssi\":0"), std::string::npos) << analog[1];
}

TEST_F(BatteryTest, MediaPlayerFalseOrNoneSilencesEveryAlarm) {
  struct Case {
    std::optional<std::string> player;
    bool beeps;
  };
  const std::vector<Case> cases = {
      {"none", false}, {"false", false}, {"mpv", true}, {"", true}, {std::nullopt, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player.value_or("(unset)"));
    CoreHarness fresh(CoreHarness::closed());
    if (c.player) {
      fresh.settings->get_settings()->set_string("media-player", *c.player);
      fresh.settings->read_settings("media-player");
    }
    LogTail log;
    fresh.core.check_media_player();
    EXPECT_EQ(log.lines_with("Beeps disabled").size(), c.beeps ? 0u : 1u);
    EXPECT_EQ(fresh.state().window.beeps, c.beeps);
    fresh.core.battery().set_bat_stat(30);  // one cell, critical: its sound
    fresh.core.set_error_status("Link lost");
    fresh.core.play_alarm_sound("orange.ogg");
    EXPECT_EQ(fresh.fakes.log.count("AudioPlayer.play("), c.beeps ? 3u : 0u);
    // The status bar still shows the error.
    EXPECT_TRUE(fresh.fakes.log.contains("MainWindow.status_push(Link lost)"));
  }
}

TEST_F(BatteryTest, AlarmSoundAndStatusBarError) {
  {
    LogCapture warnings;
    h.core.play_alarm_sound(std::string_view());
    EXPECT_EQ(warnings.text, "play_alarm_sound: sfn != NULL\n");
  }
  // A sound that is not installed is skipped without a word.
  {
    LogCapture warnings;
    h.core.play_alarm_sound("no-such-sound.ogg");
    EXPECT_EQ(warnings.count(), 0);
  }
  EXPECT_EQ(h.fakes.log.count("AudioPlayer."), 0u);

  LogTail log;
  h.core.set_error_status("No response from FC");
  EXPECT_NE(log.messages().find("message => No response from FC\n"), std::string::npos);
  h.core.set_error_status(std::nullopt);
  const auto& es = h.fakes.log.entries();
  ASSERT_EQ(es.size(), 3u) << h.fakes.log.text();
  EXPECT_EQ(es[0], "MainWindow.status_push(No response from FC)");
  EXPECT_EQ(plays(), std::vector<std::string>{"beep-sound.ogg"});
  EXPECT_EQ(es[2], "MainWindow.status_push()");
}

}  // namespace
