// SPDX-License-Identifier: GPL-3.0-or-later
// The mission snapshot of a real champlain view on loopback tiles, with the editor's own
// markers: its size follows the map window and the mission's path shows in it.
#include "gui/mission_editor/mission_pix.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <array>
#include <filesystem>

#include "core_harness.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"
#include "tile_server.hpp"

namespace {

MissionItem wp(double lat, double lon) {
  MissionItem it;
  it.action = static_cast<int32_t>(MSPAction::WAYPOINT);
  it.lat = lat;
  it.lon = lon;
  it.alt = 50;
  return it;
}

}  // namespace

TEST(MissionSnapshot, OfTheShownMission) {
  testsupport::TileServer tiles;
  testsupport::TempDir dir;
  auto harness = std::make_unique<testsupport::CoreHarness>(testsupport::CoreHarness::closed());
  gui::ListBox lb(harness->core);
  lb.create_view();
  harness->core.neighbours().set_list_box(&lb);

  Gtk::Window window;
  window.set_decorated(false);
  GtkWidget* embed = gtk_champlain_embed_new();
  gtk_widget_set_size_request(embed, 800, 600);
  ChamplainView* view = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(embed));
  auto* renderer = CHAMPLAIN_RENDERER(champlain_image_renderer_new());
  const std::string uri = tiles.uri_format();
  champlain_view_set_map_source(
      view, CHAMPLAIN_MAP_SOURCE(champlain_network_tile_source_new_full(
                "loop", "loop", "", "", 0, 19, 256, CHAMPLAIN_MAP_PROJECTION_MERCATOR, uri.c_str(),
                renderer)));
  champlain_view_set_animate_zoom(view, FALSE);
  window.add(*Glib::wrap(embed));
  window.show_all();
  ASSERT_TRUE(
      testsupport::pump_until([&] { return gtk_widget_get_allocated_width(embed) == 800; }));
  champlain_view_set_zoom_level(view, 15);
  champlain_view_center_on(view, 51.5, -0.1);

  auto markers = gui::TOVOMarkers::create(&lb, view, "#ff000060");
  ASSERT_TRUE(markers);
  lb.connect_markers(markers.get());
  Mission ms;
  ms.set_ways({wp(51.5, -0.105), wp(51.502, -0.1), wp(51.5, -0.095)});
  lb.import_mission(ms, false);
  ASSERT_TRUE(testsupport::pump_until([&] {
    return tiles.requests() > 4 && champlain_view_get_state(view) == CHAMPLAIN_STATE_DONE;
  }));
  testsupport::drain();

  // Nothing without a file name.
  const std::string png = dir.file("pix.png");
  EXPECT_FALSE(gui::MissionPix::write_snapshot(GTK_CHAMPLAIN_EMBED(embed), *markers, ms, "", png));

  ASSERT_TRUE(gui::MissionPix::write_snapshot(GTK_CHAMPLAIN_EMBED(embed), *markers, ms, "a", png));
  // The temporary points are gone again.
  EXPECT_EQ(clutter_actor_get_n_children(CLUTTER_ACTOR(markers->tmp_layer())), 0);
  auto pb = Gdk::Pixbuf::create_from_file(png);
  EXPECT_EQ(pb->get_width(), 256);
  EXPECT_EQ(pb->get_height(), 192);
  auto at = [&](double lat, double lon) {
    const double x = champlain_view_longitude_to_x(view, lon) * 256.0 / 800;
    const double y = champlain_view_latitude_to_y(view, lat) * 192.0 / 600;
    const guint8* p = pb->get_pixels() + static_cast<int>(y) * pb->get_rowstride() +
                      static_cast<int>(x) * pb->get_n_channels();
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The mission's points in their colour (a waypoint's cyan), the path's red over the
  // tiles half-way along a leg, and the tiles' green-grey away from the mission.
  const auto point = at(51.502, -0.1);
  EXPECT_EQ(point, (std::array<int, 3>{0, 255, 255}));
  const auto leg = at(51.501, -0.1025);
  EXPECT_GT(leg[0], leg[1] + 60) << leg[0] << "," << leg[1] << "," << leg[2];
  const auto off = at(51.4985, -0.112);
  EXPECT_LT(off[0], off[1]) << off[0] << "," << off[1] << "," << off[2];
  // Kept for a person to look at.
  const std::filesystem::path review = std::filesystem::path(TOVO_BINARY_DIR) / "review";
  std::filesystem::create_directories(review);
  std::filesystem::copy_file(png, review / "mission-snapshot.png",
                             std::filesystem::copy_options::overwrite_existing);

  lb.connect_markers(nullptr);
  harness->core.neighbours().set_list_box(nullptr);
  markers.reset();
  testsupport::drain();
}
