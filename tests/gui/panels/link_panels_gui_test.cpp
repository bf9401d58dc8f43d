// SPDX-License-Identifier: GPL-3.0-or-later
// The flight summary, the radio and link statistics panels from the program's UI file, and
// the horizon drawn on image surfaces.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>

#include "base/tovo_settings.hpp"
#include "gui/panels/art_win.hpp"
#include "gui/panels/link_panels.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

// Fixture for the tests that need the UI file. tovo_conf is a global that outlives the fixture
// object, so it is made anew before a test and dropped after it; no test inherits settings changed
// by another.
class LinkPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    tovo_conf = TovoSettings::create();
    builder = Gtk::Builder::create_from_file(testsupport::build_path("data/share/tovo/tovo.ui"));
  }
  void TearDown() override { tovo_conf.reset(); }
  // The id must name a label in the loaded UI file, because the pointer is dereferenced without a
  // check.
  Gtk::Label& label(const char* id) {
    Gtk::Label* l = nullptr;
    builder->get_widget(id, l);
    return *l;
  }
  Glib::RefPtr<Gtk::Builder> builder;
  Gtk::Window parent;
};

struct Px {
  int r, g, b, a;
};
// Flushing comes first because cairo may hold drawing back until asked. The stride counts bytes,
// so the row offset is added before the cast and x, counted in pixels, after it. An ARGB32 pixel
// is one native-endian word with alpha on top: 0xff102030 gives r 16, g 32, b 48, a 255. The
// caller keeps x and y inside the image.
Px pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                    y * cairo_image_surface_get_stride(s)) +
                  x;
  return {static_cast<int>(*p >> 16 & 0xff), static_cast<int>(*p >> 8 & 0xff),
          static_cast<int>(*p & 0xff), static_cast<int>(*p >> 24)};
}
// The limits are loose enough for small differences in shade. An undrawn pixel reads 0 in all four
// channels and passes neither test.
bool sky(Px p) { return p.b > 200 && p.r < 80; }
bool ground(Px p) { return p.r > 130 && p.b < 60; }

// The caller owns the returned surface and must destroy it. A new image surface starts fully
// transparent, so alpha 0 later means that nothing was painted there.
cairo_surface_t* drawn(int w, int h, double roll, double pitch) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  gui::AthHorizon::draw(cr, w, h, roll, pitch);
  cairo_destroy(cr);
  return s;
}

}  // namespace

TEST_F(LinkPanels, SummaryTextsCurrentAndAutoHide) {
  gui::OdoView odo(builder, parent, 1);
  Odostats o;
  // Minutes are not split into hours: 3725 s is 62 * 60 + 5 and reads 62:05.
  o.time = 3725;
  o.speed = 12.34;
  o.speed_time = 61;
  o.distance = 2500;
  o.range = 800;
  o.alt = 120;
  // Zero has its own texts: no altitude time gives an empty label, and no current gives N/A with
  // its caption greyed out.
  o.alt_time = 0;
  o.amps = 0;
  odo.display(o, false);
  EXPECT_TRUE(odo.visible());
  EXPECT_EQ(label("odotime").get_text(), " 62:05 ");
  EXPECT_EQ(label("odospeed").get_text(), "  12.3 ");
  EXPECT_EQ(label("odo_spd_time").get_text(), "1:01");
  EXPECT_EQ(label("odo_alt_time").get_text(), "");
  EXPECT_EQ(label("ododist_u").get_text(), "m");
  EXPECT_EQ(label("odoamps").get_text(), "N/A");
  EXPECT_FALSE(label("odo_ca0").get_sensitive());
  EXPECT_FALSE(odo.timer_running());  // asked for by the user: it stays

  // The current is in hundredths of an ampere, so 1234 reads 12.34.
  o.amps = 1234;
  odo.display(o, true);
  EXPECT_EQ(label("odoamps").get_text(), "  12.34 ");
  EXPECT_TRUE(label("odo_ca2").get_sensitive());
  ASSERT_TRUE(odo.timer_running());
  // A second display while the timer runs restarts it: one timer, hidden once.
  odo.display(o, true);
  ASSERT_TRUE(testsupport::pump_until([&] { return !odo.visible(); }, 5000));
  EXPECT_FALSE(odo.dialog()->get_visible());
  EXPECT_FALSE(odo.timer_running());

  // Arming while the timer runs: the timer goes with the dialog.
  odo.display(o, true);
  odo.dismiss();
  EXPECT_FALSE(odo.timer_running());
  EXPECT_FALSE(odo.dialog()->get_visible());

  // stats-timeout 0: no timer; the close button dismisses.
  gui::OdoView stays(builder, parent, 0);
  stays.display(o, true);
  EXPECT_FALSE(stays.timer_running());
  Gtk::Button* close = nullptr;
  builder->get_widget("odoclose", close);
  // clicked() emits the signal directly, without a pointer or a wait for the main loop.
  close->clicked();
  EXPECT_FALSE(stays.visible());
}

