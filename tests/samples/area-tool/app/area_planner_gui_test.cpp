// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's window under Xvfb, its map served by a tile server on loopback named
// in the planner's own map-sources file, driven with the X server's test extension.
#include <clutter-gtk/clutter-gtk.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <signal.h>

#include <cmath>
#include <memory>

#include "../../../common/mapsources/loop_thread.hpp"
#include "area_planner.hpp"
#include "child_process.hpp"
#include "core/dbus/tovo_server_owner.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "output_capture.hpp"
#include "planner/area_file.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"
#include "x_windows.hpp"

using namespace testsupport;

namespace {

// Tiles for every z/x/y, in two shades so the map's squares show; "/p/" too, as a
// spawned proxy program serves them.
class TileServer {
 public:
  // The server attaches to the main context of the thread that creates it, so tiles are only
  // served while that thread runs its loop.
  TileServer() {
    for (int i = 0; i < 2; ++i) {
      GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 256, 256);
      gdk_pixbuf_fill(pb, i ? 0xd8e8d0ff : 0xc8dcc0ff);
      gchar* buf = nullptr;
      gsize len = 0;
      // Each shade is encoded once here, and the handler then only hands out the stored bytes.
      gdk_pixbuf_save_to_buffer(pb, &buf, &len, "png", nullptr, nullptr);
      png_[i].assign(buf, len);
      g_free(buf);
      g_object_unref(pb);
    }
    server_ = soup_server_new(nullptr, nullptr);
    // The null path makes this the handler for all requests. It gets a plain pointer to this
    // object, which must therefore outlive the server's use.
    soup_server_add_handler(server_, nullptr, &TileServer::handler, this, nullptr);
    GError* err = nullptr;
    // Port 0 lets the system pick a free port, which is then read back from the server's own
    // address list.
    soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &err);
    GSList* uris = soup_server_get_uris(server_);
    port_ = soup_uri_get_port(static_cast<SoupURI*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(soup_uri_free));
  }
  unsigned port() const { return port_; }
  unsigned requests() const { return requests_; }

 private:
  static void handler(SoupServer*, SoupMessage* msg, const char* path, GHashTable*,
                      SoupClientContext*, gpointer self) {
    auto* s = static_cast<TileServer*>(self);
    // Counted before the path is looked at, so requests answered with "not found" count as well.
    ++s->requests_;
    int z = 0, x = 0, y = 0;
    // Skipping two characters keeps the slash: "/p/3/1/2.png" is read as "/3/1/2.png".
    const char* p = g_str_has_prefix(path, "/p/") ? path + 2 : path;
    if (sscanf(p, "/%d/%d/%d.png", &z, &x, &y) != 3) {
      soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
      return;
    }
    // Neighbouring tiles differ in the parity of x + y, which gives a chessboard: tile 4/7 takes
    // shade 1 and tile 5/7 shade 0.
    const std::string& png = s->png_[(x + y) & 1];
    // SOUP_MEMORY_COPY gives the message its own copy of the bytes.
    soup_message_set_response(msg, "image/png", SOUP_MEMORY_COPY, png.data(), png.size());
    soup_message_set_status(msg, SOUP_STATUS_OK);
  }
  SoupServer* server_ = nullptr;
  unsigned port_ = 0;
  unsigned requests_ = 0;
  std::string png_[2];
};

// Created at first use and never destroyed, so the port stays the same for all tests of the
// process and the request count adds up across them.
TileServer& tiles() {
  static TileServer* server = new TileServer();
  return *server;
}

std::string config_dir() { return std::string(g_get_user_config_dir()) + "/tovo-area-planner"; }

