// SPDX-License-Identifier: GPL-3.0-or-later
// The navigation windows, the position dialog, the switch warning and the splash on the
// shipped UI file, driven with the pointer; the switch warning's Quit in a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app/exit_handler.hpp"
#include "core/session/logger.hpp"
#include "gui/dialogs/nav_config_windows.hpp"
#include "gui/dialogs/set_pos_dialog.hpp"
#include "gui/dialogs/switch_dialog.hpp"
#include "gui/dialogs/tovo_splash.hpp"
#include "gui/widgets/builder_widget.hpp"
#include "main_loop.hpp"
#include "settings_dialogs_support.hpp"

using dialogs_test::click;
using testsupport::drain;
using testsupport::pump_until;

namespace {

// Holds the shipped UI, the window controller under test and the records it emits, one list for
// each kind of controller. The order of the members matters: nav is built from screen's builder
// and parent, and its notice callback fills notices, so both must be declared before it. The
// callbacks capture this, so an object of this type must stay where it was made.
struct Nav {
  dialogs_test::Screen screen;
  std::vector<std::string> notices;
  gui::NavConfigWindows nav{screen.builder, screen.parent,
                            [this](const std::string& t) { notices.push_back(t); }};
  std::vector<MSP_NAV_POSHOLD> mr;
  std::vector<MSP_FW_CONFIG> fw;
  std::vector<MSP_NAV_CONFIG> mw;
  Nav() {
    nav.signal_mr_nav_poshold_event().connect([this](const auto& r) { mr.push_back(r); });
    nav.signal_fw_config_event().connect([this](const auto& r) { fw.push_back(r); });
    nav.signal_mw_navconf_event().connect([this](const auto& r) { mw.push_back(r); });
  }
  Gtk::Entry* entry(const char* id) { return gui::get_widget<Gtk::Entry>(screen.builder, id); }
  Gtk::Button* button(const char* id) { return gui::get_widget<Gtk::Button>(screen.builder, id); }
};

}  // namespace

TEST(NavConfigWindows, MultirotorWindowFillsAndApplyRefusesTooBigValues) {
  Nav t;
  t.nav.show();  // nothing bound yet: nothing to show
  // 24 is 8 + 16. In the next test 16 alone gives the fixed wing window, but with both bits set
  // the multirotor window is the one chosen.
  t.nav.setup(24);
  ASSERT_EQ(t.nav.window(), gui::get_widget<Gtk::Window>(t.screen.builder, "inav_mr_conf"));
  EXPECT_EQ(t.nav.window()->get_transient_for(), &t.screen.parent);
  MSP_NAV_POSHOLD p;
  p.user_control_mode = 1;
  p.max_auto_speed = 300;
  // The switch shows 2 as off, and Apply then writes 0 for it. A value the switch cannot show is
  // therefore not carried through an edit.
  p.mc_althold_throttle = 2;
  p.mc_hover_throttle = 1500;
  t.nav.mr_update(p);
  t.nav.show();
  EXPECT_EQ(t.entry("inav_max_speed")->get_text(), "300");
  EXPECT_EQ(gui::get_widget<Gtk::ComboBox>(t.screen.builder, "inav_mr_control_mode")
                ->get_active_row_number(),
            1);
  EXPECT_FALSE(gui::get_widget<Gtk::Switch>(t.screen.builder, "inav_mr_midthr_alt")->get_active());
  dialogs_test::picture(*t.nav.window(), "nav-multirotor");

  t.entry("inav_max_speed")->set_text("450");
  click(*t.button("inav_mr_apply"));
  // The click is answered through the main loop, so the record is waited for before it is read.
  ASSERT_TRUE(pump_until([&] { return t.mr.size() == 1; }));
  EXPECT_EQ(t.mr[0].max_auto_speed, 450);
  EXPECT_EQ(t.mr[0].mc_althold_throttle, 0);
  EXPECT_EQ(t.mr[0].mc_hover_throttle, 1500);

  // 70000 does not fit the record's 16-bit field and would wrap to 70000 - 65536 = 4464 if it were
  // simply cast. Apply must send no record at all, so the count stays at 1, and the notice has to
  // name both the field and its limit.
  t.entry("inav_max_speed")->set_text("70000");
  click(*t.button("inav_mr_apply"));
  ASSERT_TRUE(pump_until([&] { return t.notices.size() == 1; }));
  EXPECT_EQ(t.mr.size(), 1u);
  EXPECT_NE(t.notices[0].find("max_auto_speed"), std::string::npos);
  EXPECT_NE(t.notices[0].find("65535"), std::string::npos);

  // The same capabilities keep the window and what it holds.
  t.nav.setup(24);
  EXPECT_TRUE(t.nav.window()->get_visible());
  // The refused 70000 is still in the entry: neither the refusal nor the second setup puts back
  // 300 or 450.
  EXPECT_EQ(t.entry("inav_max_speed")->get_text(), "70000");

  click(*t.button("inav_mr_close"));
  ASSERT_TRUE(pump_until([&] { return !t.nav.window()->get_visible(); }));
}

