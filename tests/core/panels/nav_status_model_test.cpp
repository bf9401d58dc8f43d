// SPDX-License-Identifier: GPL-3.0-or-later
// The navigation status panel without its widgets: which telemetry changes queue which
// announcement, the periodic report with its capacity counter, the battery box's texts and
// style class, the resets, and the labels written only while the panel is shown.
#include <clocale>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pango/pango.h>

#include "base/tovo_settings.hpp"
#include "core/panels/battery_texts.hpp"
#include "core/panels/nav_status_model.hpp"
#include "core/session/logger.hpp"
#include "panels_test_support.hpp"
#include "test_support.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Label = NavStatusModel::Label;

namespace {

// Only the validity of the markup is checked, so all of Pango's output pointers are null.
bool parses(const std::string& markup) {
  return pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr);
}

// Bits of the audio status, which may be combined: kArm | kNav opens both gates.
constexpr uint8_t kArm = 1, kNav = 2;

class NavModel : public ::testing::Test {
 protected:
  // The members below, the model included, are constructed before SetUp runs, so the model's
  // constructor runs before these settings are created.
  void SetUp() override { tovo_conf = TovoSettings::create(); }
  void TearDown() override { tovo_conf.reset(); }

  // The fixed values show up in the label tests: GPS mode 3 reads "Mission", action 1 "WAYPOINT",
  // and bearing 0xab is 171 in decimal.
  MSP_NAV_STATUS ns(uint8_t state, uint8_t wp, uint8_t err = 0) {
    MSP_NAV_STATUS n;
    n.gps_mode = 3;
    n.nav_state = state;
    n.action = 1;
    n.wp_number = wp;
    n.nav_error = err;
    n.target_bearing = 0xab;
    return n;
  }
  LTM_SFRAME sframe(unsigned mode, bool armed, bool failsafe) {
    LTM_SFRAME s;
    // Bit 0 is armed, bit 1 is failsafe and the mode starts at bit 2. Mode 3, armed and in
    // failsafe, is 12 + 2 + 1 = 15.
    s.flags = static_cast<uint8_t>(mode << 2 | (failsafe ? 2 : 0) | (armed ? 1 : 0));
    return s;
  }

  // The sink, the view and the state are declared before the model because the model is built on
  // them and, being last, is destroyed first.
  RecordingSink sink;
  RecordingView view;
  std::shared_ptr<AnnounceState> state = std::make_shared<AnnounceState>();
  NavStatusModel model{view, sink, state, nullptr, VCol::create(), false};
};

}  // namespace

TEST_F(NavModel, NavigationStateTriggers) {
  model.set_audio_status(kNav);
  // The first flag says whether the panel is shown, the second whether the data came from LTM.
  // This frame speaks because it changes the state from its initial value.
  model.update(ns(5, 3), false, false);
  model.update(ns(5, 4), false, false);  // a new waypoint while navigating
  // take also empties the sink, so each expectation covers only the calls made since the previous
  // one.
  EXPECT_THAT(sink.take(), ElementsAre("nav-status!", "nav-status!"));
  model.update(ns(6, 4), false, false);
  model.update(ns(6, 5), false, false);  // state 6 changes waypoints silently
  EXPECT_THAT(sink.take(), ElementsAre("nav-status!"));
  model.update(ns(0, 5), false, false);
  model.update(ns(0, 6), false, false);  // so does state 0
  EXPECT_THAT(sink.take(), ElementsAre("nav-status!"));
  // An identical frame is no change and queues nothing.
  model.update(ns(0, 6), false, false);
  EXPECT_THAT(sink.take(), IsEmpty());

  // Without the nav bit only a navigation error speaks.
  model.set_audio_status(kArm);
  // The state does change here, from 0 to 3, so the silence is due to the missing nav bit.
  model.update(ns(3, 1), false, false);
  EXPECT_THAT(sink.take(), IsEmpty());
}