// The planner's map sources: the loopback server at every zoom, and a narrower one.
void write_sources(const std::string& extra = {}) {
  g_mkdir_with_parents(config_dir().c_str(), 0700);
  const std::string uri = "http://127.0.0.1:" + std::to_string(tiles().port()) + "/#Z#/#X#/#Y#.png";
  // The extra text lands directly behind the second source object, inside the array. It must
  // therefore start with a comma and hold complete objects.
  write_file(config_dir() + "/sources.json",
             R"({"sources": [
  {"id": "loopback", "name": "Loopback", "license": "test", "license_uri": "http://127.0.0.1/",
   "min_zoom": 0, "max_zoom": 19, "tile_size": 256, "uri_format": ")" +
                 uri + R"("},
  {"id": "narrow", "name": "Narrow", "license": "test", "license_uri": "http://127.0.0.1/n",
   "min_zoom": 2, "max_zoom": 12, "tile_size": 256, "uri_format": ")" +
                 uri + "\"}" + extra + "]}\n");
}

GSettings* gsettings() {
  static GSettings* s = g_settings_new("org.tovokit.planner");
  return s;
}

// A vertex's place on the screen.
struct Point {
  int x = 0;
  int y = 0;
};

// A RunningTovo of the D-Bus tests: tovo's service on its own thread.
class RunningTovo {
 public:
  explicit RunningTovo(const PrivateBus& bus) {
    // Connection and service are created on the loop's thread, so the service can answer while the
    // test's own thread is busy inside a call.
    loop_.run([&] {
      connection_ = bus.connect();
      owner_ = std::make_unique<TovoServerOwner>(connection_, [](TovoServer& s) {
        // Stands in for tovo's handling of a mission: whatever text arrives, the answer is 1.
        s.signal_i_set_mission().connect([](const std::string&) -> uint32_t { return 1; });
      });
    });
  }
  ~RunningTovo() {
    loop_.run([&] {
      // The service goes before the connection it was built on, and both go on the thread that
      // made them.
      owner_.reset();
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    });
  }

 private:
  // Declared first and so destroyed last, after the members that were used on its thread.
  LoopThread loop_;
  GDBusConnection* connection_ = nullptr;
  std::unique_ptr<TovoServerOwner> owner_;
};

class AreaPlannerWindow : public ::testing::Test {
 protected:
  // Only writes files and settings; no planner exists yet. A test can still change them before it
  // calls start(), as the spawned proxy test does with the default map.
  void SetUp() override {
    write_sources();
    g_settings_set_string(gsettings(), "map-sources", "sources.json");
    g_settings_set_string(gsettings(), "default-map", "Loopback");
    g_settings_set_double(gsettings(), "default-latitude", 51.5);
    g_settings_set_double(gsettings(), "default-longitude", -1.2);
    g_settings_set_uint(gsettings(), "default-zoom", 15);
    g_settings_set_double(gsettings(), "default-nav-speed", 0.1);
    g_settings_set_uint(gsettings(), "default-altitude", 35);
    g_settings_set_boolean(gsettings(), "rth-autoland", true);
    g_settings_set_boolean(gsettings(), "uc-mission-tags", true);
  }
  void TearDown() override {
    // The window is destroyed first, then the events it left behind are worked off so that they do
    // not reach the next test.
    planner_.reset();
    drain();
  }

  // Builds the planner and returns once its map is mapped, the first vertices exist and they are
  // painted. The reference is good until planner_ is reset or start() is called again. A timeout
  // is recorded as a failure but does not stop the test.
  AreaPlanner& start(std::optional<std::string> file = std::nullopt,
                     AreaPlanner::Options options = {}) {
    planner_ = std::make_unique<AreaPlanner>(std::move(file), options);
    EXPECT_TRUE(pump_until(
        [&] {
          return gtk_widget_get_mapped(planner_->map_widget()) && !planner_->vertices().empty();
        },
        20000));
    wait_painted();
    return *planner_;
  }

  // Until the map's stage has drawn the vertices: the pointer finds only what was drawn.
  void wait_painted() {
    GtkWidget* embed = gtk_bin_get_child(GTK_BIN(planner_->map_widget()));
    ClutterActor* stage = gtk_clutter_embed_get_stage(GTK_CLUTTER_EMBED(embed));
    int paints = 0;
    const gulong id =
        g_signal_connect_swapped(stage, "after-paint", G_CALLBACK(+[](int* n) { ++*n; }), &paints);
    // A stage with nothing to change need not paint again, so a redraw is asked for; otherwise the
    // wait could run out.
    clutter_actor_queue_redraw(stage);
    EXPECT_TRUE(pump_until([&] { return paints > 0; }, 5000));
    // The handler holds the address of the local counter, so it must be gone before this function
    // returns.
    g_signal_handler_disconnect(stage, id);
  }

  GtkEntry* entry(const char* id) {
    return GTK_ENTRY(gtk_builder_get_object(planner_->builder(), id));
  }
  GtkWidget* widget(const char* id) {
    return GTK_WIDGET(gtk_builder_get_object(planner_->builder(), id));
  }

  // Where a position of the map lies on the screen.
  Point on_screen(double lat, double lon) {
    GtkWidget* stage = gtk_bin_get_child(GTK_BIN(planner_->map_widget()));
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(stage), &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(stage, &a);
    // A widget without a window of its own draws in its parent's, and the origin found above is
    // then the parent's. Its place inside that window has to be added.
    if (!gtk_widget_get_has_window(stage)) {
      ox += a.x;
      oy += a.y;
    }
    // The view's coordinates count from its own top left corner. With an origin of 100 and a view
    // position of 250.6 the screen position is 100 + 251 = 351.
    return {
        ox + static_cast<int>(std::lround(champlain_view_longitude_to_x(planner_->view(), lon))),
        oy + static_cast<int>(std::lround(champlain_view_latitude_to_y(planner_->view(), lat)))};
  }
  GdkDisplay* display() { return gdk_display_get_default(); }

  // Moves the pointer there and waits until the map has seen it.
  void pointer_to(Point p) {
    xpointer::move_to(display(), p.x, p.y);
    pump_for(30);
  }

  std::unique_ptr<AreaPlanner> planner_;
};

// Compares latitude and longitude separately, in degrees. The default of 1e-9 is about a tenth of
// a millimetre on the ground, so it only forgives rounding.
bool near_pos(const SPos& a, const SPos& b, double tol = 1e-9) {
  return std::fabs(a.lat - b.lat) < tol && std::fabs(a.lon - b.lon) < tol;
}

}  // namespace