TEST(NavConfigWindows, NewCapabilitiesHideTheOldWindow) {
  Nav t;
  t.nav.setup(8);
  t.nav.show();
  // Kept aside because window() answers with the new window after the next setup.
  auto* mr = t.nav.window();
  // Waiting until the window is on screen makes the later visibility check prove that setup hid
  // it, not that it had yet to appear.
  ASSERT_TRUE(pump_until([&] { return mr->get_mapped(); }));
  t.nav.setup(16);
  EXPECT_FALSE(mr->get_visible());
  ASSERT_EQ(t.nav.window(), gui::get_widget<Gtk::Window>(t.screen.builder, "inav_fw_config"));
  t.nav.mr_update(MSP_NAV_POSHOLD{});  // another kind's reply fills nothing
  // The values follow the order of the record's fields; the last, 75, is the loiter radius looked
  // for below.
  t.nav.fw_update(MSP_FW_CONFIG{1400, 1100, 1900, 35, 20, 15, 10, 75});
  t.nav.show();
  EXPECT_EQ(t.entry("fw_loiter_radius")->get_text(), "75");
  dialogs_test::picture(*t.nav.window(), "nav-fixed-wing");
  t.entry("fw_cruise")->set_text("1450");
  click(*t.button("inav_fw_apply"));
  ASSERT_TRUE(pump_until([&] { return t.fw.size() == 1; }));
  EXPECT_EQ(t.fw[0].cruise_throttle, 1450);
  EXPECT_EQ(t.fw[0].loiter_radius, 75);
  // Only the bound kind sends: applying the fixed wing window emits no multirotor record.
  EXPECT_TRUE(t.mr.empty());
}

TEST(NavConfigWindows, MultiWiiInvertedBoxAndKeptFields) {
  Nav t;
  t.nav.setup(4);
  ASSERT_EQ(t.nav.window(), gui::get_widget<Gtk::Window>(t.screen.builder, "nc_window"));
  MSP_NAV_CONFIG nc;
  // Bit 0x04 belongs to the box nvcb1_03, which is inverted: the set bit shows as an unticked box.
  // nvcb1_01 is unticked as well, with all other bits clear.
  nc.flags1 = 0x04;
  nc.crosstrack_gain = 25;
  nc.nav_bank_max = 3000;
  nc.max_wp_number = 60;
  nc.wp_radius = 200;
  t.nav.mw_update(nc);
  t.nav.show();
  auto* inverted = gui::get_widget<Gtk::CheckButton>(t.screen.builder, "nvcb1_03");
  EXPECT_FALSE(inverted->get_active());
  EXPECT_FALSE(gui::get_widget<Gtk::CheckButton>(t.screen.builder, "nvcb1_01")->get_active());
  // Both values are held in hundredths and shown with two decimals: 25 becomes 0.25 and 3000
  // becomes 30.00.
  EXPECT_EQ(t.entry("crosstrack_gain")->get_text(), "0.25");
  EXPECT_EQ(t.entry("nav_bank_max")->get_text(), "30.00");
  dialogs_test::picture(*t.nav.window(), "nav-multiwii");
  // This edit must not reach the record, which still carries 25 after Apply. The gain, like
  // max_wp_number, comes back as the controller sent it.
  t.entry("crosstrack_gain")->set_text("0.99");
  // 0.29 * 100 is slightly below 29 in floating point, so cutting off the fraction would give 28.
  // The expected 29 shows that the value is rounded.
  t.entry("nav_bank_max")->set_text("0.29");
  click(*t.button("nc_apply"));
  ASSERT_TRUE(pump_until([&] { return t.mw.size() == 1; }));
  EXPECT_EQ(t.mw[0].flags1, 0x04);
  EXPECT_EQ(t.mw[0].crosstrack_gain, 25);
  EXPECT_EQ(t.mw[0].max_wp_number, 60);
  EXPECT_EQ(t.mw[0].nav_bank_max, 29);
  EXPECT_EQ(t.mw[0].wp_radius, 200);

  // Ticking the inverted box clears its bit, so flags1 goes from 0x04 to 0x00.
  click(*inverted);
  ASSERT_TRUE(pump_until([&] { return inverted->get_active(); }));
  click(*t.button("nc_apply"));
  ASSERT_TRUE(pump_until([&] { return t.mw.size() == 2; }));
  EXPECT_EQ(t.mw[1].flags1, 0x00);
}

