// SPDX-License-Identifier: GPL-3.0-or-later
// The panel widgets on a real display: what each telemetry source writes into the labels,
// the battery box's style class, the fonts following a real window resize, the GPS
// statistics dialog, and the vario arrows with one of them missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>

#include "base/tovo_settings.hpp"
#include "base/tovo_utils.hpp"
#include "core/panels/flight_font.hpp"
#include "gui/panels/dirn_box_panel.hpp"
#include "gui/panels/flight_box_panel.hpp"
#include "gui/panels/gps_info_panel.hpp"
#include "gui/panels/gps_status_dialog.hpp"
#include "gui/panels/nav_status_panel.hpp"
#include "gui/panels/vario_box_panel.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "output_capture.hpp"
#include "test_support.hpp"
#include "x_pointer.hpp"

using ::testing::HasSubstr;
using ::testing::Not;
using Label = NavStatusModel::Label;
namespace fs = std::filesystem;

namespace {

// The arrows the lookup finds: the named ones from the tree, in the private data folder.
void install_arrows(const std::vector<std::string>& names) {
  // The folder is emptied first, so an arrow left out of the list is really missing, even if an
  // earlier test installed it. A name that is not in the source tree makes copy_file throw.
  const fs::path dir = fs::path(g_get_user_data_dir()) / TovoUtils::app_name() / "pixmaps";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& n : names) fs::copy_file(testsupport::source_path("data/pixmaps/" + n), dir / n);
}

// Fixture with one window whose vertical box takes the widgets under test. A test packs its
// widgets, builds the panels on the same builder and then calls show(), so the panels work on
// widgets with real allocations.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    tovo_conf = TovoSettings::create();
    builder =
        Gtk::Builder::create_from_file(testsupport::source_path("tests/gui/panels/panels_test.ui"));
    window.add(vbox);
  }
  void TearDown() override {
    // The loop runs briefly while the settings still exist, so that work queued by hiding the
    // window is handled before tovo_conf goes.
    window.hide();
    testsupport::pump_for(20);
    tovo_conf.reset();
    // The font size is static and survives the fixture; without this reset a test would start at
    // the size the previous one left.
    FlightFont::set_fh1(FlightFont::kStart);
  }
  // Adds a top-level object of the UI file to the window.
  template <class W>
  W* pack(const char* id) {
    W* w = nullptr;
    // The id must name an object of type W without a parent, since GTK does not pack a widget that
    // already sits in another container.
    builder->get_widget(id, w);
    vbox.pack_start(*w, true, true, 0);
    return w;
  }
  void show() {
    window.show_all();
    // A failed ASSERT leaves this helper but not the calling test, which then goes on with an
    // unmapped window.
    ASSERT_TRUE(testsupport::pump_until([&] { return window.get_mapped(); }));
    testsupport::pump_for(50);
  }

  Glib::RefPtr<Gtk::Builder> builder;
  Gtk::Window window;
  Gtk::Box vbox{Gtk::ORIENTATION_VERTICAL, 0};
};

}  // namespace