TEST_F(LinkPanels, RadioPanelFollowsTheKindOfDataThatCameLast) {
  gui::RadioStatus radio(builder);
  Gtk::Grid *radio_view = nullptr, *signal_view = nullptr;
  builder->get_widget("grid4a", radio_view);
  builder->get_widget("grid4b", signal_view);
  EXPECT_EQ(radio.shown(), signal_view);

  MSP_RADIO r;
  // 65000 does not fit a signed 16-bit number; it would show as -536.
  r.rxerrors = 65000;
  r.fixed_errors = 3;
  r.localrssi = 200;
  r.remrssi = 190;
  r.txbuf = 100;
  r.noise = 20;
  r.remnoise = 21;
  radio.update(r, true);
  EXPECT_EQ(radio.shown(), radio_view);
  EXPECT_EQ(label("rxerrlab").get_text(), "65000");
  EXPECT_EQ(label("locrssilab").get_text(), "200");
  EXPECT_EQ(label("remnoiselab").get_text(), "21");

  // The scale runs to 1023: 512 * 100 / 1023 is 50 after dropping the fraction, while the bar
  // takes the raw 512.
  radio.update_rssi(512, true);
  EXPECT_EQ(radio.shown(), signal_view);
  EXPECT_EQ(label("rssi_pct").get_text(), "50%");
  EXPECT_EQ(label("rssi_val").get_text(), "512");
  Gtk::LevelBar* bar = nullptr;
  builder->get_widget("rssi_bar", bar);
  EXPECT_DOUBLE_EQ(bar->get_value(), 512);

  LTM_SFRAME s;
  // The LTM value is one byte, so its full scale of 255 has to be stretched to 1023.
  s.rssi = 255;
  radio.update_ltm(s, true);
  EXPECT_EQ(label("rssi_val").get_text(), "1023");
  // Hidden: nothing moves.
  radio.update(r, false);
  EXPECT_EQ(radio.shown(), signal_view);
  EXPECT_EQ(radio.last().rxerrors, 65000);

  radio.set_title(1);
  EXPECT_EQ(label("rssi_title").get_text(), "LQ");
  // Clearing empties the values and the stored message but keeps the title and the view last
  // chosen.
  radio.annul();
  EXPECT_EQ(label("rssi_val").get_text(), "");
  EXPECT_EQ(label("rssi_title").get_text(), "LQ");
  EXPECT_EQ(radio.shown(), signal_view);
  EXPECT_DOUBLE_EQ(bar->get_value(), 0);
  EXPECT_EQ(radio.last().rxerrors, 0);
}

TEST_F(LinkPanels, LinkStatisticsAndTheirReset) {
  gui::TelemetryStats stats(builder);
  TelemStats t;
  t.elapsed = 10;
  t.rxbytes = 1000;
  t.msgs = 42;
  stats.update(t, true);
  EXPECT_EQ(label("ss-elapsed").get_text(), "10 s");
  EXPECT_EQ(label("ss-rxbytes").get_text(), "1000 b");
  EXPECT_EQ(label("ss-msgs").get_text(), "42");
  stats.annul();
  // The id in the message tells which label failed, as the loop shares one check.
  for (const char* id : {"ss-elapsed", "ss-rxbytes", "ss-txbytes", "ss-rxrate", "ss-txrate",
                         "ss-timeout", "ss-cycle", "ss-msgs"})
    EXPECT_EQ(label(id).get_text(), "---") << id;
}