TEST_F(AreaPlannerWindow, StartsWithItsTextsAndTheDefaultRectangleOfTheFirstView) {
  // Set up before the planner starts, so that the line logged during the start is caught.
  LogTail log;
  AreaPlanner& p = start();
  ASSERT_EQ(p.vertices().size(), 4u);
  EXPECT_TRUE(log.wait_for("Initial map  ", 2000)) << log.text();
  EXPECT_EQ(log.lines_with("Initial map  ").size(), 1u);

  ChamplainBoundingBox* bb = champlain_view_get_bounding_box(p.view());
  // The rectangle keeps a tenth of the view free on each side. With top 52 and bottom 51 its edges
  // lie at 0.9 * 52 + 0.1 * 51 = 51.9 and at 51.1.
  const double lat_t = 0.9 * bb->top + 0.1 * bb->bottom, lat_b = 0.1 * bb->top + 0.9 * bb->bottom;
  const double lon_l = 0.9 * bb->left + 0.1 * bb->right, lon_r = 0.1 * bb->left + 0.9 * bb->right;
  champlain_bounding_box_free(bb);
  // The order is clockwise from the top left. Other tests rely on it: index 2 is the bottom right
  // corner and index 3 the bottom left.
  const std::vector<SPos> expect = {{lat_t, lon_l}, {lat_t, lon_r}, {lat_b, lon_r}, {lat_b, lon_l}};
  const auto got = p.vertex_positions();
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(near_pos(got[i], expect[i])) << i;
  // The outline does not repeat its first point to close itself, so it has as many positions as
  // there are vertices.
  EXPECT_EQ(p.polygon_positions().size(), 4u);

  GtkHeaderBar* hb = GTK_HEADER_BAR(gtk_builder_get_object(p.builder(), "hb"));
  EXPECT_STREQ(gtk_header_bar_get_title(hb), "tovo Area Survey Planner");
  EXPECT_STREQ(gtk_entry_get_text(entry("s_angle")), "0");
  EXPECT_STREQ(gtk_entry_get_text(entry("s_rowsep")), "20");
  EXPECT_STREQ(gtk_entry_get_text(entry("s_altitude")), "35");
  // The setting is the double nearest to 0.1, and the entry shows it with 17 significant digits.
  EXPECT_STREQ(gtk_entry_get_text(entry("s_speed")), "0.10000000000000001");
  EXPECT_STREQ(gtk_entry_get_text(entry("s_delay")), "3");
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(widget("s_turn"))), 1);
  EXPECT_FALSE(gtk_switch_get_active(GTK_SWITCH(widget("s_rth"))));
  EXPECT_STREQ(gtk_widget_get_tooltip_text(widget("s_apply")),
               "Calculate the mission path from the area and paramters");
  EXPECT_STREQ(gtk_widget_get_tooltip_text(widget("s_export")),
               "Export the mission as an XML mission file, for use in tovo, ezgui et al.");
  EXPECT_STREQ(gtk_widget_get_tooltip_text(widget("s_publish")),
               "Publish the mission to a running instance of tovo");
  EXPECT_FALSE(gtk_widget_get_sensitive(widget("s_export")));
  EXPECT_FALSE(p.save_mission_enabled());
  EXPECT_FALSE(p.publish_possible());
  EXPECT_EQ(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(widget("spinbutton1"))), 15);
  // The label may follow the map only after further turns of the loop, so its text is waited for.
  EXPECT_TRUE(pump_until([&] {
    return std::string(gtk_label_get_text(GTK_LABEL(widget("poslabel")))) == "51.500000 -1.200000";
  })) << gtk_label_get_text(GTK_LABEL(widget("poslabel")));
  EXPECT_GT(tiles().requests(), 0u);
}

