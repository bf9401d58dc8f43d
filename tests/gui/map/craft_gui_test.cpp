// SPDX-License-Identifier: GPL-3.0-or-later
// The craft on a real map: the trail kept by the policy's tables, the special markers of
// each craft, the icons of every vehicle kind (and a picture of them for review), a missing
// icon and the preview craft.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <filesystem>

#include "gui/map/craft.hpp"
#include "log_tail.hpp"
#include "map_fixture.hpp"

namespace {

using craft_trail::Marker;

class CraftTest : public MapFixture {};

void fly(gui::Craft& c, int fixes) {
  for (int i = 0; i < fixes; ++i) c.set_lat_lon(54.12 + i * 1e-4, -4.65, i * 10.0);
}

TEST_F(CraftTest, TrailByPolicy) {
  struct Case {
    int stack, mod, fixes;
    size_t dots, line;
  };
  for (const Case& k : {Case{0, 5, 12, 3, 3}, Case{3, 0, 10, 3, 10}, Case{0, 0, 10, 10, 10}}) {
    gui::Craft c(view, CraftVehicles::QUADX, true, k.stack, k.mod);
    EXPECT_FALSE(clutter_actor_is_visible(CLUTTER_ACTOR(c.point()))) << "parked: no point";
    fly(c, k.fixes);
    EXPECT_EQ(markers(c.dot_layer()), k.dots) << k.stack << "/" << k.mod;
    EXPECT_EQ(nodes(c.trail_line()), k.line) << k.stack << "/" << k.mod;
    EXPECT_TRUE(clutter_actor_is_visible(CLUTTER_ACTOR(c.point())));
    const auto p = c.get_pos();
    EXPECT_DOUBLE_EQ(p.lat, 54.12 + (k.fixes - 1) * 1e-4);
    EXPECT_DOUBLE_EQ(clutter_actor_get_rotation_angle(CLUTTER_ACTOR(c.icon()), CLUTTER_Z_AXIS),
                     (k.fixes - 1) * 10.0);
    if (k.stack == 3) {
      // The last three fixes are the dots shown.
      GList* dots = champlain_marker_layer_get_markers(c.dot_layer());
      std::vector<double> lats;
      for (GList* d = dots; d; d = d->next)
        lats.push_back(champlain_location_get_latitude(CHAMPLAIN_LOCATION(d->data)));
      g_list_free(dots);
      std::sort(lats.begin(), lats.end());
      ASSERT_EQ(lats.size(), 3u);
      EXPECT_NEAR(lats[0], 54.12 + 7e-4, 1e-9);
    }
    c.park();
    EXPECT_EQ(markers(c.dot_layer()), 0u);
    EXPECT_EQ(nodes(c.trail_line()), 0u);
    EXPECT_DOUBLE_EQ(clutter_actor_get_rotation_angle(CLUTTER_ACTOR(c.icon()), CLUTTER_Z_AXIS), 0);
    testsupport::drain();
  }
}

// An empty trail line keeps its place among the map's layers but rests hidden, drawing
// nothing; the first fix brings it back drawn, and parking empties it to rest again.
TEST_F(CraftTest, AnEmptyTrailRestsAndIsDrawnAgainWhenFlown) {
  champlain_view_center_on(view, 54.1205, -4.65);
  gui::Craft c(view, CraftVehicles::QUADX, true, 3, 0);
  ClutterActor* line = CLUTTER_ACTOR(c.trail_line());
  EXPECT_TRUE(clutter_actor_get_parent(line));
  EXPECT_FALSE(clutter_actor_is_visible(line));
  // A point on the line between the first fixes (the dots are the last three) against one
  // beside it: the line is drawn when they differ.
  auto drawn = [&] {
    testsupport::drain();
    const float x = champlain_view_longitude_to_x(view, -4.65);
    const float y = champlain_view_latitude_to_y(view, 54.12015);
    guint32 px[2] = {};
    for (int i = 0; i < 2; ++i) {
      int rx = 0, ry = 0;
      view_on_screen(static_cast<int>(x) + i * 40, static_cast<int>(y), rx, ry);
      GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rx, ry, 1, 1);
      if (!pb) return false;
      const guchar* p = gdk_pixbuf_get_pixels(pb);
      px[i] = (p[0] << 16) | (p[1] << 8) | p[2];
      g_object_unref(pb);
    }
    return px[0] != px[1];
  };
  fly(c, 10);
  EXPECT_TRUE(clutter_actor_is_visible(line));
  EXPECT_EQ(nodes(c.trail_line()), 10u);
  ASSERT_TRUE(testsupport::pump_until(drawn));
  c.park();
  EXPECT_FALSE(clutter_actor_is_visible(line));
  EXPECT_TRUE(clutter_actor_get_parent(line));
  ASSERT_TRUE(testsupport::pump_until([&] { return !drawn(); }));
  fly(c, 10);
  ASSERT_TRUE(testsupport::pump_until(drawn));
  c.park();
  testsupport::drain();
}

