// SPDX-License-Identifier: GPL-3.0-or-later
// The dock's panels of the real window following the simulated controller, one test per
// kind of telemetry: MSP polled, LTM and MAVLink streamed (without polling). The navigation
// status, GPS, flight and direction panels are opened in the dock, as the user's layout
// would have them, and their labels read back.
#include <gdl/gdl.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <map>

#include "core/app/window_tables.hpp"
#include "gui/panels/gps_info_panel.hpp"
#include "gui/panels/nav_status_panel.hpp"
#include "gui/window/window_dock.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "map_screen.hpp"
#include "sim_fc.hpp"
#include "window_fixture.hpp"

namespace {

using testsupport::pump_until;
using testsupport::SimFc;
using window_test::Window;
using L = NavStatusModel::Label;

// One flight's state: over the Solent, armed, heading east.
void flying(SimFc::State& s) {
  s.armed = true;
  s.modes = {"ANGLE", "NAV WP"};
  s.ltm_mode = 10;
  s.nav = {.mode = 3,
           .state = 5,
           .action = 1,
           .wp_number = 2,
           .error = 0,
           .target_bearing = 90,
           .ltm_flags = 0};
  s.lat = 509200000;
  s.lon = -15100000;
  s.fix = 2;
  s.sats = 14;
  s.hdop = 110;
  s.roll_dd = 50;
  s.pitch_dd = -30;
  s.heading_deg = 92;
  s.course_dd = 900;
  s.speed_cms = 1500;
  s.altitude_cm = 4200;
  s.gps_alt_m = 52;
  s.home_lat = 509100000;
  s.home_lon = -15300000;
  s.home_distance_m = 1742;
  s.home_direction_deg = 231;
  s.vbat_cv = 1230;
}

struct Panels : Window {
  SimFc fc;
  void SetUp() override {
    Window::SetUp();
    // The panels as a user's layout shows them.
    auto& dock = assembly->dock();
    using D = MainWindow::DockItem;
    for (D d : {D::GPS_STATUS, D::NAV_STATUS, D::BAT_MON, D::FLIGHT_VIEW, D::DIRECTION_VIEW}) {
      const auto i = static_cast<unsigned>(d);
      gdl_dock_item_show_item(dock.item(i));
      ASSERT_TRUE(pump_until([&] { return !dock.iconified(i) && !dock.closed(i); })) << i;
    }
    auto& menus = assembly->core().neighbours().main_window();
    ASSERT_TRUE(pump_until([&] { return menus.item_visible(D::NAV_STATUS); }));
  }
  void TearDown() override {
    if (assembly) assembly->core().link_manager().serial_doom();
    // The window goes with the craft the flight put on its map, cleanly.
    testsupport::LogCapture log;
    Window::TearDown();
    for (const auto& m : log.messages())
      EXPECT_FALSE(m.level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
          << m.domain << ": " << m.text;
  }
  // Connects to the simulator streaming `stream` (none: polled MSP only).
  void connect(std::optional<SimFc::Stream> stream) {
    fc.state(flying);
    if (stream) fc.stream(*stream);
    fc.start_pty();
    auto& core = assembly->core();
    core.device_chooser().prepend(fc.device());
    ASSERT_EQ(core.device_chooser().text(), fc.device());
    core.connect_serial();
    ASSERT_TRUE(pump_until([&] { return core.link().get_available(); }, 15000))
        << testsupport::LogTail::whole().text();
  }
  NavStatusPanel& nav() {
    return dynamic_cast<NavStatusPanel&>(assembly->core().neighbours().nav_status());
  }
  GPSInfoPanel& gps() {
    return dynamic_cast<GPSInfoPanel&>(assembly->core().neighbours().gps_info_view());
  }
  std::string text(L l) {
    return nav().label(l) ? std::string(nav().label(l)->get_text()) : "<none>";
  }
  std::string label(const char* id) {
    Gtk::Label* w = nullptr;
    builder->get_widget(id, w);
    return w ? std::string(w->get_text()) : "<none>";
  }
  // Waits until the label reads `want`; the test's failure shows what it read last.
  ::testing::AssertionResult shows(const std::function<std::string()>& read,
                                   const std::string& want, int timeout_ms = 15000) {
    if (pump_until([&] { return read() == want; }, timeout_ms))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "reads \"" << read() << "\", not \"" << want << "\"";
  }
  // Every label of `want` reads its value (within the deadline).
  void expect_labels(
      const std::vector<std::pair<std::function<std::string()>, std::string>>& want) {
    for (const auto& [read, value] : want) EXPECT_TRUE(shows(read, value)) << value;
  }
  std::function<std::string()> of(L l) {
    return [this, l] { return text(l); };
  }
  std::function<std::string()> of(const char* id) {
    return [this, id] { return label(id); };
  }
  std::function<std::string()> gps_row(size_t row) {
    return [this, row] { return std::string(gps().value(row).get_text()); };
  }
};

struct StreamedPanels : Panels {
  cli::Options options() const override {
    cli::Options o;
    o.no_poll = true;
    return o;
  }
};

TEST_F(Panels, FollowPolledMsp) {
  connect(std::nullopt);
  expect_labels({
      {of(L::gps_mode), "Mission"},
      {of(L::nav_status), "WP Enroute "},
      {of(L::nav_wp), "2"},
      {of(L::nav_error), "None"},
      {of(L::nav_bearing), "90"},  // the controller's bearing, in degrees
      {of(L::comp_gps), "1742m / 231° / true"},
      {of(L::altitude), "42.0m / 0.0m/s"},
      {of(L::attitude), "5.0° / -3.0° / 92°"},
      {of(L::volts), "12.3v"},
      {gps_row(0), "14 (fix)"},
      {gps_row(1), "50.920000"},
      {gps_row(2), "-1.510000"},
      {gps_row(3), "52 m"},
      {gps_row(4), "90.0 °"},
      {gps_row(5), "15.0 m/s"},
      {of("big_rng"), "Range 1742m"},
      {of("big_bearing"), "Bearing 231°"},
      {of("big_hdr"), "Heading 092°"},
      {of("big_alt"), "Alt  42m"},
      {of("big_sats"), "Sats 14 3d / 1.1"},
      {of("dlabel1"), "092°"},
      {of("dlabel2"), "090°"},
  });
  // A picture of the window with the panels open, for a person to look at.
  testsupport::pump_for(300);
  EXPECT_TRUE(mapscreen::save_review(assembly->window()->get_window()->gobj(), "panels-msp.png",
                                     testsupport::build_path("tests/gui/window/pictures")));
}

TEST_F(StreamedPanels, FollowLtm) {
  connect(SimFc::Stream::ltm(10));
  fc.state([](SimFc::State& s) { s.nav.ltm_flags = 0x1a; });
  expect_labels({
      {of(L::gps_mode), "Mission"},
      {of(L::nav_status), "WP Enroute Waypoints"},
      {of(L::nav_action), "WAYPOINT armed "},
      {of(L::nav_wp), "2"},
      {of(L::nav_bearing), "[1a]"},  // what the N frame carries there, in hex
      {of(L::attitude), "5° / -3° / 92°"},
      {of(L::altitude), "42.0m / 0.0m/s"},
      {of(L::volts), "12.3v"},
      // The origin frame's home and the G frame's position: range and bearing worked out.
      {of(L::comp_gps), "1788m / 232° / false"},
      {gps_row(0), "14 (3dfix)"},
      {gps_row(1), "50.920000"},
      {gps_row(3), "42.0 m"},
      {gps_row(5), "15 m/s"},
      {of("big_rng"), "Range 1788m"},
      {of("big_hdr"), "Heading 092°"},
      {of("big_sats"), "Sats 14 3d / 1.1"},
  });
  // The failsafe flag of the S frame joins the arming text.
  fc.state([](SimFc::State& s) { s.failsafe = true; });
  EXPECT_TRUE(shows(of(L::nav_action), "WAYPOINT armed failsafe"));
}

TEST_F(StreamedPanels, FollowMavlink) {
  fc.state([](SimFc::State& s) { s.mav_mode_from_ltm = true; });
  connect(SimFc::Stream::mavlink(10));
  expect_labels({
      // ATTITUDE in radians, the heading truncated from them; VFR_HUD's altitude and climb.
      {of(L::attitude), "5.0° / -3.0° / 91°"},
      {of(L::altitude), "42.0m / 0.0m/s"},
      {of(L::comp_gps), "1788m / 232° / false"},
      {of(L::volts), "12.3v"},
      // GPS_RAW_INT: a fix type of 2 or more has no fix word.
      {gps_row(0), "14 (fix)"},
      {gps_row(1), "50.920000"},
      {gps_row(2), "-1.510000"},
      {gps_row(3), "52.0 m"},
      {gps_row(4), "90.0 °"},
      {gps_row(5), "15 m/s"},
      {of("big_lat"), "50.920000"},
      {of("big_spd"), "Speed  15m/s"},
      {of("big_sats"), "Sats 14 3d / 1.5"},
      {of("dlabel2"), "090°"},
  });
  // No navigation status over MAVLink.
  EXPECT_EQ(text(L::nav_status), "-");
}

}  // namespace