TEST_F(AreaPlannerWindow, BuildsTheSurveyAndTheRthSwitchRelabelsOnly) {
  AreaPlanner& p = start();
  // A wide spacing keeps the number of rows small.
  gtk_entry_set_text(entry("s_rowsep"), "150");
  gtk_button_clicked(GTK_BUTTON(widget("s_apply")));
  ASSERT_GT(p.row_count(), 1);
  const auto texts = p.label_texts();
  // Each row gives two waypoints, its two ends, so three rows would be labelled "WP 1" to "WP 6".
  ASSERT_EQ(texts.size(), static_cast<size_t>(2 * p.row_count()));
  EXPECT_EQ(texts.front(), "WP 1");
  EXPECT_EQ(texts.back(), "WP " + std::to_string(texts.size()));
  EXPECT_EQ(p.path_positions().size(), texts.size());
  EXPECT_TRUE(gtk_widget_get_sensitive(widget("s_export")));
  EXPECT_TRUE(p.save_mission_enabled());
  // rfind with position 0 can only match at the start, which makes this a prefix test.
  EXPECT_EQ(p.summary_text().rfind("Mission Data\nPoints: ", 0), 0u) << p.summary_text();
  ASSERT_TRUE(p.built_mission());
  const size_t items = p.built_mission()->size();
  // With the switch off the mission holds the waypoints and nothing else. This count is the base
  // for the extra RTH item checked below.
  EXPECT_EQ(items, texts.size());

  // The switch relabels the last waypoint; the stored mission waits for the next build.
  gtk_switch_set_active(GTK_SWITCH(widget("s_rth")), TRUE);
  EXPECT_EQ(p.label_texts().back(), "▼WP " + std::to_string(texts.size()));
  EXPECT_EQ(p.label_texts().size(), texts.size());
  EXPECT_EQ(p.path_positions().size(), texts.size());
  EXPECT_EQ(p.built_mission()->size(), items);
  gtk_switch_set_active(GTK_SWITCH(widget("s_rth")), FALSE);
  EXPECT_EQ(p.label_texts().back(), texts.back());

  // Enter in an entry rebuilds while a mission is built.
  gtk_switch_set_active(GTK_SWITCH(widget("s_rth")), TRUE);
  const unsigned before = p.builds();
  // "activate" is the signal a GTK entry emits for Enter.
  g_signal_emit_by_name(entry("s_angle"), "activate");
  EXPECT_EQ(p.builds(), before + 1);
  // Only the rebuild adds the RTH item, behind the last waypoint, so the mission grows by exactly
  // one.
  EXPECT_EQ(p.built_mission()->size(), items + 1);
  EXPECT_TRUE(p.built_mission()->ways().back().is(MSPAction::RTH));
  EXPECT_EQ(p.built_mission()->ways().back().param1, 1);
}

TEST_F(AreaPlannerWindow, DraggingAVertexMovesTheOutlineAndRebuilds) {
  AreaPlanner& p = start();
  gtk_entry_set_text(entry("s_rowsep"), "150");
  gtk_button_clicked(GTK_BUTTON(widget("s_apply")));
  ASSERT_GT(p.row_count(), 0);
  // Index 2 is the bottom right corner. Dragging it right and down enlarges the area, so longitude
  // must rise and latitude fall.
  const SPos from = p.vertex_positions()[2];
  const Point start_at = on_screen(from.lat, from.lon);
  const auto labels_before = p.path_positions();
  const unsigned builds = p.builds();

  // The pointer has to rest on the vertex before the button goes down, or the press would reach
  // the map instead.
  pointer_to(start_at);
  xpointer::button(display(), 1, true);
  pump_for(30);
  // Eight steps end 80 pixels right and 48 down. The loop runs between them, so the map sees a
  // drag and not a single jump.
  for (int i = 1; i <= 8; ++i) {
    pointer_to({start_at.x + 10 * i, start_at.y + 6 * i});
  }
  xpointer::button(display(), 1, false);
  // The tolerance is wider than the default so that rounding is not taken for a move.
  ASSERT_TRUE(pump_until([&] { return !near_pos(p.vertex_positions()[2], from, 1e-7); }, 5000));
  // Lets the release and the rebuild at its end finish before the final positions are read.
  pump_for(50);
  const SPos to = p.vertex_positions()[2];
  EXPECT_GT(to.lon, from.lon);
  EXPECT_LT(to.lat, from.lat);
  // The outline follows the vertex, and the mission was rebuilt during the drag and at
  // its end, from where the vertex came to rest.
  EXPECT_TRUE(near_pos(p.polygon_positions()[2], to));
  // With 5 builds before the drag, 7 to 15 pass: at least one during the drag and one at its end,
  // but no flood of builds for eight steps.
  EXPECT_GE(p.builds(), builds + 2);
  EXPECT_LE(p.builds(), builds + 9 + 1);
  // Either change is enough, a different number of points or a different last point, because a
  // larger area can still give the same number of rows.
  EXPECT_NE(p.path_positions().size() == labels_before.size() &&
                near_pos(p.path_positions().back(), labels_before.back()),
            true);
  // A separate build from the final vertices shows that the labels belong to the end of the drag
  // and not to a step before it. Only the row spacing is set; the other parameters keep their
  // defaults.
  SurveyBuild check;
  SurveyParams params;
  params.rowsep = "150";
  check.build(p.vertex_positions(), params, {});
  EXPECT_EQ(static_cast<size_t>(2 * check.row_count()), p.label_texts().size());
}