TEST_F(NavModel, NavigationErrorTriggers) {
  // No audio status is set in this part, so what is spoken below needs speech to be on but not the
  // nav bit.
  model.update(ns(3, 1, 5), false, false);  // 4..8 are waiting states
  model.update(ns(3, 1, 8), false, false);
  model.update(ns(0, 1, 2), false, false);  // no error spoken in state 0
  EXPECT_THAT(sink.take(), IsEmpty());
  // The frame in state 0 already carried error 2. Passing through 0 makes the next 2 a new error.
  model.update(ns(3, 1, 0), false, false);
  model.update(ns(3, 1, 2), false, false);
  model.update(ns(3, 1, 2), false, false);  // a repeat is not spoken again
  // One error may follow another directly, and 9 lies just above the waiting range, so it is
  // spoken.
  model.update(ns(3, 1, 9), false, false);
  EXPECT_THAT(sink.take(), ElementsAre("nav-err!", "nav-err!"));
  EXPECT_EQ(state->nav.load().nav_error, 9);

  // Speech off: nothing queued, the record kept.
  sink.on = false;
  // The nav bit is set, which leaves the switched-off speech as the only reason for silence. The
  // label and the stored record are still updated.
  model.set_audio_status(kNav);
  model.update(ns(1, 0, 3), true, false);
  EXPECT_THAT(sink.take(), IsEmpty());
  EXPECT_EQ(state->nav.load().nav_mode, 1);
  EXPECT_EQ(view[Label::nav_error], "Waypoint CRC error");
}

TEST_F(NavModel, LtmStatusFrameTriggers) {
  model.set_audio_status(kNav);
  model.update_ltm_s(sframe(2, true, false), false, false);  // the first frame is a change
  EXPECT_THAT(sink.take(), ElementsAre("ltm-mode!"));
  // Failsafe is announced together with a mode change. The flag rising in an unchanged mode queues
  // nothing; the next frame, with a new mode, queues both.
  model.update_ltm_s(sframe(2, true, true), false, false);  // failsafe, same mode
  EXPECT_THAT(sink.take(), IsEmpty());
  model.update_ltm_s(sframe(3, true, true), false, false);
  EXPECT_THAT(sink.take(), ElementsAre("failsafe!", "ltm-mode!"));
  // LTM modes are filtered, SmartPort modes are not.
  model.update_ltm_s(sframe(5, true, false), false, false);
  EXPECT_THAT(sink.take(), IsEmpty());
  // The last flag marks SmartPort data, which bypasses the mode filter and has its own
  // announcement code.
  model.update_ltm_s(sframe(6, true, false), false, true);
  EXPECT_THAT(sink.take(), ElementsAre("sport-mode!"));
  // Each mode differs from the one before it, starting after 6, so each frame is a change and the
  // count depends on the filter alone. Of these, 1, 4, 8, 18 and 21 pass.
  for (unsigned m : {0u, 1u, 4u, 7u, 8u, 9u, 17u, 18u, 21u}) {
    model.update_ltm_s(sframe(m, false, false), false, false);
    EXPECT_EQ(sink.take().size(), (m >= 1 && m <= 4) || m == 8 || m >= 18 ? 1u : 0u) << m;
  }
  EXPECT_EQ(state->xfmode, 21);

  // Failsafe needs speech on, not the nav bit.
  model.set_audio_status(0);
  // Mode 1 would pass the filter, but its announcement needs the nav bit, so failsafe is queued
  // alone.
  model.update_ltm_s(sframe(1, true, true), false, false);
  EXPECT_THAT(sink.take(), ElementsAre("failsafe!"));
}

