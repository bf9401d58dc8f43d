// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs reached from the real window's actions under Xvfb: the preferences,
// the navigation window, the position dialog with its "Default" after "defloc", and the
// stored places' editor opened from the position dialog and reloading it. Buttons, tabs and
// radios are clicked with the pointer through the X server's test extension.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/app/tovo_core.hpp"
#include "core/app/tovo_enums.hpp"
#include "core/dialogs/set_pos_rules.hpp"
#include "link/protocol/sede.hpp"
#include "log_tail.hpp"
#include "settings_dialogs_support.hpp"
#include "sim_fc.hpp"
#include "window_fixture.hpp"

namespace {

using dialogs_test::click;
using testsupport::drain;
using testsupport::pump_until;

struct SettingsActions : window_test::Window {
  void activate(const std::string& name) {
    auto a = assembly->window()->lookup_action(name);
    if (!a) a = app->lookup_action(name);
    ASSERT_TRUE(a) << name;
    a->activate();
    drain();
  }
  template <class W>
  W* widget(const char* id) {
    W* w = nullptr;
    builder->get_widget(id, w);
    return w;
  }
  static Gtk::Window* toplevel(const std::string& title) {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_title() == title) return w;
    return nullptr;
  }
  MapView& map() { return assembly->core().neighbours().map_view(); }
};

TEST_F(SettingsActions, PrefsShowsThePreferencesAndOkIsFollowed) {
  // Made when the action first shows it.
  for (const char* id : {"prefs-dialog", "gprefs", "uprefs"}) EXPECT_FALSE(widget<Gtk::Widget>(id));
  activate("prefs");
  auto* dialog = widget<Gtk::Dialog>("prefs-dialog");
  auto* dms = widget<Gtk::RadioButton>("uprefs-dms");
  auto* ok = widget<Gtk::Button>("prefs_ok");
  ASSERT_TRUE(dialog && dms && ok);
  // The other position format than the one the settings hold (earlier tests may have
  // changed it).
  const bool was_dms = assembly->core().settings().get_dms();
  auto* other = widget<Gtk::RadioButton>(was_dms ? "uprefs-ddd" : "uprefs-dms");
  ASSERT_TRUE(other);
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  auto* nb = static_cast<Gtk::Notebook*>(dms->get_ancestor(GTK_TYPE_NOTEBOOK));
  ASSERT_TRUE(nb);
  click(*nb->get_tab_label(*nb->get_nth_page(1)));
  ASSERT_TRUE(pump_until([&] { return nb->get_current_page() == 1; }));
  click(*other);
  ASSERT_TRUE(pump_until([&] { return other->get_active(); }));
  auto* devices = widget<Gtk::Entry>("prefentry1");
  ASSERT_TRUE(devices);
  devices->set_text("tcp://127.0.0.1:5760, /dev/rfcomm1");
  click(*ok);
  ASSERT_TRUE(pump_until([&] { return !dialog->get_visible(); }));
  drain();
  EXPECT_EQ(assembly->core().settings().get_dms(), !was_dms);
  // The window's device chooser offers the new names.
  auto* chooser = widget<Gtk::ComboBoxText>("comboboxtext1");
  ASSERT_TRUE(chooser);
  std::vector<std::string> offered;
  for (const auto& row : chooser->get_model()->children()) {
    Glib::ustring text;
    row.get_value(0, text);
    offered.push_back(text.raw());
  }
  for (const char* name : {"tcp://127.0.0.1:5760", "/dev/rfcomm1"})
    EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << name;
  // Shown again, it is the same dialog with the stored units.
  activate("prefs");
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  EXPECT_TRUE(other->get_active());
  dialog->response(Gtk::RESPONSE_CANCEL);
  drain();
  EXPECT_FALSE(dialog->get_visible());
}

TEST_F(SettingsActions, NavconfigShowsTheWindowOfTheControllersKind) {
  // The action is enabled once a controller said what it can do; before any kind is known
  // there is nothing to show, and no navigation window is made.
  auto action =
      Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(assembly->window()->lookup_action("navconfig"));
  ASSERT_TRUE(action);
  action->set_enabled(true);
  activate("navconfig");
  drain();
  for (const char* id : {"inav_mr_conf", "inav_fw_config", "nc_window"})
    EXPECT_FALSE(widget<Gtk::Window>(id)) << id;
  assembly->core().neighbours().nav_config().setup(static_cast<uint32_t>(TOVONAVCAPS::INAV_FW));
  activate("navconfig");
  auto* fw = widget<Gtk::Window>("inav_fw_config");
  ASSERT_TRUE(fw);
  ASSERT_TRUE(pump_until([&] { return fw->get_mapped(); }));
  EXPECT_FALSE(widget<Gtk::Window>("inav_mr_conf"));
  assembly->core().neighbours().nav_config().hide();
  drain();
  EXPECT_FALSE(fw->get_visible());
}