TEST_F(AreaPlannerWindow, InsertAndDeleteThroughThePopupMenu) {
  AreaPlanner& p = start();
  const auto v = p.vertex_positions();
  // A right click on the last vertex selects it and opens the menu on it.
  const Point last = on_screen(v[3].lat, v[3].lon);
  pointer_to(last);
  xpointer::button(display(), 3, true);
  pump_for(30);
  xpointer::button(display(), 3, false);
  ASSERT_TRUE(pump_until([&] { return p.popup_target() != nullptr; }, 5000));
  EXPECT_EQ(p.popup_target(), p.vertices()[3]);
  // The menu is closed and its action called directly. The action works on the popup target, which
  // has to survive the cancel, and clears it when done.
  gtk_menu_shell_cancel(GTK_MENU_SHELL(p.popup_menu()));
  p.pop_menu_after();
  ASSERT_EQ(p.vertices().size(), 5u);
  // Inserting after the last vertex splits the closing edge back to the first, so the new one at
  // index 4 lies halfway between vertices 3 and 0.
  const SPos mid = p.vertex_positions()[4];
  EXPECT_TRUE(near_pos(mid, {(v[3].lat + v[0].lat) / 2, (v[3].lon + v[0].lon) / 2}));
  EXPECT_EQ(p.polygon_positions().size(), 5u);
  EXPECT_EQ(p.vertex_layer_positions().size(), 5u);
  EXPECT_EQ(p.popup_target(), nullptr);

  // Delete takes the vertex from the list and from both layers.
  p.set_popup_target(p.vertices()[1]);
  p.pop_menu_delete();
  EXPECT_EQ(p.vertices().size(), 4u);
  EXPECT_EQ(p.polygon_positions().size(), 4u);
  EXPECT_EQ(p.vertex_layer_positions().size(), 4u);
  // Five vertices leave four, which is still above the minimum of three, so no notice appears.
  EXPECT_EQ(p.notice(), nullptr);
}

TEST_F(AreaPlannerWindow, DeleteKeepsThreeVerticesAndTakesDoublesFromEverywhere) {
  TempDir d;
  write_file(d.file("tri.txt"), "51.501;-1.201;\n51.501;-1.199;\n51.499;-1.2;\n");
  AreaPlanner& p = start(d.file("tri.txt"));
  ASSERT_EQ(p.vertices().size(), 3u);
  p.set_popup_target(p.vertices()[0]);
  p.pop_menu_delete();
  ASSERT_NE(p.notice(), nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(p.notice())), "TOVO Notice");
  gchar* text = nullptr;
  // g_object_get returns a copy of the string, which the caller has to free.
  g_object_get(p.notice(), "text", &text, nullptr);
  EXPECT_STREQ(text, "Need 3 or more vertices\n");
  g_free(text);
  EXPECT_EQ(p.vertices().size(), 3u);
  // Answering the notice also clears it, so a later check for null speaks about new notices only.
  gtk_dialog_response(GTK_DIALOG(p.notice()), GTK_RESPONSE_OK);
  EXPECT_EQ(p.notice(), nullptr);

  // A vertex given twice goes from the list and both layers at once.
  write_file(d.file("dup.txt"),
             "51.501;-1.201;\n51.501;-1.199;\n51.501;-1.199;\n51.499;-1.199;\n51.499;-1.201;\n");
  p.init_area(d.file("dup.txt"));
  ASSERT_EQ(p.vertices().size(), 5u);
  p.set_popup_target(p.vertices()[1]);
  // Vertices 1 and 2 share a position, so one delete takes both. Five become three, the fewest an
  // area may have.
  p.pop_menu_delete();
  EXPECT_EQ(p.vertices().size(), 3u);
  EXPECT_EQ(p.polygon_positions().size(), 3u);
  EXPECT_EQ(p.vertex_layer_positions().size(), 3u);
}

