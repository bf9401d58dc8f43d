// SPDX-License-Identifier: GPL-3.0-or-later
// The map glue in the assembled window under Xvfb, its tiles from the loopback server: the
// map's keys typed through the X server's test extension (zoom, recentring, copying the
// position in both formats, measuring), the pointer's position in "poslabel", a changed
// setting, the KML and video actions, the about and shortcuts windows closed and shown
// again, and the pane divider and waypoint texts after a resize.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>

#include "base/pos_format.hpp"
#include "core/app/window_tables.hpp"
#include "core/overlays/overlay_list.hpp"
#include "gui/window/window_actions.hpp"
#include "window_fixture.hpp"

namespace {

using testsupport::pump_until;
using window_test::Keys;
using window_test::Window;

struct MapGlue : Window {
  Glib::RefPtr<Gio::SimpleAction> action(const std::string& name) {
    return Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(assembly->window()->lookup_action(name));
  }
  template <class W>
  W* widget(const char* id) {
    return dynamic_cast<W*>(builder->get_object(id).get());
  }
  // The clipboard's text once it differs from `before`.
  static std::string clipboard_after(const std::string& before) {
    std::string text;
    pump_until([&] {
      text = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_text();
      return !text.empty() && text != before;
    });
    return text;
  }
  // The map's point under the pointer.
  geo::Position under_pointer() {
    int x = 0, y = 0;
    EXPECT_TRUE(assembly->map_controls().pointer_in_view(x, y));
    ChamplainView* view = assembly->map().view();
    return {champlain_view_y_to_latitude(view, y), champlain_view_x_to_longitude(view, x)};
  }
  void TearDown() override {
    // Choosers read their folders in the background: that ends before the window goes.
    testsupport::pump_for(100);
    Window::TearDown();
  }
  testsupport::TempDir dir;
};

TEST_F(MapGlue, TheMapKeysZoomMoveCopyAndMeasure) {
  MapEmbed& map = assembly->map();
  auto* spin = widget<Gtk::SpinButton>("spinbutton1");
  ASSERT_TRUE(spin);
  Keys keys(map.widget());
  const int z = map.get_zoom();
  ASSERT_TRUE(keys.chord({GDK_KEY_Shift_L}, GDK_KEY_plus));
  ASSERT_TRUE(pump_until([&] { return map.get_zoom() == z + 1; })) << map.get_zoom();
  EXPECT_TRUE(pump_until([&] { return spin->get_value_as_int() == z + 1; }));
  ASSERT_TRUE(keys.chord({}, GDK_KEY_minus));
  ASSERT_TRUE(pump_until([&] { return map.get_zoom() == z; }));

  const auto c = map.get_centre();
  const auto box = map.get_bbox();
  ASSERT_TRUE(keys.chord({GDK_KEY_Control_L}, GDK_KEY_Right));
  ASSERT_TRUE(pump_until([&] { return std::abs(map.get_centre().lon - c.lon) > 1e-6; }));
  EXPECT_NEAR(map.get_centre().lon, (7 * c.lon + box.right) / 8, 1e-6);
  ASSERT_TRUE(keys.chord({GDK_KEY_Control_L}, GDK_KEY_Up));
  ASSERT_TRUE(pump_until([&] { return std::abs(map.get_centre().lat - c.lat) > 1e-6; }));
  EXPECT_GT(map.get_centre().lat, c.lat);

  // Ctrl+L copies the point under the pointer as numbers, Ctrl+Shift+L as the settings show
  // positions. The window may still be settling its size while a key goes, which moves the
  // map under the still pointer: a copy counts when the point under the pointer was the same
  // before the key and once the clipboard changed.
  auto copy = [&](std::initializer_list<guint> mods, std::string& text, geo::Position& at) {
    for (int tries = 0; tries < 5; ++tries) {
      Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text("-");
      const auto before = under_pointer();
      ASSERT_TRUE(keys.chord(mods, GDK_KEY_l));
      text = clipboard_after("-");
      at = under_pointer();
      if (before.lat == at.lat && before.lon == at.lon) return;
    }
    ADD_FAILURE() << "the map kept moving under the pointer";
  };
  std::string plain, formatted;
  geo::Position p{}, q{};
  copy({GDK_KEY_Control_L}, plain, p);
  EXPECT_EQ(plain, MapControls::location_text(p.lat, p.lon, false, false));
  copy({GDK_KEY_Control_L, GDK_KEY_Shift_L}, formatted, q);
  EXPECT_EQ(formatted,
            MapControls::location_text(q.lat, q.lon, true, assembly->core().settings().get_dms()));

  // Ctrl+D starts a measurement at the pointer; its clicks then add no waypoint.
  ASSERT_TRUE(assembly->measure_layer());
  EXPECT_FALSE(assembly->measure_layer()->active());
  ASSERT_TRUE(keys.chord({GDK_KEY_Control_L}, GDK_KEY_d));
  ASSERT_TRUE(pump_until([&] { return assembly->measure_layer()->active(); }));
  EXPECT_TRUE(assembly->actions().later_calls().empty());
}

TEST_F(MapGlue, ThePositionLabelFollowsThePointerOrTheCentre) {
  auto& st = assembly->core().state();
  auto* label = widget<Gtk::Label>("poslabel");
  ASSERT_TRUE(label);
  st.window.pos_is_centre = false;
  MapEmbed& map = assembly->map();
  Keys at_map(map.widget());
  int x = 0, y = 0;
  map.widget().get_window()->get_origin(x, y);
  const auto a = map.widget().get_allocation();
  xpointer::move_to(at_map.display, x + a.get_x() + 40, y + a.get_y() + 30);
  const auto p = [&] { return under_pointer(); };
  ASSERT_TRUE(pump_until([&] {
    const auto q = p();
    return label->get_text() == pos_format::pos(q.lat, q.lon, false);
  })) << label->get_text();

  // Showing the centre, the pointer leaves the label alone, and a change of the position
  // format rewrites it with the centre.
  st.window.pos_is_centre = true;
  const std::string before = label->get_text();
  xpointer::move_to(at_map.display, x + a.get_x() + 80, y + a.get_y() + 60);
  testsupport::drain();
  EXPECT_EQ(label->get_text(), before);
  tovo_conf->get_settings()->set_boolean("display-dms", true);
  const auto& setup = st.setup;
  ASSERT_TRUE(pump_until([&] {
    return label->get_text() == pos_format::pos(setup.centre_lat, setup.centre_lon, true);
  })) << label->get_text();
}

TEST_F(MapGlue, KmlActionsLoadAndRemoveOverlays) {
  auto& overlays = assembly->core().overlays();
  auto remove = action("kml-remove");
  ASSERT_TRUE(remove);
  EXPECT_FALSE(remove->get_enabled());
  const std::string kml = dir.file("field.kml");
  std::filesystem::copy_file(std::string(KML_FIXTURES) + "/styles.kml", kml);

  action("kml-load")->activate();
  auto* chooser = assembly->kml_dialogs().load_chooser();
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->get_title(), "Select Overlay(s)");
  ASSERT_TRUE(chooser->select_filename(kml));
  ASSERT_TRUE(pump_until([&] { return chooser->get_filenames().size() == 1; }));
  chooser->response(Gtk::RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&] { return overlays.files().size() == 1; }));
  EXPECT_EQ(overlays.files()[0], kml);
  EXPECT_TRUE(remove->get_enabled());

  remove->activate();
  Gtk::Dialog* remover = assembly->kml_dialogs().remover();
  ASSERT_TRUE(remover);
  std::vector<Gtk::CheckButton*> ticks;
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
    if (auto* b = dynamic_cast<Gtk::CheckButton*>(&w)) ticks.push_back(b);
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) find(*child);
  };
  find(*remover);
  ASSERT_EQ(ticks.size(), 1u);
  ticks[0]->set_active(true);
  remover->response(Gtk::RESPONSE_OK);
  ASSERT_TRUE(pump_until([&] { return overlays.files().empty(); }));
  EXPECT_FALSE(remove->get_enabled());
}