TEST(SetPosDialog, PlacesFillInTheCurrentFormatAndOneOkMovesOnce) {
  dialogs_test::Screen screen;
  screen.store->set_latitude(50.25);
  screen.store->set_longitude(-1.5);
  // The format is set before the dialog fills its entries. In degrees, minutes and seconds 50.25
  // reads 50:15:00.0N, and the negative longitude -1.5 turns into 001:30:00.0W.
  screen.store->set_dms(true);
  gui::SetPosDialog pos(screen.builder, screen.parent, *screen.store);
  struct Move {
    double lat, lon;
    int zoom;
  };
  std::vector<Move> moves;
  int edits = 0;
  pos.signal_new_pos().connect([&](double a, double o, int z) { moves.push_back({a, o, z}); });
  pos.signal_place_edit().connect([&] { ++edits; });
  pos.load_places({{"Field", 51.5, -0.12, 15}, {"Hill", 52, 1, -1}});
  // Repeated showings must not add up handlers: the single OK below may give only one move.
  for (int i = 0; i < 3; ++i) pos.get_position();
  auto* d = pos.dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(pos.place_combo()->get_active_text(), "Default");
  EXPECT_EQ(pos.lat_entry()->get_text(), "50:15:00.0N");
  EXPECT_EQ(pos.lon_entry()->get_text(), "001:30:00.0W");
  dialogs_test::picture(*d, "set-position");

  click(*d->get_widget_for_response(1001));
  ASSERT_TRUE(pump_until([&] { return !moves.empty(); }));
  // Handling whatever is still queued gives a surplus move the chance to arrive before the count
  // is checked.
  drain();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_DOUBLE_EQ(moves[0].lat, 50.25);
  EXPECT_NEAR(moves[0].lon, -1.5, 1e-9);
  // The "Default" row stands for the stored position and carries the zoom -1, while a place passes
  // on its own zoom, such as 15 for "Field".
  EXPECT_EQ(moves[0].zoom, -1);

  pos.get_position();
  // Row 0 is "Default", so the first loaded place is row 1. Its longitude of -0.12 degrees is 7.2
  // minutes, which reads 000:07:12.0W.
  pos.place_combo()->set_active(1);
  EXPECT_EQ(pos.lat_entry()->get_text(), "51:30:00.0N");
  EXPECT_EQ(pos.lon_entry()->get_text(), "000:07:12.0W");
  click(*d->get_widget_for_response(1001));
  ASSERT_TRUE(pump_until([&] { return moves.size() == 2; }));
  EXPECT_NEAR(moves[1].lat, 51.5, 1e-9);
  EXPECT_NEAR(moves[1].lon, -0.12, 1e-9);
  EXPECT_EQ(moves[1].zoom, 15);

  // One entry holding both values.
  pos.get_position();
  // The decimal pair is accepted although the display format is degrees, minutes and seconds. The
  // second number supplies the longitude that the other entry leaves empty.
  pos.lat_entry()->set_text("48.1 11.6");
  pos.lon_entry()->set_text("");
  d->response(1001);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_DOUBLE_EQ(moves[2].lat, 48.1);
  EXPECT_DOUBLE_EQ(moves[2].lon, 11.6);

  pos.get_position();
  // Response 1003 asks for the place editor: it hides the dialog and signals the edit, without
  // moving the map.
  click(*d->get_widget_for_response(1003));
  ASSERT_TRUE(pump_until([&] { return edits == 1; }));
  EXPECT_EQ(moves.size(), 3u);
  EXPECT_FALSE(d->get_visible());
}