TEST_F(AreaPlannerWindow, CtrlPlusAndMinusZoomWithinTheSource) {
  AreaPlanner& p = start();
  gtk_window_present(p.window());
  // The key presses are sent through the X server and not to a widget, so the window must be
  // active before the first one.
  ASSERT_TRUE(pump_until([&] { return gtk_window_is_active(p.window()); }, 5000));
  GtkSpinButton* spin = GTK_SPIN_BUTTON(widget("spinbutton1"));
  ASSERT_TRUE(xkeyboard::chord(display(), {GDK_KEY_Control_L}, GDK_KEY_KP_Add));
  ASSERT_TRUE(pump_until([&] { return champlain_view_get_zoom_level(p.view()) == 16; }, 5000));
  EXPECT_TRUE(pump_until([&] { return gtk_spin_button_get_value_as_int(spin) == 16; }));
  ASSERT_TRUE(xkeyboard::chord(display(), {GDK_KEY_Control_L}, GDK_KEY_minus));
  ASSERT_TRUE(pump_until([&] { return champlain_view_get_zoom_level(p.view()) == 15; }, 5000));
  // At the source's largest zoom Ctrl with "+" changes nothing.
  gtk_spin_button_set_value(spin, 19);
  // Read without running the loop: the spin button sets the zoom at once.
  ASSERT_EQ(champlain_view_get_zoom_level(p.view()), 19u);
  ASSERT_TRUE(xkeyboard::chord(display(), {GDK_KEY_Control_L}, GDK_KEY_KP_Add));
  // Something that must not happen cannot be waited for, so the loop simply runs long enough for a
  // wrong zoom step to show.
  pump_for(200);
  EXPECT_EQ(champlain_view_get_zoom_level(p.view()), 19u);
}

TEST_F(AreaPlannerWindow, ANarrowerSourceClampsAndRecentresOnTheShownPosition) {
  AreaPlanner& p = start();
  GtkLabel* pos = GTK_LABEL(widget("poslabel"));
  // The start position must have reached the label first, or the pan below could be mixed up with
  // the map's first centring.
  ASSERT_TRUE(
      pump_until([&] { return std::string(gtk_label_get_text(pos)) == "51.500000 -1.200000"; }));
  // An east-west pan changes only the longitude: the label follows all the same.
  champlain_view_center_on(p.view(), 51.5, -1.19);
  ASSERT_TRUE(pump_until([&] {
    return std::string(gtk_label_get_text(pos)) == "51.500000 -1.190000";
  })) << gtk_label_get_text(pos);
  GtkComboBox* combo = GTK_COMBO_BOX(widget("combobox1"));
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  GtkTreeIter it;
  // The entry is looked up by the id in column 0, so the test does not depend on the order of the
  // sources. It stays -1 if the id is missing.
  int narrow = -1;
  int n = 0;
  for (bool ok = gtk_tree_model_get_iter_first(model, &it); ok;
       ok = gtk_tree_model_iter_next(model, &it), ++n) {
    gchar* id = nullptr;
    gtk_tree_model_get(model, &it, 0, &id, -1);
    if (std::string(id) == "narrow") narrow = n;
    g_free(id);
  }
  ASSERT_GE(narrow, 0);
  gtk_combo_box_set_active(combo, narrow);
  // The map was at zoom 15 and the narrow source ends at 12, so choosing it must lower both the
  // view and the spin button.
  EXPECT_EQ(champlain_view_get_zoom_level(p.view()), 12u);
  EXPECT_EQ(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(widget("spinbutton1"))), 12);
  EXPECT_NEAR(champlain_view_get_center_latitude(p.view()), 51.5, 1e-4);
  // The pan moved the centre by 0.01 degrees, a hundred times the tolerance, so falling back to
  // the default longitude of -1.2 would fail here.
  EXPECT_NEAR(champlain_view_get_center_longitude(p.view()), -1.19, 1e-4);
}