TEST_F(NavModel, OtherTriggersAndTheirGates) {
  model.sats(9, true);
  model.alert_home_moved();
  model.alert_home_offset();
  model.gps_crit();
  model.arm_status("Throttle");
  model.update_fmode("Angle");
  model.update_duration(3);
  EXPECT_THAT(sink.take(), IsEmpty());  // no nav bit, no arm bit
  // The satellite count and flight mode are stored even when they are not spoken. The arming text
  // is different: it stays empty until the arm gate opens.
  EXPECT_EQ(state->numsat, 9);
  EXPECT_EQ(state->fmode(), "Angle");
  EXPECT_EQ(state->arm_msg(), "");

  // These announcements need neither bit. For hardware failures the argument selects the code: 1
  // gives "hw-bad!", 2 gives "hw-bad" and 0 gives "hw-ok".
  model.audio_test();
  model.hw_failure(1);
  model.hw_failure(2);
  model.hw_failure(0);
  model.host_power("Host Power low 12%");
  EXPECT_THAT(sink.take(), ElementsAre("audio-test!", "hw-bad!", "hw-bad", "hw-ok", "host-power"));

  // With both bits set, the same calls now all reach the sink, in the order they were made.
  model.set_audio_status(kArm | kNav);
  model.sats(7, false);
  model.alert_home_moved();
  model.alert_home_offset();
  model.gps_crit();
  model.arm_status("Throttle");
  model.update_fmode("Horizon");
  model.update_duration(4);
  EXPECT_THAT(sink.take(), ElementsAre("modsat", "home-changed!", "home-offset!", "gps-crit!",
                                       "arm-status!", "fmode!", "duration"));
  EXPECT_EQ(state->arm_msg(), "Throttle");
  EXPECT_EQ(state->mins, 4);

  // Speech off while a thread still exists: the speech-on gates close, the thread gates not.
  sink.on = false;
  model.update_fmode("Acro");
  model.update_duration(5);
  model.sats(8, false);
  EXPECT_THAT(sink.take(), ElementsAre("modsat"));
}

TEST_F(NavModel, PeriodicReportOrderAndGates) {
  model.announce(0xf);
  EXPECT_THAT(sink.take(), IsEmpty());  // no nav bit
  model.set_audio_status(kNav);
  model.announce(0xf);
  // Elevation is reported even though no altitude has arrived. Heading, range and voltage each
  // wait for a first value.
  EXPECT_THAT(sink.take(), ElementsAre("elevation"));  // no heading, range or volts yet

  // The third value is the heading. -90 is stored as 270, and its arrival makes the heading valid
  // for reports.
  model.update_ltm_a({0, 0, -90}, false);
  model.comp_gps({500, -90, 1}, false);
  model.volt_update("11.8v", 0, false, 11.8);
  model.announce(0xf);
  EXPECT_THAT(sink.take(), ElementsAre("heading", "range-brg", "elevation", "voltage"));
  EXPECT_EQ(state->hdr, 270);
  // The heading leads each report once it is valid, whatever the mask asks for. With BARO alone
  // the altitude goes out as "baro", with 0xf as "elevation".
  model.announce(static_cast<uint8_t>(NavStatusSPK::BARO));
  EXPECT_THAT(sink.take(), ElementsAre("heading", "baro"));

  model.reset();  // range and volts forgotten, the heading stays valid
  model.announce(0xf);
  EXPECT_THAT(sink.take(), ElementsAre("heading", "elevation"));
  // cg_on makes the range reportable again without a new comp_gps frame.
  model.cg_on();
  model.announce(static_cast<uint8_t>(NavStatusSPK::GPS));
  EXPECT_THAT(sink.take(), ElementsAre("heading", "range-brg"));
}