TEST_F(CraftTest, WithoutATrailNothingIsDrawnButTheIcon) {
  gui::Craft c(view, CraftVehicles::AIRPLANE, false, 0, 0);
  fly(c, 5);
  c.special_wp(CraftSpecial::WP, 54.13, -4.66);
  EXPECT_EQ(markers(c.dot_layer()), 1u) << "the marker lives in a layer off the map";
  EXPECT_EQ(clutter_actor_get_parent(CLUTTER_ACTOR(c.dot_layer())), nullptr);
  EXPECT_EQ(nodes(c.trail_line()), 0u);
  c.init_trail();
  EXPECT_EQ(markers(c.dot_layer()), 1u) << "init_trail does nothing without a trail";
}

// A craft's layers leave the map with it, and the map zooms on without calling them: the
// map library leaves a zoom handler of each marker layer on the view, which ran with the
// layer freed (a critical, fatal here) until the layers dropped it as they left.
TEST_F(CraftTest, TheMapZoomsOnAfterACraftIsGone) {
  const guint zoom = champlain_view_get_zoom_level(view);
  for (const bool trail : {true, false}) {
    {
      gui::Craft c(view, CraftVehicles::QUADX, trail, 0, 0);
      fly(c, 4);
    }
    testsupport::drain();  // the layers are released after the map's pending redraw
    champlain_view_set_zoom_level(view, zoom + 1);
    testsupport::drain();
    champlain_view_set_zoom_level(view, zoom);
    testsupport::drain();
    EXPECT_EQ(champlain_view_get_zoom_level(view), zoom) << trail;
  }
}

TEST_F(CraftTest, SpecialMarkersOfEachCraft) {
  gui::Craft main_craft(view, CraftVehicles::QUADX, true, 0, 0);
  main_craft.special_wp(CraftSpecial::WP, 54.121, -4.651);
  main_craft.special_wp(CraftSpecial::HOME, 54.12, -4.65);
  ASSERT_NE(main_craft.marker(Marker::WP), nullptr);
  EXPECT_STREQ(champlain_label_get_text(main_craft.marker(Marker::WP)), "☛");
  EXPECT_STREQ(champlain_label_get_text(main_craft.marker(Marker::HOME)), "⏏");
  EXPECT_EQ(champlain_label_get_font_name(main_craft.marker(Marker::HOME)), std::string("Sans 10"));

  // The preview craft is made while the main craft's markers are on the map: they stay.
  {
    gui::Craft preview(view, CraftVehicles::PREVIEW, true, 0, 0);
    EXPECT_EQ(preview.marker(Marker::WP), nullptr);
    preview.special_wp(CraftSpecial::WP, 54.125, -4.655);
    EXPECT_NE(preview.marker(Marker::WP), main_craft.marker(Marker::WP));
    EXPECT_EQ(clutter_actor_get_parent(CLUTTER_ACTOR(preview.icon())),
              CLUTTER_ACTOR(preview.icon_layer()));
    EXPECT_EQ(clutter_actor_get_parent(CLUTTER_ACTOR(preview.point())), nullptr)
        << "no red point for the preview";
  }
  testsupport::drain();
  ASSERT_NE(main_craft.marker(Marker::WP), nullptr);
  EXPECT_EQ(clutter_actor_get_parent(CLUTTER_ACTOR(main_craft.marker(Marker::WP))),
            CLUTTER_ACTOR(main_craft.dot_layer()));
  EXPECT_EQ(markers(main_craft.dot_layer()), 1u) << "no duplicate beside it";

  // RTH after WP: the WP marker goes, RTH and HOME stay; the dots take the RTH colour.
  main_craft.special_wp(CraftSpecial::RTH, 54.12, -4.65);
  EXPECT_EQ(main_craft.marker(Marker::WP), nullptr);
  ASSERT_NE(main_craft.marker(Marker::RTH), nullptr);
  main_craft.set_lat_lon(54.122, -4.652, 0);
  GList* dots = champlain_marker_layer_get_markers(main_craft.dot_layer());
  ClutterColor col{};
  for (GList* d = dots; d; d = d->next)
    if (CHAMPLAIN_IS_POINT(d->data)) col = *champlain_point_get_color(CHAMPLAIN_POINT(d->data));
  g_list_free(dots);
  EXPECT_EQ((craft_trail::Rgba{col.red, col.green, col.blue, col.alpha}),
            (craft_trail::Rgba{255, 255, 0, 160}));
  main_craft.set_normal();
  EXPECT_EQ(main_craft.marker(Marker::RTH), nullptr);
  EXPECT_NE(main_craft.marker(Marker::HOME), nullptr);
  EXPECT_EQ(main_craft.trail_colour(), craft_trail::kNormal);
  EXPECT_EQ(markers(main_craft.home_layer()), 1u);
}