TEST(Splash, PopupCentredAboveWithTheStatusLine) {
  gui::TovoSplash splash;
  EXPECT_EQ(splash.get_window_type(), Gtk::WINDOW_POPUP);
  EXPECT_EQ(splash.get_type_hint(), Gdk::WINDOW_TYPE_HINT_SPLASHSCREEN);
  EXPECT_FALSE(splash.get_decorated());
  int w = 0, h = 0;
  splash.get_default_size(w, h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 256);
  splash.run();
  EXPECT_TRUE(splash.get_mapped());  // drawn inside run()
  EXPECT_EQ(splash.status(), gui::TovoSplash::kTagline);
  splash.update("Setting up map sources");
  EXPECT_EQ(splash.status(), "Setting up map sources");
  // A null text is accepted and leaves the last status line standing.
  splash.update(nullptr);
  EXPECT_EQ(splash.status(), "Setting up map sources");
  dialogs_test::picture(splash, "splash");
}

// Run by the next test in a process of its own: Quit ends the program through exit().
TEST(SwitchDialogChild, QuitEndsTheProgram) {
  // Without the variable the test skips itself; otherwise an ordinary run of the whole suite would
  // end here with the process.
  const char* dir = g_getenv("TOVO_SWITCH_CHILD_DIR");
  if (!dir) GTEST_SKIP() << "run by SwitchDialog.QuitEndsWithStatus255";
  auto* logger = new Logger();  // left to the exit handler, as in the program
  logger->start(std::string(dir));
  // This gives the log an armed record, which the parent process looks for in the file.
  logger->armed(true, 0, 0, 0, true);
  exit_handler::keep_logger(logger);
  exit_handler::install();
  dialogs_test::Screen screen;
  gui::SwitchDialog sw(screen.builder, screen.parent);
  sw.runner();
  pump_until([&] { return sw.dialog()->get_mapped(); });
  sw.dialog()->response(-5);  // carry on: hidden, still running
  EXPECT_FALSE(sw.dialog()->get_visible());
  sw.runner();
  // Quit must not return. If it did, the next line would end the child with 3, a status the parent
  // can tell from 255, and _Exit would run no exit handlers on the way.
  sw.dialog()->response(gui::SwitchDialog::kQuit);
  std::_Exit(3);  // not reached
}

TEST(SwitchDialog, QuitEndsWithStatus255) {
  gchar* tmp = g_dir_make_tmp("switch-XXXXXX", nullptr);
  ASSERT_TRUE(tmp);
  const std::string dir = tmp;
  g_free(tmp);
  // The child is this same test binary, found through Linux's /proc and started with a filter that
  // leaves only the child test.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string cmd = "TOVO_SWITCH_CHILD_DIR='" + dir + "' '" + self +
                          "' --gtest_filter=SwitchDialogChild.* >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  // The session log was stopped: its armed record reached the file.
  GDir* d = g_dir_open(dir.c_str(), 0, nullptr);
  ASSERT_TRUE(d);
  std::string log;
  while (const char* n = g_dir_read_name(d)) {
    // The name belongs to GLib and lasts only until the next read or the close, so the full path
    // is copied into a string here.
    if (g_str_has_prefix(n, "tovo_")) log = dir + "/" + n;
  }
  g_dir_close(d);
  ASSERT_FALSE(log.empty());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\"armed\""), std::string::npos) << text.str();
  // A newline at the end shows that the last record was written out whole.
  EXPECT_EQ(text.str().back(), '\n');
}