TEST_F(AreaPlannerWindow, SavesAreasAndMissionsAndWarnsWhenItCannot) {
  TempDir d;
  AreaPlanner& p = start();
  p.save_area_file(d.file("area.txt"));
  EXPECT_EQ(p.notice(), nullptr);
  auto back = AreaFile::read(d.file("area.txt"));
  ASSERT_EQ(back.vertices.size(), 4u);
  p.save_area_file(d.file("no/such/dir/area.txt"));
  ASSERT_NE(p.notice(), nullptr);
  // The notice is closed so that the null check after the mission files speaks about those saves
  // alone.
  gtk_dialog_response(GTK_DIALOG(p.notice()), GTK_RESPONSE_OK);

  gtk_entry_set_text(entry("s_rowsep"), "150");
  gtk_switch_set_active(GTK_SWITCH(widget("s_rth")), TRUE);
  gtk_button_clicked(GTK_BUTTON(widget("s_apply")));
  // A name that does not end in ".mission" gets it appended. That holds for "survey.json" too,
  // which becomes "survey.json.mission".
  p.save_mission_file(d.file("survey"));
  p.save_mission_file(d.file("survey.json"));
  EXPECT_EQ(p.notice(), nullptr);
  const std::string text = read_file(d.file("survey.mission"));
  EXPECT_NE(text.find("<MISSIONITEM"), std::string::npos) << text;
  EXPECT_NE(text.find("tovo-area-planner 0.0"), std::string::npos);
  EXPECT_NE(text.find("generator=\"tovo-area-planner"), std::string::npos);
  EXPECT_TRUE(g_file_test(d.file("survey.json.mission").c_str(), G_FILE_TEST_EXISTS));
  auto m = xml_io::read_xml_file(d.file("survey.mission"));
  ASSERT_TRUE(m && m->size() == 1);
  // Read back from the file, the mission must have as many items as the built one, including the
  // RTH item.
  EXPECT_EQ(m->front().size(), p.built_mission()->size());
  p.save_mission_file(d.file("no/such/dir/x.mission"));
  EXPECT_NE(p.notice(), nullptr);

  // An area file opens centred on its middle.
  p.init_area(d.file("area.txt"));
  EXPECT_EQ(p.row_count(), 0);
  EXPECT_TRUE(p.label_texts().empty());
  EXPECT_FALSE(gtk_widget_get_sensitive(widget("s_export")));
  ASSERT_EQ(p.vertices().size(), 4u);
}

TEST_F(AreaPlannerWindow, PublishFollowsTovoOnTheBus) {
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());
  AreaPlanner& p = start(std::nullopt, {.bus = bus.connection()});
  auto tovo = std::make_unique<RunningTovo>(bus);
  // Gives the planner time to notice the service. Without it the next check could pass merely
  // because tovo had not been seen yet.
  pump_for(300);
  EXPECT_FALSE(p.publish_possible());  // no mission yet
  gtk_entry_set_text(entry("s_rowsep"), "150");
  gtk_button_clicked(GTK_BUTTON(widget("s_apply")));
  ASSERT_TRUE(pump_until([&] { return p.publish_possible(); }));
  StderrCapture err;
  p.publish();
  // Nothing on the error stream means that publishing reported no trouble.
  EXPECT_EQ(err.text(), "");
  tovo.reset();
  ASSERT_TRUE(pump_until([&] { return !p.publish_possible(); }));
  // The mission stays built throughout, so a returning service alone must make publishing possible
  // again.
  tovo = std::make_unique<RunningTovo>(bus);
  ASSERT_TRUE(pump_until([&] { return p.publish_possible(); }));
}

TEST_F(AreaPlannerWindow, ASpawnedProxyProgramIsStoppedAtExit) {
  TempDir d;
  const std::string record = d.file("term");
  const std::string stub = d.file("stub-proxy");
  // The stub prints the port of the test's own tile server and then idles. A shell runs a trap
  // only after its current command has ended, so the short sleeps keep the answer to TERM quick.
  write_file(stub, "#!/bin/sh\ntrap 'echo TERM > " + record +
                       "; exit 0' TERM\n"
                       "echo \"Port: " +
                       std::to_string(tiles().port()) +
                       "\"\n"
                       "while :; do sleep 0.1; done\n");
  // The planner starts the stub as a program, so the file needs its execute bits.
  chmod(stub.c_str(), 0755);
  // Replaces the file SetUp wrote, so it must come before start(). The new source has a "spawn"
  // program in place of an address pattern.
  write_sources(R"(,
  {"id": "spawned", "name": "Spawned", "license": "test", "license_uri": "http://127.0.0.1/s",
   "min_zoom": 0, "max_zoom": 19, "tile_size": 256, "spawn": ")" +
                stub + "\"}");
  g_settings_set_string(gsettings(), "default-map", "Spawned");
  start();
  // No record may exist yet: the proxy has to keep running for as long as the planner is open.
  EXPECT_FALSE(g_file_test(record.c_str(), G_FILE_TEST_EXISTS));
  planner_.reset();
  EXPECT_TRUE(pump_until([&] { return g_file_test(record.c_str(), G_FILE_TEST_EXISTS); }, 5000));
  EXPECT_EQ(read_file(record), "TERM\n");
}

TEST_F(AreaPlannerWindow, APictureOfABuiltSurveyForReview) {
  AreaPlanner& p = start();
  gtk_entry_set_text(entry("s_rowsep"), "120");
  gtk_entry_set_text(entry("s_angle"), "30");
  gtk_entry_set_text(entry("s_speed"), "12");
  gtk_switch_set_active(GTK_SWITCH(widget("s_rth")), TRUE);
  gtk_button_clicked(GTK_BUTTON(widget("s_apply")));
  ASSERT_GT(p.row_count(), 2);
  // The view reports DONE when its tiles are loaded; the pause after it lets the last drawing
  // reach the window.
  ASSERT_TRUE(
      pump_until([&] { return champlain_view_get_state(p.view()) == CHAMPLAIN_STATE_DONE; }));
  pump_for(500);
  GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(p.window()));
  GdkPixbuf* shot =
      gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w));
  // GDK returns null if the window's content cannot be read, and saving that would fail.
  ASSERT_NE(shot, nullptr);
  const std::string dir = build_path("review");
  g_mkdir_with_parents(dir.c_str(), 0755);
  const std::string file = dir + "/area-planner-survey.png";
  // Only the saving is checked. How the survey looks is left to whoever opens the picture.
  EXPECT_TRUE(gdk_pixbuf_save(shot, file.c_str(), "png", nullptr, nullptr));
  g_object_unref(shot);
  std::printf("review picture: %s\n", file.c_str());
}

