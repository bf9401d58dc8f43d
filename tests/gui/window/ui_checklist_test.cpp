// SPDX-License-Identifier: GPL-3.0-or-later
// The UI files as the program finds them in the build tree: every object the main window's
// assembly and its menus take from the builder, with its type, and the menu model's
// actions.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <set>

#include "test_support.hpp"

namespace {

std::string ui_file(const std::string& name) {
  return testsupport::build_path("data/share/tovo/" + name);
}

struct Entry {
  const char* file;
  const char* id;
  const char* type;
};

// clang-format off
const Entry kChecklist[] = {
    {"tovo.ui", "window1", "GtkApplicationWindow"},
    {"tovo.ui", "comboboxtext1", "GtkComboBoxText"},
    {"tovo.ui", "arm_warn", "GtkButton"},
    {"tovo.ui", "wp_edit_button", "GtkToggleButton"},
    {"tovo.ui", "gyro_sts", "GtkLabel"},
    {"tovo.ui", "acc_sts", "GtkLabel"},
    {"tovo.ui", "baro_sts", "GtkLabel"},
    {"tovo.ui", "mag_sts", "GtkLabel"},
    {"tovo.ui", "gps_sts", "GtkLabel"},
    {"tovo.ui", "sonar_sts", "GtkLabel"},
    {"tovo.ui", "spinbutton1", "GtkSpinButton"},
    {"tovo.ui", "act_mission", "GtkComboBoxText"},
    {"tovo.ui", "dev_proto_combo", "GtkComboBoxText"},
    {"tovo.ui", "hb", "GtkHeaderBar"},
    {"tovo.ui", "fsmenu_button", "GtkMenuButton"},
    {"tovo.ui", "grid1", "GtkGrid"},
    {"tovo.ui", "paned1", "GtkPaned"},
    {"tovo.ui", "poslabel", "GtkLabel"},
    {"tovo.ui", "missionlab", "GtkLabel"},
    {"tovo.ui", "statusbar1", "GtkStatusbar"},
    {"tovo.ui", "elapsedlab", "GtkLabel"},
    {"tovo.ui", "logger_cb", "GtkCheckButton"},
    {"tovo.ui", "autocon_cb", "GtkCheckButton"},
    {"tovo.ui", "audio_cb", "GtkCheckButton"},
    {"tovo.ui", "checkbutton1", "GtkCheckButton"},
    {"tovo.ui", "checkbutton2", "GtkCheckButton"},
    {"tovo.ui", "aboutdialog1", "GtkAboutDialog"},
    {"tovo.ui", "button1", "GtkButton"},
    {"tovo.ui", "verlab", "GtkLabel"},
    {"tovo.ui", "fmode", "GtkLabel"},
    {"tovo.ui", "validated", "GtkLabel"},
    {"tovo.ui", "typlab", "GtkLabel"},
    {"tovo.ui", "gpslab", "GtkLabel"},
    {"tovo.ui", "armed_spinner", "GtkSpinner"},
    {"tovo.ui", "combobox1", "GtkComboBox"},
    {"menubar.ui", "menubar", "GMenu"},
    {"tovosc.ui", "scwindow", "GtkShortcutsWindow"},
    {"tovosc.ui", "shortcuts", "GtkShortcutsSection"},
};
// clang-format on

// The actions a menu may name: the application's "quit" and the window's actions.
const std::set<std::string> kActions = {
    "app.quit",
    "win.file-open",
    "win.file-append",
    "win.menu-save",
    "win.menu-save-as",
    "win.prefs",
    "win.mman",
    "win.centre-on",
    "win.defloc",
    "win.recentre",
    "win.mission-info",
    "win.terminal",
    "win.reboot",
    "win.audio",
    "win.map-source",
    "win.seed-map",
    "win.gps-stats",
    "win.about",
    "win.manual",
    "win.upload-mission",
    "win.upload-missions",
    "win.download-mission",
    "win.restore-mission",
    "win.store-mission",
    "win.replay-log",
    "win.load-log",
    "win.replay-bb",
    "win.load-bb",
    "win.replay-otx",
    "win.load-otx",
    "win.stop-replay",
    "win.kml-load",
    "win.kml-remove",
    "win.safe-homes",
    "win.navconfig",
    "win.flight-stats",
    "win.vstream",
    "win.locicon",
    "win.layout-save",
    "win.layout-restore",
    "win.mission-list",
    "win.gps-status",
    "win.nav-status",
    "win.bat-mon",
    "win.radio-status",
    "win.tel-stats",
    "win.art-hor",
    "win.flight-view",
    "win.direction-view",
    "win.vario-view",
    "win.radar-view",
    "win.keys",
};

// Calls `visit` with each item's string attribute `attr`, through every submenu and section.
void walk(GMenuModel* model, const char* attr, const std::function<void(std::string)>& visit) {
  for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
    gchar* value = nullptr;
    if (g_menu_model_get_item_attribute(model, i, attr, "s", &value)) {
      visit(value);
      g_free(value);
    }
    for (const char* link : {G_MENU_LINK_SUBMENU, G_MENU_LINK_SECTION}) {
      if (GMenuModel* sub = g_menu_model_get_item_link(model, i, link)) {
        walk(sub, attr, visit);
        g_object_unref(sub);
      }
    }
  }
}

TEST(UiChecklist, EveryObjectWithItsType) {
  std::map<std::string, Glib::RefPtr<Gtk::Builder>> builders;
  for (const char* f : {"tovo.ui", "menubar.ui", "tovosc.ui"}) {
    builders[f] = Gtk::Builder::create_from_file(ui_file(f));
  }
  for (const auto& e : kChecklist) {
    SCOPED_TRACE(std::string(e.file) + " " + e.id);
    auto obj = builders[e.file]->get_object(e.id);
    ASSERT_TRUE(obj) << "missing";
    const GType want = g_type_from_name(e.type);
    ASSERT_NE(want, 0u) << e.type;
    EXPECT_TRUE(g_type_is_a(G_OBJECT_TYPE(obj->gobj()), want)) << G_OBJECT_TYPE_NAME(obj->gobj());
  }
  // The device combo holds the entry the link area connects.
  auto* combo =
      dynamic_cast<Gtk::ComboBoxText*>(builders["tovo.ui"]->get_object("comboboxtext1").get());
  ASSERT_TRUE(combo);
  EXPECT_TRUE(combo->get_has_entry());
  // The shortcuts section is the one the window shows.
  auto section = builders["tovosc.ui"]->get_object("shortcuts");
  Glib::Value<Glib::ustring> name;
  name.init(G_TYPE_STRING);
  section->get_property_value("section-name", name);
  EXPECT_EQ(name.get(), "shortcuts");
}

TEST(UiChecklist, TheMenuNamesKnownActionsAndQuit) {
  auto builder = Gtk::Builder::create_from_file(ui_file("menubar.ui"));
  auto model = Glib::RefPtr<Gio::MenuModel>::cast_dynamic(builder->get_object("menubar"));
  ASSERT_TRUE(model);
  std::vector<std::string> actions;
  walk(model->gobj(), "action", [&](std::string a) { actions.push_back(std::move(a)); });
  for (const auto& a : actions) EXPECT_TRUE(kActions.count(a)) << a;
  EXPECT_NE(std::find(actions.begin(), actions.end(), "app.quit"), actions.end());
  // With trailcast present the transmitter-log items are relabelled: they carry " OTX ".
  int otx = 0;
  walk(model->gobj(), "label", [&](const std::string& l) { otx += l.find(" OTX ") != l.npos; });
  EXPECT_EQ(otx, 2);
}

}  // namespace
