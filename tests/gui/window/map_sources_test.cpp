// SPDX-License-Identifier: GPL-3.0-or-later
// The three kinds of map source drawn by the real window, each from a loopback server of
// one colour that logs what it is asked: a source of the map-sources file (z/x/y), a
// source whose proxy program is started from that file (it tells its port and is asked
// under "/p/"), and the aerial source through the program's own quadkey proxy, its tile
// template learnt from a metadata server. The map's middle is read back from the screen.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "map_screen.hpp"
#include "upstream_server.hpp"
#include "window_fixture.hpp"

namespace {

using testsupport::pump_until;
using window_test::tiles;
using window_test::Window;

constexpr uint32_t kProxied = 0xc04020ff;
constexpr uint32_t kAerial = 0x2040c0ff;

// The servers live as long as the program: the map library's factory keeps the sources
// registered with their addresses.
testsupport::TileServer& proxied() {
  static auto* s = new testsupport::TileServer(kProxied);
  return *s;
}
UpstreamServer& aerial() {
  static auto* s = new UpstreamServer();
  return *s;
}

struct ThreeSources : Window {
  testsupport::TempDir dir;

  void more_settings(Gio::Settings& settings) override {
    // The aerial tiles as the metadata service would name them, on loopback.
    testsupport::TileServer colour(kAerial);
    aerial().set_tile_body(colour.png());
    aerial().set_metadata(
        R"({"resourceSets": [{"resources": [{"imageUrl": ")" + aerial().base() +
        R"(/tiles/a1.jpeg?g=6187", "imageWidth": 256, "imageryProviders": [{"attribution":
        "Loopback imagery", "coverageAreas": [{"zoomMin": 1, "zoomMax": 20,
        "bbox": [-90, -180, 90, 180]}]}]}]}]})");
    g_setenv("TOVO_IMAGERY_METADATA_HOST", aerial().base().c_str(), TRUE);
    g_setenv("TOVO_AERIAL_LICENSE_URI", "http://127.0.0.1/aerial-terms", TRUE);
    // The proxy program tells the port of the test's server and lives while the test does.
    const std::string script = dir.file("proxy.sh");
    testsupport::write_file(script, "echo 'Port: " + std::to_string(proxied().port()) +
                                        "'\nwhile kill -0 " + std::to_string(getpid()) +
                                        " 2>/dev/null; do sleep 0.5; done\n");
    const std::string conf = Glib::build_filename(Glib::get_user_config_dir(), "tovo");
    testsupport::write_file(conf + "/three-sources.json", R"({"sources": [
  {"id": "loopback", "name": "Loopback", "license": "test", "license_uri": "http://127.0.0.1/",
   "min_zoom": 0, "max_zoom": 19, "tile_size": 256, "uri_format": ")" +
                                                              tiles().uri_format() + R"("},
  {"id": "proxied", "name": "Proxied", "license": "test", "license_uri": "http://127.0.0.1/p",
   "min_zoom": 0, "max_zoom": 19, "tile_size": 256, "spawn": "sh )" +
                                                              script + R"("}]}
)");
    settings.set_string("map-sources", "three-sources.json");
  }

  void TearDown() override {
    for (const char* v : {"TOVO_IMAGERY_METADATA_HOST", "TOVO_AERIAL_LICENSE_URI"}) g_unsetenv(v);
    Window::TearDown();
  }

  Gtk::ComboBox& combo() {
    return *dynamic_cast<Gtk::ComboBox*>(builder->get_object("combobox1").get());
  }
  // Chooses the row of `id` as the user does, and says whether it was there.
  bool choose(const std::string& id) {
    int n = 0;
    for (const auto& row : combo().get_model()->children()) {
      Glib::ustring rid;
      row.get_value(0, rid);
      if (rid == id) {
        combo().set_active(n);
        return assembly->map().source_id() == id;
      }
      ++n;
    }
    return false;
  }
  // The colour of the map's middle on the screen, as 0xRRGGBB.
  uint32_t middle() {
    GtkWidget* e = GTK_WIDGET(assembly->map().embed());
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(e, GTK_WIDGET(assembly->window()->gobj()),
                                     gtk_widget_get_allocated_width(e) / 2,
                                     gtk_widget_get_allocated_height(e) / 2, &x, &y);
    GdkPixbuf* pb =
        gdk_pixbuf_get_from_window(assembly->window()->get_window()->gobj(), x, y, 1, 1);
    if (!pb) return 0;
    const guchar* p = gdk_pixbuf_get_pixels(pb);
    const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    g_object_unref(pb);
    return rgb;
  }
  bool draws(uint32_t rgba) {
    return pump_until([&] { return middle() == rgba >> 8; }, 15000);
  }
};

TEST_F(ThreeSources, EachKindOfSourceIsDrawnFromItsServer) {
  auto& map = assembly->map();
  // The file's plain source: z/x/y from the loopback server.
  EXPECT_EQ(map.source_id(), "loopback");
  ASSERT_TRUE(pump_until([&] { return !tiles().paths().empty(); }));
  const std::regex zxy(R"(/\d+/\d+/\d+\.png)");
  EXPECT_TRUE(std::regex_match(tiles().paths().back(), zxy)) << tiles().paths().back();

  // The proxied source: its program's port, tiles under "/p/".
  ASSERT_TRUE(choose("proxied"));
  ASSERT_TRUE(draws(kProxied)) << std::hex << middle();
  ASSERT_FALSE(proxied().paths().empty());
  const std::regex pzxy(R"(/p/\d+/\d+/\d+\.png)");
  for (const auto& p : proxied().paths()) EXPECT_TRUE(std::regex_match(p, pzxy)) << p;

  // The aerial source: listed under its own name, its tiles fetched by quadkey with the
  // metadata's template, through the proxy on loopback.
  ASSERT_TRUE(choose("BingProxy"));
  EXPECT_EQ(map.max_zoom(), 19);
  ASSERT_TRUE(draws(kAerial)) << std::hex << middle();
  const auto asked = aerial().requests();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_TRUE(asked.front().starts_with("/REST/V1/Imagery/Metadata/Aerial/0,0?")) << asked.front();
  const std::regex quadkey(R"(/tiles/a([0-3]+)\.jpeg\?g=6187)");
  size_t tiles_asked = 0;
  for (size_t i = 1; i < asked.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(asked[i], m, quadkey)) << asked[i];
    EXPECT_EQ(m[1].length(), map.get_zoom()) << asked[i];
    ++tiles_asked;
  }
  EXPECT_GT(tiles_asked, 0u);
  EXPECT_TRUE(
      mapscreen::save_review(assembly->window()->get_window()->gobj(), "aerial-source.png"));

  // And back to the plain source, drawn in its own shades.
  ASSERT_TRUE(choose("loopback"));
  ASSERT_TRUE(pump_until(
      [&] {
        const uint32_t c = middle();
        return c == 0xc8dcc0 || c == 0xd8e8d0;
      },
      15000))
      << std::hex << middle();
}

}  // namespace