TEST_F(NavModel, CapacityCounter) {
  struct Case {
    int speak_amps;
    bool replay;
    std::vector<int> spoken;  // report numbers, 1-based, of ten
  };
  // The low digit N asks for the capacity with every Nth voltage report, and only 1, 2 and 4 have
  // an effect here; 3 and 0 give none. Adding 0x10 allows it during a replay: 1 stays silent
  // there, while 0x14 speaks at reports 4 and 8.
  const Case cases[] = {
      {4, false, {4, 8}},
      {2, false, {2, 4, 6, 8, 10}},
      {1, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, true, {}},
      {0x11, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {0x14, true, {4, 8}},
      {3, false, {}},
      {0, false, {}},
  };
  for (const auto& c : cases) {
    RecordingSink s;
    RecordingView v;
    // A new model for each case starts the report counter afresh; a shared one would carry its
    // count into the next case. It gets no shared state, so the fixture's is untouched.
    NavStatusModel m{v, s, nullptr, nullptr, VCol::create(), false};
    tovo_conf->set_speak_amps(c.speak_amps);
    m.set_audio_status(kNav);
    m.set_replay_mode(c.replay);
    m.current({true, 1234, 567}, 2);
    m.volt_update("11.8v", 0, true, 11.8);
    std::vector<int> spoken;
    for (int i = 1; i <= 10; ++i) {
      m.announce(static_cast<uint8_t>(NavStatusSPK::Volts));
      auto codes = s.take();
      ASSERT_FALSE(codes.empty());
      // This model has no heading, so the voltage comes first. The capacity, when due, is the last
      // code of the same report.
      EXPECT_EQ(codes.front(), "voltage");
      if (codes.back() == "mah") spoken.push_back(i);
    }
    EXPECT_EQ(spoken, c.spoken) << "speak-amps " << c.speak_amps << " replay " << c.replay;
  }

  // No volts, or no Volts flag: neither voltage nor capacity.
  tovo_conf->set_speak_amps(1);
  model.set_audio_status(kNav);
  model.current({true, 100, 50}, 2);
  // A reading of 0.0 counts as no voltage, and the capacity depends on the voltage, so this report
  // queues nothing at all.
  model.volt_update("0.0v", 0, true, 0.0);
  model.announce(static_cast<uint8_t>(NavStatusSPK::Volts));
  model.volt_update("11.8v", 0, true, 11.8);
  model.announce(static_cast<uint8_t>(NavStatusSPK::BARO));
  EXPECT_THAT(sink.take(), ElementsAre("baro"));
}

TEST_F(NavModel, LabelsOnlyWhenShownButStateAndLogAlways) {
  testsupport::TempDir dir;
  Logger logger;
  // This model has a logger but shares the fixture's view, sink and state, so the checks below can
  // look at those directly.
  NavStatusModel m{view, sink, state, &logger, VCol::create(), false};
  logger.start(dir.path());
  m.set_audio_status(kNav);
  m.update(ns(5, 2), false, false);
  m.set_altitude({1234, -56}, false);
  m.comp_gps({120, -45, 1}, false);
  m.set_attitude({-12, 34, 270}, false);
  m.update_ltm_s(sframe(1, true, false), false, false);
  // The log is stopped before it is read back, so that the file is complete.
  logger.stop();
  // Each call above passed false for the shown flag, so not one label may have been written, while
  // the announcements, the state and the log entries are all there.
  EXPECT_EQ(view.writes, 0);
  EXPECT_THAT(sink.take(), ElementsAre("nav-status!", "ltm-mode!"));
  EXPECT_EQ(state->estalt, 1234);
  EXPECT_EQ(state->cg_direction, -45);
  EXPECT_EQ(m.atti().angy, 34);
  const auto log = testsupport::read_file(logger.current_path());
  for (const char* type : {"status", "altitude", "comp_gps", "attitude", "ltm_raw_sframe"})
    EXPECT_NE(log.find(std::string("\"type\":\"") + type + "\""), std::string::npos) << type;
  EXPECT_NE(log.find("\"status\":\"armed Acro\""), std::string::npos) << log;
}

TEST_F(NavModel, LabelTexts) {
  model.update(ns(5, 2), true, false);
  EXPECT_EQ(view[Label::gps_mode], "Mission");
  EXPECT_EQ(view[Label::nav_wp], "2");
  EXPECT_EQ(view[Label::nav_bearing], "171");
  EXPECT_EQ(view[Label::nav_error], "None");
  // Each text keeps its blank, also with nothing after it yet.
  EXPECT_EQ(view[Label::nav_status], "WP Enroute ");
  EXPECT_EQ(view[Label::nav_action], "WAYPOINT ");
  model.update(ns(0, 2), true, true);  // LTM's bearing byte in hex; no waypoint in state 0
  EXPECT_EQ(view[Label::nav_bearing], "[ab]");
  EXPECT_EQ(view[Label::nav_wp], "0");

  // A return home and its landing as the firmware reports them: the climb, the way home,
  // the landing's own error code, and the emergency landing's GPS mode.
  const struct {
    uint8_t gps_mode, state, err;
    const char *mode_text, *state_text, *err_text;
  } rth[] = {
      {2, 15, 8, "RTH", "RTH Climb ", "Waiting for RTH altitude"},
      {2, 2, 0, "RTH", "RTH Enroute ", "None"},
      {2, 11, 11, "RTH", "Settling before land ", "Landing"},
      {15, 14, 0, "Emergency landing", "Emergency landing ", "None"},
  };
  for (const auto& r : rth) {
    MSP_NAV_STATUS n = ns(r.state, 0, r.err);
    // ns sets GPS mode 3, so each row has to put in its own.
    n.gps_mode = r.gps_mode;
    model.update(n, true, false);
    EXPECT_EQ(view[Label::gps_mode], r.mode_text) << int(r.state);
    EXPECT_EQ(view[Label::nav_status], r.state_text) << int(r.state);
    EXPECT_EQ(view[Label::nav_error], r.err_text) << int(r.state);
  }
  // The loop ended in state 14. This frame returns to state 0 and action 1, which the combined
  // labels below build on.
  model.update(ns(0, 2), true, true);

  // The combined labels gain the telemetry mode and the arming text.
  model.update_ltm_s(sframe(3, true, true), true, false);
  EXPECT_EQ(view[Label::nav_status], "None Horizon");  // "None" is state 0
  EXPECT_EQ(view[Label::nav_action], "WAYPOINT armed failsafe");
  // After this reset the navigation texts are gone, so the mode and the arming text stand alone.
  // "disarmed " keeps its trailing blank.
  model.reset_states();
  model.update_ltm_s(sframe(0, false, false), true, false);
  EXPECT_EQ(view[Label::nav_status], "Manual");
  EXPECT_EQ(view[Label::nav_action], "disarmed ");

  // The first two angles are tenths of a degree, the heading is whole degrees: -12 reads -1.2, and
  // -10 wraps to 350.
  model.set_attitude({-12, 34, -10}, true);
  EXPECT_EQ(view[Label::attitude], "-1.2° / 3.4° / 350°");
  // LTM sends whole degrees with pitch before roll, while the label shows roll first. That is why
  // 5 and -7 change places.
  model.update_ltm_a({5, -7, 10}, true);
  EXPECT_EQ(view[Label::attitude], "-7° / 5° / 10°");
  MavMAVLINK_ATTITUDE mav;
  // MAVLink angles are in radians: 0.25 is 14.3 degrees. The yaw of -1.5 is -85.9 degrees, cut to
  // -85 before 360 is added, which gives 275 and not 274.
  mav.roll = 0.25f;
  mav.pitch = -0.125f;
  mav.yaw = -1.5f;
  model.set_mav_attitude(mav, true);
  EXPECT_EQ(view[Label::attitude], "14.3° / -7.2° / 275°");
  // Altitude is in centimetres and climb in cm/s: 1234 reads 12.3 m and -56 reads -0.6 m/s.
  model.set_altitude({1234, -56}, true);
  EXPECT_EQ(view[Label::altitude], "12.3m / -0.6m/s");
  MavMAVLINK_VFR_HUD hud;
  // This altitude is in metres. It is stored in centimetres and truncated, so 12.349 becomes 1234
  // and not 1235.
  hud.alt = 12.349f;
  hud.climb = 1.25f;
  model.set_mav_altitude(hud, true);
  EXPECT_EQ(view[Label::altitude], "12.3m / 1.2m/s");
  EXPECT_EQ(state->estalt, 1234);
  // The direction is stored signed but shown from 0 to 359, so -45 reads 315.
  model.comp_gps({120, -45, 1}, true);
  EXPECT_EQ(view[Label::comp_gps], "120m / 315° / true");
  model.sport_hdr(123);
  EXPECT_EQ(state->hdr, 123);

  // Feet per second from display-speed 2 on.
  tovo_conf->set_p_speed(2);
  // The setting affects the climb rate only: 100 cm/s is 3.3 ft/s, while the altitude stays in
  // metres.
  model.set_altitude({1000, 100}, true);
  EXPECT_EQ(view[Label::altitude], "10.0m / 3.3ft/s");
}

TEST(BatteryTexts, CurrentAndFontSize) {
  // Currents are in hundredths of an ampere. The format follows the raw value and not the rounded
  // one: 9999 keeps its decimal and prints 100.0, while 10000 prints 100. Below 100 there are two
  // decimals.
  const std::pair<uint16_t, const char*> currents[] = {
      {123, "1.2"}, {12345, "123"},  {50, "0.50"},  {99, "0.99"},
      {100, "1.0"}, {9999, "100.0"}, {10000, "100"}};
  for (const auto& [ca, text] : currents) EXPECT_EQ(battery_texts::current(ca), text) << ca;
  EXPECT_EQ(battery_texts::font_size(100, 60), 25);
  // The width is the same as before, so here the lower height is what reduces the size from 25 to
  // 15.
  EXPECT_EQ(battery_texts::font_size(100, 30), 15);
  EXPECT_EQ(battery_texts::capacity_unit(3), "mWh");
  // A unit number outside the known ones gives an empty text.
  EXPECT_EQ(battery_texts::capacity_unit(7), "");
}

TEST_F(NavModel, BatteryBox) {
  // The box size comes first because the font sizes derive from it. 100 by 60 gives 25: current
  // and capacity take 30 % of that, 7.5 cut to 7, and the voltage beside them 90 %, 22.5 cut to
  // 22.
  model.power_box_allocated(100, 60);
  model.current({true, 123, 456}, 2);
  model.volt_update("11.8v", 1, true, 11.8);
  EXPECT_EQ(view[Label::amps], "<span font_family='monospace' font='7'>1.2A</span>");
  EXPECT_EQ(view[Label::mah], "<span font_family='monospace' font='7'>  456mAh</span>");
  EXPECT_EQ(view[Label::volts], "<span font_family='monospace' font='22'>11.8v</span>");
  EXPECT_EQ(view.amps_shown, true);
  EXPECT_THAT(view.classes, ElementsAre("voltmedium"));
  EXPECT_FLOAT_EQ(state->volts, 11.8f);
  for (auto l : {Label::amps, Label::mah, Label::volts}) EXPECT_TRUE(parses(view[l]));

  model.volt_update("11.7v", 2, true, 11.7);
  // The new class replaces the old one; if both stayed on the widget, their styles would mix.
  EXPECT_THAT(view.classes, ElementsAre("voltlow"));

  // "n/a": current and capacity hidden, emptied and forgotten; full-size voltage.
  model.volt_update("n/a", -1, true, 0);
  EXPECT_EQ(view.amps_shown, false);
  EXPECT_EQ(view[Label::amps], "");
  EXPECT_EQ(view[Label::mah], "");
  EXPECT_EQ(view[Label::volts], "<span font_family='monospace' font='25'>n/a</span>");
  EXPECT_THAT(view.classes, ElementsAre("voltundef"));
  EXPECT_FALSE(model.amps_ok());
  EXPECT_EQ(state->mah, 0u);

  // A level outside the table is the no-reading level; nothing past the table is read.
  model.volt_update("12.0v", 0, true, 12.0);
  for (int level : {5, 99, -7}) {
    // The good reading between two bad levels removes "voltundef". Without it, a level that
    // changed nothing would still pass.
    model.volt_update("9.0v", level, true, 9.0);
    EXPECT_THAT(view.classes, ElementsAre("voltundef")) << level;
    model.volt_update("12.0v", 0, true, 12.0);
  }

  // A small box keeps the current hidden; hidden panel: no labels, values still kept.
  model.power_box_allocated(12, 6);
  model.current({true, 50, 0}, 2);
  // Clearing the recorded value separates "not called" from an earlier answer: the check below
  // expects no request at all, neither to show nor to hide.
  view.amps_shown.reset();
  model.volt_update("12.0v", 0, true, 12.0);
  EXPECT_FALSE(view.amps_shown.has_value());
  // In a 12 by 6 box the small font works out below 1 and is cut to 0, but the text is still
  // written.
  EXPECT_EQ(view[Label::amps], "<span font_family='monospace' font='0'>0.50A</span>");
  const int writes = view.writes;
  model.volt_update("12.1v", 1, false, 12.1);
  EXPECT_EQ(view.writes, writes);
  EXPECT_FLOAT_EQ(state->volts, 12.1f);

  model.amp_hide(true);
  EXPECT_EQ(view.amps_shown, false);
}

TEST_F(NavModel, ResetsAndAnnul) {
  model.power_box_allocated(100, 60);
  model.set_nm_pts(12);
  model.set_have_rth(true);
  EXPECT_EQ(state->nm_pts, 12);
  EXPECT_TRUE(state->have_rth);
  // Resetting the mission returns the waypoint count to 255, its value for no mission, and drops
  // the return-home mark.
  model.reset_mission();
  EXPECT_EQ(state->nm_pts, 255);
  EXPECT_FALSE(state->have_rth);

  model.set_audio_status(kNav);
  // The calls from here on give each field a value other than its reset value, so the checks after
  // annul can tell that it was cleared.
  model.update_ltm_s(sframe(2, true, false), true, false);
  model.set_altitude({500, 20}, false);
  model.comp_gps({300, 20, 1}, false);
  model.update_ltm_a({0, 0, 45}, false);
  model.current({true, 500, 100}, 2);
  model.volt_update("12.0v", 0, true, 12.0);
  // This drops what the setup queued, so the last check sees only the announcement made after
  // annul.
  sink.take();
  model.annul();
  // 255 differs from the mode 2 sent below, so that frame counts as a change although the same
  // mode was active before.
  EXPECT_EQ(state->xfmode, 255);
  EXPECT_EQ(state->hdr, 0);
  EXPECT_EQ(state->estalt, 0);
  EXPECT_EQ(state->cg_range, 0);
  EXPECT_EQ(state->mah, 0u);
  EXPECT_FLOAT_EQ(state->volts, 0.0f);
  EXPECT_FALSE(model.range_valid());
  // The heading's value goes back to 0 but it still counts as valid, so reports go on including
  // it. The range is forgotten entirely.
  EXPECT_TRUE(model.heading_valid());
  EXPECT_EQ(view[Label::volts], "<span font_family='monospace' font='25'>n/a</span>");
  EXPECT_THAT(view.classes, ElementsAre("voltundef"));
  // The mode is spoken again after the annul, as after a new connection.
  model.update_ltm_s(sframe(2, true, false), true, false);
  EXPECT_THAT(sink.take(), ElementsAre("ltm-mode!"));
  EXPECT_EQ(view[Label::nav_status], "Angle");
}

TEST_F(NavModel, SwitchingGoesToTheSink) {
  model.logspeak_init("en", true, std::nullopt);
  EXPECT_EQ(sink.starts, 1);
  model.logspeak_close();
  EXPECT_EQ(sink.stops, 1);
  // The audio test needs no status bit, so closing the speech is what silences it.
  model.audio_test();  // no thread: dropped
  EXPECT_THAT(sink.take(), IsEmpty());
}

TEST_F(NavModel, GermanLocaleDecimalComma) {
  const std::string old = setlocale(LC_NUMERIC, nullptr);
  if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
  model.set_attitude({-12, 34, 10}, true);
  model.power_box_allocated(100, 60);
  model.current({true, 123, 0}, 2);
  // The voltage text comes ready-made from the caller, comma included. The attitude and the
  // current are formatted by the model itself, so those are the ones checked.
  model.volt_update("11,8v", 0, true, 11.8);
  // The locale is reset before the checks, so a failure cannot leave the comma in force for other
  // tests.
  setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(view[Label::attitude], "-1,2° / 3,4° / 10°");
  EXPECT_EQ(view[Label::amps], "<span font_family='monospace' font='7'>1,2A</span>");
}