TEST_F(MapGlue, TheVideoSourceDialogOpens) {
  action("vstream")->activate();
  auto* dialog = assembly->video_windows().source_dialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(pump_until([&] { return dialog->get_visible(); }));
  dialog->response(Gtk::RESPONSE_CANCEL);
  ASSERT_TRUE(pump_until([&] { return !dialog->get_visible(); }));
  EXPECT_TRUE(assembly->video_windows().players().empty());
}

// Both are made as they first open, so the window is looked up after the first activation.
TEST_F(MapGlue, AboutAndShortcutsOpenAgainAfterClosing) {
  for (const char* name : {"about", "keys"}) {
    const char* id = std::string(name) == "about" ? "aboutdialog1" : "scwindow";
    EXPECT_FALSE(widget<Gtk::Window>(id)) << name << " made before it was opened";
    Gtk::Window* w = nullptr;
    for (int round = 0; round < 2; ++round) {
      action(name)->activate();
      if (!w) w = widget<Gtk::Window>(id);
      ASSERT_TRUE(w) << name;
      ASSERT_TRUE(pump_until([&] { return w->get_visible(); })) << name << round;
      // What a window manager's close button asks.
      w->close();
      ASSERT_TRUE(pump_until([&] { return !w->get_visible(); })) << name << round;
      EXPECT_EQ(widget<Gtk::Window>(id), w);
    }
  }
}

TEST_F(MapGlue, AResizePlacesTheDividerAndFitsTheWaypointTexts) {
  auto* paned = widget<Gtk::Paned>("paned1");
  ASSERT_TRUE(paned);
  auto& w = *assembly->window();
  // The window is as high as its contents allow already: it grows wider.
  const int width = w.get_width() + 120;
  const int max_before = paned->property_max_position();
  w.resize(width, w.get_height());
  // Placed while the window's new size arrives, the pane's range may still change by a pixel
  // as its children are laid out.
  const double share = assembly->core().settings().get_window_p();
  ASSERT_TRUE(pump_until([&] {
    const int want = window_tables::pane_position(share, paned->property_min_position(),
                                                  paned->property_max_position());
    return paned->property_max_position() > max_before &&
           std::abs(paned->get_position() - want) <= 1;
  })) << paned->get_position()
      << " of " << paned->property_max_position();
  // The waypoint texts' size capped for the window's height.
  ClutterText* wp = assembly->map().wp_text();
  ASSERT_TRUE(wp);
  const auto style = map_zoom::wp_text_style("Sans 144/#ff000080", w.get_height());
  ASSERT_TRUE(pump_until([&] { return style.font == clutter_text_get_font_name(wp); }))
      << clutter_text_get_font_name(wp) << " for " << w.get_height();
}

}  // namespace