TEST_F(Panels, NavStatusLabelsPerSourceAndTheBatteryStyle) {
  auto* grid = pack<Gtk::Grid>("grid3");
  auto* power = pack<Gtk::Box>("powerbox");
  // The request sets a lower bound for the battery font: min(100 / 4, 60 / 2) = 25.
  power->set_size_request(100, 60);
  NavStatusPanel nav(builder, VCol::create(), false, nullptr, nullptr);
  ASSERT_EQ(nav.grid(), grid);
  ASSERT_EQ(nav.volt_box(), power);
  show();
  // The state before any voltage has come; annul() at the end of the test must lead back to it.
  EXPECT_EQ(nav.label(Label::volts)->get_text(), "n/a");
  EXPECT_TRUE(power->get_style_context()->has_class("voltundef"));

  // MSP
  nav.update({3, 5, 1, 2, 0, 171}, true, false);
  // Roll and pitch come in tenths of a degree, the heading in whole degrees: -12 reads -1.2° and
  // 270 stays 270°.
  nav.set_attitude({-12, 34, 270}, true);
  // Centimetres and cm/s: 1234 reads 12.3m, and -56 is rounded to -0.6m/s.
  nav.set_altitude({1234, -56}, true);
  // A negative bearing is brought into the circle: -45 + 360 = 315.
  nav.comp_gps({120, -45, 1}, true);
  EXPECT_EQ(nav.label(Label::gps_mode)->get_text(), "Mission");
  EXPECT_EQ(nav.label(Label::nav_status)->get_text(), "WP Enroute ");
  EXPECT_EQ(nav.label(Label::nav_wp)->get_text(), "2");
  EXPECT_EQ(nav.label(Label::nav_bearing)->get_text(), "171");
  EXPECT_EQ(nav.label(Label::attitude)->get_text(), "-1.2° / 3.4° / 270°");
  EXPECT_EQ(nav.label(Label::altitude)->get_text(), "12.3m / -0.6m/s");
  EXPECT_EQ(nav.label(Label::comp_gps)->get_text(), "120m / 315° / true");
  // LTM
  nav.update({1, 1, 4, 0, 0, 0x2c}, true, true);
  // The status byte is 2 << 2 | 1 = 9: bit 0 says armed, and the mode, 2 for Angle, starts at bit
  // 2.
  nav.update_ltm_s({11800, 250, 99, 0, static_cast<uint8_t>(2 << 2 | 1)}, true, false);
  // The frame has pitch before roll while the label shows roll first, so 5, -7 reads -7° / 5°. The
  // heading -10 becomes 350°.
  nav.update_ltm_a({5, -7, -10}, true);
  EXPECT_EQ(nav.label(Label::nav_bearing)->get_text(), "[2c]");
  EXPECT_EQ(nav.label(Label::nav_status)->get_text(), "RTH Start Angle");
  EXPECT_EQ(nav.label(Label::nav_action)->get_text(), "RTH armed ");
  EXPECT_EQ(nav.label(Label::attitude)->get_text(), "-7° / 5° / 350°");
  // MAVLink
  MavMAVLINK_ATTITUDE att;
  // MAVLink angles are radians: 0.25 is 14.3°. The yaw of 1.5 is 85.9° and reads 85°, cut and not
  // rounded.
  att.roll = 0.25f;
  att.yaw = 1.5f;
  nav.set_mav_attitude(att, true);
  MavMAVLINK_VFR_HUD hud;
  // These values are already in metres and m/s, unlike the centimetres further up.
  hud.alt = 50.0f;
  hud.climb = -2.0f;
  nav.set_mav_altitude(hud, true);
  EXPECT_EQ(nav.label(Label::attitude)->get_text(), "14.3° / 0.0° / 85°");
  EXPECT_EQ(nav.label(Label::altitude)->get_text(), "50.0m / -2.0m/s");
  // Hidden: nothing written.
  nav.set_altitude({99900, 0}, false);
  EXPECT_EQ(nav.label(Label::altitude)->get_text(), "50.0m / -2.0m/s");

  // The battery box: its allocation sets the font, its level the style class.
  ASSERT_TRUE(testsupport::pump_until([&] { return nav.font_size() > 0; }));
  // The box may get more room than it asked for, so the expected size is worked out from its real
  // allocation: a quarter of the width or half the height, whichever is smaller.
  const int fs = std::min(power->get_allocated_width() / 4, power->get_allocated_height() / 2);
  EXPECT_EQ(nav.font_size(), fs);
  nav.current({true, 1234, 567}, 2);
  // The second argument is the level that picks the style class: 0 gives volthigh and 3
  // voltcritical. The class set before must go, or two styles would apply at once.
  nav.volt_update("11.8v", 0, true, 11.8);
  EXPECT_TRUE(power->get_style_context()->has_class("volthigh"));
  EXPECT_FALSE(power->get_style_context()->has_class("voltundef"));
  EXPECT_EQ(nav.label(Label::volts)->get_text(), "11.8v");
  // get_label() returns the markup and get_text() the plain text, so the font can be seen only
  // here. It is 90 % of the box's size in whole numbers: 25 gives 22.
  EXPECT_THAT(nav.label(Label::volts)->get_label(),
              HasSubstr("font='" + std::to_string(fs * 9 / 10) + "'"));
  EXPECT_EQ(nav.label(Label::amps)->get_text(), "12.3A");
  EXPECT_EQ(nav.label(Label::mah)->get_text(), "  567mAh");
  // The current is shown from size 4 up: 4 * 3 = 12 is above 9, but 3 * 3 = 9 is not.
  EXPECT_EQ(nav.label(Label::amps)->get_visible(), fs * 3 > 9);
  nav.volt_update("11.0v", 3, true, 11.0);
  EXPECT_TRUE(power->get_style_context()->has_class("voltcritical"));
  EXPECT_FALSE(power->get_style_context()->has_class("volthigh"));
  nav.annul();
  EXPECT_TRUE(power->get_style_context()->has_class("voltundef"));
  EXPECT_FALSE(nav.label(Label::amps)->get_visible());
  EXPECT_EQ(nav.label(Label::volts)->get_text(), "n/a");
}

