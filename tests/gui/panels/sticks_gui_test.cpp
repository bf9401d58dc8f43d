// SPDX-License-Identifier: GPL-3.0-or-later
// The sticks window of a replay: which pad gets which channel, where the dot is drawn and
// in which colour, the decoration per style and the opaque window without a compositor.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>

#include "core/panels/link_panel_texts.hpp"
#include "gui/panels/sticks_window.hpp"
#include "main_loop.hpp"

namespace {

struct Rgb {
  int r, g, b;
};
Rgb pixel(cairo_surface_t* s, double x, double y) {
  cairo_surface_flush(s);
  const auto* p =
      reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                        static_cast<int>(y) * cairo_image_surface_get_stride(s)) +
      static_cast<int>(x);
  return {static_cast<int>(*p >> 16 & 0xff), static_cast<int>(*p >> 8 & 0xff),
          static_cast<int>(*p & 0xff)};
}

}  // namespace

TEST(Sticks, DotOnTheGate) {
  // Throttle 1000 at the bottom edge of the gate, 2000 at the top; centred at the crossing.
  EXPECT_DOUBLE_EQ(sticks::dot(200, 100, 1500, 1000).y, 90);
  EXPECT_DOUBLE_EQ(sticks::dot(200, 100, 1500, 2000).y, 10);
  const auto c = sticks::dot(200, 100, 1500, 1500);
  EXPECT_DOUBLE_EQ(c.x, 100);
  EXPECT_DOUBLE_EQ(c.y, 50);
  EXPECT_DOUBLE_EQ(sticks::dot(200, 100, 1000, 1500).x, 20);
  // Not clamped: past the range the dot leaves the gate.
  EXPECT_DOUBLE_EQ(sticks::dot(200, 100, 2100, 1500).x, 196);
}

TEST(Sticks, PadDrawsItsDotRedOrOrange) {
  const int w = 200, h = 200;
  for (bool old_style : {false, true}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    gui::SticksPad::set_old_style(old_style);
    gui::SticksPad::draw(cr, w, h, 1250, 1750, 0);
    cairo_destroy(cr);
    const auto d = sticks::dot(w, h, 1250, 1750);
    const Rgb p = pixel(s, d.x, d.y);
    EXPECT_EQ(p.r, 255) << old_style;
    EXPECT_EQ(p.g, old_style ? 128 : 0) << old_style;
    EXPECT_EQ(p.b, 0);
    // The gate's dark fill away from the dot and the lines.
    const Rgb gate = pixel(s, 0.3 * w, 0.7 * h);
    EXPECT_LT(gate.r, 80);
    if (!old_style) {
      const std::filesystem::path dir = std::filesystem::path(TOVO_BINARY_DIR) / "review";
      std::filesystem::create_directories(dir);
      cairo_surface_write_to_png(s, (dir / "sticks-pad.png").c_str());
    }
    cairo_surface_destroy(s);
  }
  gui::SticksPad::set_old_style(false);
}

TEST(Sticks, WindowMapsTheChannelsAndStylesItsFrame) {
  Gtk::Window parent;
  gui::SticksStickWindow plain(&parent, 1);
  gui::SticksStickWindow framed(&parent, 2);
  EXPECT_FALSE(plain.get_decorated());
  EXPECT_TRUE(framed.get_decorated());
  EXPECT_EQ(plain.get_title(), "tovo sticks replay");
  // No compositor on the test display: the window keeps the screen's opaque visual.
  EXPECT_EQ(plain.get_visual(), plain.get_screen()->get_system_visual());

  plain.update(1100, 1200, 1300, 1400);  // aileron, elevator, rudder, throttle
  EXPECT_DOUBLE_EQ(plain.left().vertical(), 1400);
  EXPECT_DOUBLE_EQ(plain.left().horizontal(), 1300);
  EXPECT_DOUBLE_EQ(plain.right().vertical(), 1200);
  EXPECT_DOUBLE_EQ(plain.right().horizontal(), 1100);

  EXPECT_FALSE(plain.active());
  plain.show_all();
  EXPECT_TRUE(plain.active());
  ASSERT_TRUE(testsupport::pump_until([&] { return plain.get_mapped(); }));
  plain.hide();
  EXPECT_FALSE(plain.active());
  // The pads keep their values for the next replay.
  EXPECT_DOUBLE_EQ(plain.left().vertical(), 1400);

  // Closed from its frame: hidden, not destroyed.
  framed.show_all();
  ASSERT_TRUE(testsupport::pump_until([&] { return framed.get_mapped(); }));
  GdkEvent* ev = gdk_event_new(GDK_DELETE);
  ev->any.window = GDK_WINDOW(g_object_ref(framed.get_window()->gobj()));
  gtk_main_do_event(ev);
  gdk_event_free(ev);
  EXPECT_FALSE(framed.active());
  EXPECT_NE(framed.gobj(), nullptr);
  EXPECT_FALSE(framed.get_visible());
}