TEST(Horizon, SkyGroundPitchAndSize) {
  const int w = 200, h = 200;
  // Radius of the instrument on a 200 pixel surface: 0.9 * (100 - 5) = 85.5. The sample points are
  // fractions of it from the centre, so (-0.7, -0.2) is pixel (40, 82).
  const double r = 0.9 * (100 - 5);
  auto at = [&](cairo_surface_t* s, double dx, double dy) {
    return pixel(s, static_cast<int>(100 + dx * r), static_cast<int>(100 + dy * r));
  };
  cairo_surface_t* level = drawn(w, h, 0, 0);
  EXPECT_TRUE(sky(at(level, -0.7, -0.2)));
  EXPECT_TRUE(ground(at(level, -0.7, 0.2)));
  // Upside down: the ground above.
  cairo_surface_t* inverted = drawn(w, h, 180, 0);
  EXPECT_TRUE(ground(at(inverted, -0.7, -0.2)));
  EXPECT_TRUE(sky(at(inverted, -0.7, 0.2)));
  // Pitch 20 moves the line down by 0.268 r: just above it is sky, just below ground.
  cairo_surface_t* nose_down = drawn(w, h, 0, 20);
  // The line lies near y = 100 + 0.268 * 85.5 = 122.9; the two samples fall on rows 120 and 125,
  // close on either side.
  EXPECT_TRUE(sky(at(nose_down, -0.7, 0.24)));
  EXPECT_TRUE(ground(at(nose_down, -0.7, 0.30)));
  // Wider than high: sized by the height, centred, the sides left empty.
  cairo_surface_t* wide = drawn(400, 200, 0, 0);
  // The height is still 200, so r holds here too. The instrument is centred on x = 200, which
  // leaves x = 20 far outside it.
  EXPECT_EQ(pixel(wide, 20, 100).a, 0);
  EXPECT_TRUE(sky(pixel(wide, static_cast<int>(200 - 0.7 * r), static_cast<int>(100 - 0.2 * r))));
  // Too small for the instrument: nothing drawn.
  cairo_surface_t* tiny = drawn(8, 8, 0, 0);
  // By the same formula the radius would be 0.9 * (4 - 5), which is below zero.
  EXPECT_EQ(pixel(tiny, 4, 4).a, 0);

  cairo_surface_t* review = drawn(w, h, 20, 10);
  const std::filesystem::path dir = std::filesystem::path(TOVO_BINARY_DIR) / "review";
  // Writing the PNG does not create folders; an existing folder is no error here.
  std::filesystem::create_directories(dir);
  EXPECT_EQ(cairo_surface_write_to_png(review, (dir / "horizon.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  // The checks above are EXPECTs, which let the test go on, so the surfaces are released even
  // after a failed one.
  for (auto* s : {level, inverted, nose_down, wide, tiny, review}) cairo_surface_destroy(s);
}

TEST(Horizon, ArtWinTurnsTenthsIntoTheDrawingsAngles) {
  gui::ArtWin art(false, 32);
  // Roll 450 is 45.0°, drawn as 360 - 45 = 315. Pitch 900 is 90.0° and is expected as -70, not
  // -90.
  art.update(450, 900, true);
  EXPECT_DOUBLE_EQ(art.horizon().roll(), 315);
  EXPECT_DOUBLE_EQ(art.horizon().pitch(), -70);
  art.update(0, 0, false);
  EXPECT_DOUBLE_EQ(art.horizon().roll(), 315);
  gui::ArtWin inverted(true, 32);
  // With the first constructor argument true the roll is not turned round: 45.0° stays 45.
  inverted.update(450, 0, true);
  EXPECT_DOUBLE_EQ(inverted.horizon().roll(), 45);
  int w = 0, h = 0;
  art.box()->get_size_request(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
}