TEST_F(Panels, GpsReadout) {
  auto* grid = pack<Gtk::Grid>("grid1");
  // Made before the panel, because the line it looks for is written while the panel is being
  // built.
  testsupport::LogTail log;
  GPSInfoPanel gps(*grid, 1.5);
  show();
  EXPECT_EQ(log.lines_with("Delta speed 1.500000").size(), 1u);
  // Column 0 holds the captions. Row 5 is the speed, the same index as value(5).
  auto* caption = dynamic_cast<Gtk::Label*>(grid->get_child_at(0, 5));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->get_text(), "Speed");
  EXPECT_EQ(gps.value(0).get_text(), "-1");
  EXPECT_EQ(gps.value(2).get_text(), "---.------");
  gps.update({"11 (3dfix)", "50.100000", "-1.250000", "120 m", "90.0 °", "5.0 m/s"});
  EXPECT_EQ(gps.value(0).get_text(), "11 (3dfix)");
  EXPECT_EQ(gps.value(4).get_text(), "90.0 °");
  EXPECT_EQ(gps.value(5).get_text(), "5.0 m/s");
  // The placeholders of the start return; latitude has two places before the point and longitude
  // three.
  gps.annul();
  EXPECT_EQ(gps.value(0).get_text(), "-1");
  EXPECT_EQ(gps.value(1).get_text(), "--.------");
  EXPECT_EQ(gps.value(5).get_text(), "--.-");
}