TEST_F(CraftTest, IconsOfEveryKindAndTheMissingOne) {
  for (int v = 0; v <= 28; ++v) {
    gui::Craft c(view, static_cast<CraftVehicles>(v), false, 0, 0);
    EXPECT_TRUE(c.icon_is_image()) << v;
  }
  gui::Craft c40(view, static_cast<CraftVehicles>(40), false, 0, 0);
  EXPECT_TRUE(c40.icon_is_image());
  EXPECT_EQ(Craft::icon_file(40), "QuadX.png");
  c40.set_icon(CraftVehicles::AIRPLANE);
  EXPECT_TRUE(c40.icon_is_image());
  EXPECT_EQ(clutter_actor_get_parent(CLUTTER_ACTOR(c40.icon())), CLUTTER_ACTOR(c40.icon_layer()));

  // No pictures where the lookup searches: the glyph takes the icon's place.
  testsupport::LogTail log;
  TovoUtils::set_app_name("tovo-without-pictures");
  gui::Craft missing(view, CraftVehicles::QUADX, true, 0, 0);
  TovoUtils::set_app_name("tovo");
  EXPECT_FALSE(missing.icon_is_image());
  EXPECT_STREQ(champlain_label_get_text(missing.icon()), "⌖");
  EXPECT_EQ(champlain_label_get_font_name(missing.icon()), std::string("Sans 24"));
  EXPECT_NE(log.text().find("ICON: cannot find QuadX.png in pixmaps"), std::string::npos)
      << log.text();
  testsupport::drain();
}

TEST_F(CraftTest, PictureOfEveryKindForReview) {
  Gtk::Window w;
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_spacing(8);
  grid->set_row_spacing(8);
  for (int v = 0; v < int(CraftVehicles::LAST); ++v) {
    const auto file = TovoUtils::find_conf_file(Craft::icon_file(v), "pixmaps");
    ASSERT_TRUE(file) << v;
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->pack_start(*Gtk::make_managed<Gtk::Image>(*file));
    box->pack_start(
        *Gtk::make_managed<Gtk::Label>(std::string(enums::nick(static_cast<CraftVehicles>(v)))));
    grid->attach(*box, v % 7, v / 7);
  }
  w.add(*grid);
  w.show_all();
  ASSERT_TRUE(testsupport::pump_until([&] { return grid->get_mapped(); }));
  testsupport::pump_for(200);
  auto* gw = gtk_widget_get_window(GTK_WIDGET(w.gobj()));
  save_review(gw, "craft-kinds.png");
}

}  // namespace