// Connected to a simulated INAV multirotor, the window enables "navconfig" once the
// controller is identified; the action shows the multirotor window filled with the
// controller's values, and the link's end disables it again.
TEST_F(SettingsActions, NavconfigOnTheSimulatedControllerShowsItsValues) {
  testsupport::SimFc fc;
  fc.start_pty();
  auto& core = assembly->core();
  auto action =
      Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(assembly->window()->lookup_action("navconfig"));
  ASSERT_TRUE(action);
  EXPECT_FALSE(action->get_enabled());
  core.device_chooser().prepend(fc.device());
  core.connect_serial();
  ASSERT_TRUE(pump_until([&] { return action->get_enabled(); }, 15000))
      << testsupport::LogTail::whole().text();
  // The identification bound the multirotor window, made now.
  auto* mr = widget<Gtk::Window>("inav_mr_conf");
  auto* hover = widget<Gtk::Entry>("inav_mr_hover_throttle");
  ASSERT_TRUE(mr && hover);
  ASSERT_TRUE(pump_until([&] { return !hover->get_text().empty(); }));
  activate("navconfig");
  ASSERT_TRUE(pump_until([&] { return mr->get_mapped(); }));
  const auto stored = sede::read<MSP_NAV_POSHOLD>(fc.state().nav_poshold);
  EXPECT_EQ(hover->get_text(), std::to_string(stored.mc_hover_throttle));
  core.connect_serial();
  ASSERT_TRUE(pump_until([&] { return !core.link().get_available(); }));
  EXPECT_FALSE(action->get_enabled());
  mr->hide();
}

// "defloc" makes the map's centre the default, which the position dialog's "Default" then
// shows; "Edit Places" opens the stored places' editor, whose OK reloads the dialog's list;
// a stored place chosen and confirmed moves the map there.
TEST_F(SettingsActions, PositionDialogFollowsTheDefaultAndThePlacesEditor) {
  map().centre_on(51.25, -0.5);
  ASSERT_TRUE(pump_until([&] { return std::abs(map().get_centre().lat - 51.25) < 1e-6; }));
  // "defloc" reloads the list before the dialog is made; it shows what was loaded.
  activate("defloc");
  EXPECT_NEAR(assembly->core().settings().get_latitude(), 51.25, 1e-6);
  EXPECT_FALSE(widget<Gtk::Dialog>("gotodialog"));
  activate("centre-on");
  auto* dialog = widget<Gtk::Dialog>("gotodialog");
  auto* combo = widget<Gtk::ComboBoxText>("place_combo");
  auto* lat = widget<Gtk::Entry>("golat");
  auto* lon = widget<Gtk::Entry>("golon");
  auto* edit_places = widget<Gtk::Button>("goto_places");
  auto* ok = widget<Gtk::Button>("goto_ok");
  ASSERT_TRUE(dialog && combo && lat && lon && edit_places && ok);
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  ASSERT_EQ(combo->get_model()->children().size(), 1u);
  EXPECT_EQ(combo->get_active_text(), "Default");
  // In the format the settings hold now (the units may have been changed before).
  const bool dms = assembly->core().settings().get_dms();
  const auto want = set_pos::texts_for({"Default", 51.25, -0.5, -1}, dms);
  EXPECT_EQ(lat->get_text(), want.lat);
  EXPECT_EQ(lon->get_text(), want.lon);

  // The places are stored elsewhere meanwhile; the dialog still lists what it loaded.
  ASSERT_TRUE(assembly->core().places().replace({{"Field", 50.5, -1.25, 12}}));
  click(*edit_places);
  Gtk::Window* editor = nullptr;
  ASSERT_TRUE(pump_until([&] {
    editor = toplevel("Edit Stored Places");
    return editor && editor->get_mapped();
  }));
  EXPECT_FALSE(dialog->get_visible());
  EXPECT_EQ(combo->get_model()->children().size(), 1u);
  // The editor's OK stores its rows and tells the position dialog, which lists them.
  Gtk::Button* editor_ok = nullptr;
  std::vector<Gtk::Widget*> todo{editor};
  while (!todo.empty() && !editor_ok) {
    auto* w = todo.back();
    todo.pop_back();
    if (auto* b = dynamic_cast<Gtk::Button*>(w); b && b->get_label() == "OK") editor_ok = b;
    if (auto* c = dynamic_cast<Gtk::Container*>(w))
      for (auto* child : c->get_children()) todo.push_back(child);
  }
  ASSERT_TRUE(editor_ok);
  click(*editor_ok);
  ASSERT_TRUE(pump_until([&] { return !editor->get_visible(); }));
  ASSERT_EQ(combo->get_model()->children().size(), 2u);

  activate("centre-on");
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  combo->set_active(1);
  drain();
  EXPECT_EQ(lat->get_text(), set_pos::texts_for({"Field", 50.5, -1.25, 12}, dms).lat);
  click(*ok);
  ASSERT_TRUE(pump_until([&] { return !dialog->get_visible(); }));
  ASSERT_TRUE(pump_until([&] {
    const auto c = map().get_centre();
    // Within a pixel or two at zoom 12 (about 3.4e-4 degrees each).
    return std::abs(c.lat - 50.5) < 1e-3 && std::abs(c.lon + 1.25) < 1e-3;
  })) << map().get_centre().lat
      << " " << map().get_centre().lon;
  EXPECT_EQ(map().get_zoom(), 12);
  ASSERT_TRUE(assembly->core().places().replace({}));
}

}  // namespace