// The installed program as a user starts it: settings from a key file, an area file
// that does not exist, then Ctrl+Q; the proxy program its map source started ends with it.
TEST_F(AreaPlannerWindow, TheProgramRunsAndStopsItsProxyProgramsAtQuit) {
  TempDir d;
  const std::string record = d.file("term");
  const std::string stub = d.file("stub-proxy");
  write_file(stub, "#!/bin/sh\ntrap 'echo TERM > " + record + "; exit 0' TERM\n" + "echo \"Port: " +
                       std::to_string(tiles().port()) + "\"\n" + "while :; do sleep 0.1; done\n");
  chmod(stub.c_str(), 0755);
  write_sources(R"(,
  {"id": "spawned", "name": "Spawned", "license": "test", "license_uri": "http://127.0.0.1/s",
   "min_zoom": 0, "max_zoom": 19, "tile_size": 256, "spawn": ")" +
                stub + "\"}");
  const std::string keyfile_dir = std::string(g_get_user_config_dir()) + "/glib-2.0/settings";
  g_mkdir_with_parents(keyfile_dir.c_str(), 0700);
  // The child runs with the keyfile backend, so its settings come from this file and not from
  // those SetUp made. Values are in GVariant text form, hence the quoted strings and the uint32.
  write_file(keyfile_dir + "/keyfile",
             "[org/tovokit/planner]\nmap-sources='sources.json'\ndefault-map='Spawned'\n"
             "default-latitude=51.5\ndefault-longitude=-1.2\ndefault-zoom=uint32 15\n");
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());
  // The child gets the private bus through its environment, unlike the planners above, which are
  // handed a connection.
  ChildProcess planner(
      {build_path("src/samples/area-tool/app/tovo-area-planner"), d.file("missing.txt")},
      ChildProcess::Output::collect,
      {{"GSETTINGS_BACKEND", "keyfile"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(planner.started()) << planner.err();
  ASSERT_TRUE(pump_until(
      [&] {
        // The output is polled in each round. The missing file's name in it and a mapped window
        // together show that the program carried on without the area file.
        planner.poll();
        return planner.out().find("missing.txt") != std::string::npos &&
               xwindows::mapped_window_titled(display(), "tovo Area Survey Planner");
      },
      20000))
      << planner.out() << planner.err();
  EXPECT_EQ(planner.out().find("Settings blank id"), std::string::npos) << planner.out();
  // Without a window manager the keys go to the window under the pointer.
  xpointer::move_to(display(), 400, 400);
  pump_for(100);
  ASSERT_TRUE(xkeyboard::chord(display(), {GDK_KEY_Control_L}, GDK_KEY_q));
  // The program has to end by itself after Ctrl+Q, and with status 0, before the proxy's record is
  // looked for.
  ASSERT_TRUE(planner.wait(10000)) << planner.err();
  EXPECT_EQ(planner.status(), 0) << planner.err();
  EXPECT_TRUE(pump_until([&] { return g_file_test(record.c_str(), G_FILE_TEST_EXISTS); }, 5000));
  EXPECT_EQ(read_file(record), "TERM\n");
}
