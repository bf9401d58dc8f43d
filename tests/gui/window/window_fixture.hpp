// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' fixture: the main window built as the first activation builds it, on
// the program's one application, its map's tiles from a server on loopback.
#pragma once

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>

#include "base/tovo_settings.hpp"
#include "core/dbus/tovo_server.hpp"
#include "gui/window/window_activation.hpp"
#include "gui/window/window_assembly.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"
#include "tile_server.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"

extern testsupport::PrivateBus* window_test_bus;

namespace window_test {

using testsupport::pump_until;

// One application for the program: GIO cannot register a second one on the same
// connection once the first was, and each test's window is added to it and removed again.
inline Glib::RefPtr<Gtk::Application> the_app() {
  static Glib::RefPtr<Gtk::Application> app = [] {
    auto a = Gtk::Application::create("org.tovokit.test.window", Gio::APPLICATION_NON_UNIQUE);
    a->register_application();
    return a;
  }();
  return app;
}

// One server for the program: the map library's source factory is process-wide, so the
// sources registered by each test's window keep its address.
inline testsupport::TileServer& tiles() {
  static auto* server = new testsupport::TileServer();
  return *server;
}

// Two sources of its tiles: every zoom, and a narrower range.
inline void write_map_sources() {
  const std::string dir = Glib::build_filename(Glib::get_user_config_dir(), "tovo");
  g_mkdir_with_parents(dir.c_str(), 0700);
  const std::string uri = tiles().uri_format();
  testsupport::write_file(dir + "/loop-sources.json", R"({"sources": [
  {"id": "loopback", "name": "Loopback", "license": "test", "license_uri": "http://127.0.0.1/",
   "min_zoom": 0, "max_zoom": 19, "tile_size": 256, "uri_format": ")" +
                                                          uri + R"("},
  {"id": "narrow", "name": "Narrow", "license": "test", "license_uri": "http://127.0.0.1/n",
   "min_zoom": 2, "max_zoom": 12, "tile_size": 256, "uri_format": ")" +
                                                          uri + R"("}]}
)");
}

// The first start's arrangement, where only the mission list opens: a shipped layout the
// dock cannot use stands in the user's data folder for as long as this lives.
struct NoShippedLayout {
  std::string shipped = Glib::build_filename(Glib::get_user_data_dir(), "tovo", "default.layout");
  NoShippedLayout() {
    g_mkdir_with_parents(Glib::path_get_dirname(shipped).c_str(), 0700);
    testsupport::write_file(shipped, "<dock-layout/>");
  }
  ~NoShippedLayout() { g_remove(shipped.c_str()); }
  NoShippedLayout(const NoShippedLayout&) = delete;
  NoShippedLayout& operator=(const NoShippedLayout&) = delete;
};

// Keys typed into the main window: without a window manager they go where the pointer is.
struct Keys {
  GdkDisplay* display;
  explicit Keys(Gtk::Widget& target) : display(target.get_display()->gobj()) {
    int x = 0, y = 0;
    target.get_window()->get_origin(x, y);
    const auto a = target.get_allocation();
    xpointer::move_to(display, x + a.get_x() + a.get_width() / 2,
                      y + a.get_y() + a.get_height() / 2);
    testsupport::drain();
  }
  bool chord(std::initializer_list<guint> mods, guint key) {
    const bool ok = xkeyboard::chord(display, mods, key);
    testsupport::pump_for(30);
    return ok;
  }
};

// A window as the first activation builds it, on an application of the test's own.
struct Window : ::testing::Test {
  Glib::RefPtr<Gtk::Application> app = the_app();
  Glib::RefPtr<Gtk::Builder> builder;
  std::unique_ptr<WindowAssembly> assembly;
  guint quit_watch = 0;
  int quits_seen = 0;

  void SetUp() override {
    ASSERT_TRUE(window_test_bus && window_test_bus->ok());
    ASSERT_TRUE(app->is_registered());
    tovo_conf = TovoSettings::create();
    auto settings = tovo_conf->get_settings();
    // Seven voltage levels, of which the table holds five.
    settings->set_string("vlevels", "4.1;3.9;3.7;3.5;3.3;3.1;2.9");
    write_map_sources();
    // Each window starts without a layout saved by an earlier test's quit.
    g_remove(Glib::build_filename(Glib::get_user_config_dir(), "tovo", ".layout.xml").c_str());
    settings->set_string("map-sources", "loop-sources.json");
    settings->set_string("default-map", "Loopback");
    settings->set_double("default-latitude", 50.91);
    settings->set_double("default-longitude", -1.53);
    settings->set_uint("default-zoom", 15);
    more_settings(*settings.operator->());
    tovo_conf->read_settings();
    builder = window_activation::load_ui_files();
    ASSERT_TRUE(builder);
    quit_watch = g_dbus_connection_signal_subscribe(
        window_test_bus->connection(), nullptr, TovoServer::INTERFACE_NAME, "Quit",
        TovoServer::OBJECT_PATH, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
            gpointer self) { ++static_cast<Window*>(self)->quits_seen; },
        this, nullptr);
    assembly = std::make_unique<WindowAssembly>(*app.operator->(), builder, options(),
                                                window_activation::current_display());
    ASSERT_TRUE(assembly->build());
    ASSERT_TRUE(pump_until([&] { return assembly->window()->get_mapped(); }));
    ASSERT_TRUE(pump_until([&] { return assembly->core().server() != nullptr; }));
    ASSERT_TRUE(pump_until([] { return window_test_bus->has_owner(TovoServer::BUS_NAME); }));
  }

  virtual cli::Options options() const { return {}; }
  virtual void more_settings(Gio::Settings&) {}

  void TearDown() override {
    g_dbus_connection_signal_unsubscribe(window_test_bus->connection(), quit_watch);
    assembly.reset();
    builder.reset();
    testsupport::drain();
    tovo_conf.reset();
  }
};

}  // namespace window_test