TEST_F(Panels, GpsStatisticsDialogClosesButStays) {
  show();
  GPSStatusDialog stats(builder, window);
  EXPECT_FALSE(stats.get_visible());
  stats.show();
  ASSERT_NE(stats.dialog(), nullptr);
  EXPECT_EQ(stats.dialog()->get_transient_for(), &window);
  // The first value is the interval in milliseconds, 1000 / 200 = 5.0Hz. The last is in
  // hundredths: 205 reads 2.05.
  stats.update({200, 1, 2, 300, 120, 150, 205});
  ASSERT_TRUE(testsupport::pump_until([&] { return stats.dialog()->get_mapped(); }));
  Gtk::Label* rate = nullptr;
  builder->get_widget("gps_stats_last_dt", rate);
  EXPECT_EQ(rate->get_text(), "5.0Hz");
  Gtk::Label* epv = nullptr;
  builder->get_widget("gps_stats_epv", epv);
  EXPECT_EQ(epv->get_text(), "2.05");
  // An interval of zero must read 0.0Hz and not be divided by.
  stats.update({0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(rate->get_text(), "0.0Hz");

  // The close button, pressed with the pointer.
  Gtk::Button* close = nullptr;
  builder->get_widget("gps_stats_close", close);
  // Before its first layout a GTK widget reports a width of 1, which would put the pointer in the
  // wrong place.
  testsupport::pump_until([&] { return close->get_mapped() && close->get_allocated_width() > 1; });
  testsupport::pump_for(100);
  int ox = 0, oy = 0;
  // A button has no visible window of its own: get_window() is the one it lies in, and its
  // allocation counts from there. Origin plus allocation plus half the size is its centre on the
  // screen.
  close->get_window()->get_origin(ox, oy);
  const auto a = close->get_allocation();
  GdkDisplay* display = close->get_display()->gobj();
  xpointer::move_to(display, ox + a.get_x() + a.get_width() / 2,
                    oy + a.get_y() + a.get_height() / 2);
  // The button has to learn that the pointer is over it before the press, and the click comes with
  // the release.
  testsupport::pump_for(50);
  xpointer::button(display, 1, true);
  testsupport::pump_for(30);
  xpointer::button(display, 1, false);
  ASSERT_TRUE(testsupport::pump_until([&] { return !stats.dialog()->get_mapped(); }));
  EXPECT_FALSE(stats.get_visible());

  // Closing the window hides it; it can be shown again.
  stats.show();
  ASSERT_TRUE(testsupport::pump_until([&] { return stats.dialog()->get_mapped(); }));
  // close() only queues the request, so the dialog goes away once the loop has run.
  stats.dialog()->close();
  ASSERT_TRUE(testsupport::pump_until([&] { return !stats.dialog()->get_mapped(); }));
  EXPECT_FALSE(stats.get_visible());
  stats.show();
  EXPECT_TRUE(testsupport::pump_until([&] { return stats.dialog()->get_mapped(); }));
  stats.dismiss();
}

TEST_F(Panels, WindowResizeDrivesTheFonts) {
  install_arrows({"up-arrow.svg", "down-arrow.svg", "double-arrow.svg"});
  // The large font is to be 10 % of the panel's width.
  tovo_conf->set_fontfact(10);
  FlightData data;
  data.lat = 50.5;
  data.lon = -1.25;
  data.range = 1500;
  // Values whose texts show the conversion: direction -10 reads 350°, course 47.5 reads 047°
  // without its fraction, and 12345 cm reads 123m.
  data.direction = -10;
  data.hdr = 45;
  data.cse = 47.5;
  data.estalt = 12345;
  data.spd = 12.0;
  data.nsat = 11;
  data.fix = 3;
  data.hdop = 1.234;
  // The lambda refers to the local data and copies it on each call, so data has to outlive the
  // panels' use of it.
  auto source = [&] { return data; };
  auto* power = pack<Gtk::Box>("powerbox");
  NavStatusPanel nav(builder, VCol::create(), false, nullptr, nullptr);
  FlightBoxPanel flight(builder, window, source);
  vbox.pack_start(*flight.vbox(), true, true, 0);
  DirnBoxPanel dirn(builder, true, source);
  vbox.pack_start(dirn.box(), true, true, 0);
  VarioBoxPanel vario;
  vbox.pack_start(vario.box(), true, true, 0);
  window.set_default_size(400, 600);
  show();

  // Started after the panels are built, so it covers the arrows being loaded again at the new
  // sizes.
  testsupport::StderrCapture err;
  // Two widths, so that a font left from the first cannot pass for the second. They give about 40
  // and 90, both under the cap of 96 tested below.
  for (int width : {400, 900}) {
    window.resize(width, 600);
    // A lambda, because the allocation changes while the loop runs and has to be read again at
    // each try.
    const auto expect = [&] {
      return static_cast<unsigned>(flight.vbox()->get_allocated_width()) * 10 / 100;
    };
    ASSERT_TRUE(testsupport::pump_until([&] {
      return flight.vbox()->get_allocated_width() >= width - 20 && FlightFont::fh1() == expect();
    })) << width
        << ": " << FlightFont::fh1();
    const unsigned h = expect();
    // The redraw follows from the idle.
    ASSERT_TRUE(testsupport::pump_until([&] {
      return flight.big_bearing_->get_label().find("font='" + std::to_string(h) + "'") !=
             std::string::npos;
    })) << flight.big_bearing_->get_label().raw();
    EXPECT_EQ(flight.big_bearing_->get_text(), "Bearing 350°");
    EXPECT_THAT(flight.big_rng_->get_label().raw(),
                HasSubstr("font='" + std::to_string(h * 75 / 100) + "'"));
    EXPECT_EQ(flight.big_alt_->get_text(), "Alt 123m");
    EXPECT_EQ(flight.big_sats_->get_text(), "Sats 11 3d / 1.2");
    // The direction and vario panels are updated by hand here to take up the new font size.
    dirn.update(true);
    vario.update(true, -150);
    EXPECT_THAT(dirn.dlabel1_->get_label().raw(),
                HasSubstr("font='" + std::to_string(h / 2) + "'"));
    EXPECT_EQ(dirn.dlabel2_->get_text(), "047°");
    EXPECT_THAT(vario.label().get_label().raw(),
                HasSubstr("font='" + std::to_string(h * 75 / 100) + "'"));
    EXPECT_EQ(vario.label().get_text(), " -1.50m/s");
    EXPECT_EQ(vario.shown_arrow(), 1);
    // Four times the label's font, which is cut to a whole number first: at 90 that is 4 * 67 =
    // 268, not 270.
    EXPECT_EQ(vario.image().get_pixbuf()->get_height(), static_cast<int>(4 * (h * 75 / 100)));
    // The power box's font follows the same resize.
    const int fs = std::min(power->get_allocated_width() / 4, power->get_allocated_height() / 2);
    EXPECT_EQ(nav.font_size(), fs);
  }
  vario.annul();
  EXPECT_EQ(vario.shown_arrow(), 2);
  EXPECT_THAT(err.text(), Not(HasSubstr("loading pixmaps")));

  // Resizing off: a new width leaves the font; the check takes it from the last width.
  flight.allow_resize(false);
  const unsigned before = FlightFont::fh1();
  window.resize(1100, 600);
  // The new width must have arrived before the font is looked at; otherwise an unchanged font
  // would prove nothing.
  ASSERT_TRUE(testsupport::pump_until([&] { return flight.vbox()->get_allocated_width() > 1000; }));
  testsupport::pump_for(50);
  EXPECT_EQ(FlightFont::fh1(), before);
  flight.allow_resize(true);
  flight.check_size();
  // 10 % of the new width is above 96; the redraw caps it.
  EXPECT_GT(flight.vbox()->get_allocated_width() / 10, 96);
  EXPECT_EQ(FlightFont::fh1(), 96u);
  // The latitude takes half of the uncapped size: at a width of 1100 that is 55, where half of the
  // cap would be 48.
  EXPECT_THAT(
      flight.big_lat_->get_label().raw(),
      HasSubstr("font='" + std::to_string(flight.vbox()->get_allocated_width() / 20) + "'"));

  // A picture of the panels for review.
  nav.current({true, 1234, 567}, 2);
  nav.volt_update("11.8v", 0, true, 11.8);
  testsupport::pump_for(100);
  // This copies what is on the window at that moment, hence the pump before it to let the last
  // updates be drawn.
  auto shot = Gdk::Pixbuf::create(window.get_window(), 0, 0, window.get_allocated_width(),
                                  window.get_allocated_height());
  ASSERT_TRUE(shot);
  shot->save(testsupport::build_path("tests/gui/panels/panels.png"), "png");
}

TEST_F(Panels, MissingArrowIsReportedOncePerSize) {
  install_arrows({"up-arrow.svg", "double-arrow.svg"});
  // Capturing starts before the panel exists, since the constructor already loads the arrows.
  testsupport::StderrCapture err;
  VarioBoxPanel vario;  // loads at the start size
  vario.update(true, 120);
  vario.update(true, -120);
  // Zero asks for the double arrow. Its file is installed, but it comes after the missing one in
  // the loading order.
  vario.update(true, 0);
  EXPECT_EQ(vario.shown_arrow(), -1);  // the load stopped at the missing down arrow
  // A new size makes the panel load its arrows again, which brings the second report. The up arrow
  // comes before the gap and can be shown.
  FlightFont::set_fh1(40);
  vario.update(true, 50);
  EXPECT_EQ(vario.shown_arrow(), 0);
  vario.update(true, -50);
  const auto text = err.text();
  size_t lines = 0;
  // Searching again from p + 1 moves past the match just counted.
  for (auto p = text.find("loading pixmaps: "); p != std::string::npos;
       p = text.find("loading pixmaps: ", p + 1))
    ++lines;
  EXPECT_EQ(lines, 2u) << text;  // one at the start size, one at the new size
  EXPECT_THAT(text, HasSubstr("down-arrow.svg"));
}
