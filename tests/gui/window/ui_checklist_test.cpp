// SPDX-License-Identifier: GPL-3.0-or-later
// The UI files as the program finds them in the build tree: every object the main window's
// assembly and its menus take from the builder, with its type, and the menu model's
// actions.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <set>

#include "test_support.hpp"

namespace {

// Only joins the name to the build tree's directory and does not look whether the file exists. A
// missing or malformed file shows up later, when Gtk::Builder::create_from_file throws and the
// calling test fails there.
std::string ui_file(const std::string& name) {
  return testsupport::build_path("data/share/tovo/" + name);
}

// One row of the table that EveryObjectWithItsType goes through. The rows are plain string
// literals, so the table owns nothing and a new object needs just one more line.
struct Entry {
  // Has to be one of the three names the test loads. The builders are looked up with the map's
  // operator[], which for another name would insert an empty RefPtr that is then dereferenced.
  const char* file;
  // The id as written in the UI file, matched exactly: hyphens and underscores differ, as in
  // "prefs-dialog" beside "prefs_ok".
  const char* id;
  // The registered GObject type name, so "GtkEntry" and not the C++ spelling Gtk::Entry. A base
  // class would be accepted too, because the check asks for "is a" and not for the exact type.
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
    {"tovo.ui", "seeder_dialog", "GtkDialog"},
    {"tovo.ui", "tile_minzoom", "GtkSpinButton"},
    {"tovo.ui", "tile_maxzoom", "GtkSpinButton"},
    {"tovo.ui", "tile_age", "GtkSpinButton"},
    {"tovo.ui", "tile_stats", "GtkLabel"},
    {"tovo.ui", "tile_start", "GtkButton"},
    {"tovo.ui", "tile_stop", "GtkButton"},
    {"tovo.ui", "map_source_dialog", "GtkDialog"},
    {"tovo.ui", "map_name", "GtkLabel"},
    {"tovo.ui", "map_id", "GtkLabel"},
    {"tovo.ui", "map_minzoom", "GtkLabel"},
    {"tovo.ui", "map_maxzoom", "GtkLabel"},
    {"tovo.ui", "map_uri", "GtkLabel"},
    {"tovo.ui", "odoview", "GtkDialog"},
    {"tovo.ui", "odotime", "GtkLabel"},
    {"tovo.ui", "odospeed", "GtkLabel"},
    {"tovo.ui", "odospeed_u", "GtkLabel"},
    {"tovo.ui", "odo_spd_time", "GtkLabel"},
    {"tovo.ui", "ododist", "GtkLabel"},
    {"tovo.ui", "ododist_u", "GtkLabel"},
    {"tovo.ui", "odorange", "GtkLabel"},
    {"tovo.ui", "odorange_u", "GtkLabel"},
    {"tovo.ui", "odo_rng_time", "GtkLabel"},
    {"tovo.ui", "odoalt", "GtkLabel"},
    {"tovo.ui", "odoalt_u", "GtkLabel"},
    {"tovo.ui", "odo_alt_time", "GtkLabel"},
    {"tovo.ui", "odoamps", "GtkLabel"},
    {"tovo.ui", "odo_ca0", "GtkLabel"},
    {"tovo.ui", "odo_ca2", "GtkLabel"},
    {"tovo.ui", "odoclose", "GtkButton"},
    {"tovo.ui", "prefs-dialog", "GtkDialog"},
    {"tovo.ui", "prefs_cancel", "GtkButton"},
    {"tovo.ui", "prefs_ok", "GtkButton"},
    {"tovo.ui", "gprefs", "GtkBox"},
    {"tovo.ui", "prefentry1", "GtkEntry"},
    {"tovo.ui", "prefentry2", "GtkEntry"},
    {"tovo.ui", "prefentry3", "GtkEntry"},
    {"tovo.ui", "prefentry4", "GtkEntry"},
    {"tovo.ui", "prefentry5", "GtkEntry"},
    {"tovo.ui", "prefentry6", "GtkEntry"},
    {"tovo.ui", "prefs_map_combo", "GtkComboBoxText"},
    {"tovo.ui", "prefentry7", "GtkEntry"},
    {"tovo.ui", "prefentry8", "GtkEntry"},
    {"tovo.ui", "prefswitch10", "GtkSwitch"},
    {"tovo.ui", "uprefs", "GtkBox"},
    {"tovo.ui", "uprefs-ddd", "GtkRadioButton"},
    {"tovo.ui", "uprefs-dms", "GtkRadioButton"},
    {"tovo.ui", "uprefs-metre", "GtkRadioButton"},
    {"tovo.ui", "uprefs-feet", "GtkRadioButton"},
    {"tovo.ui", "uprefs-yards", "GtkRadioButton"},
    {"tovo.ui", "uprefs-msec", "GtkRadioButton"},
    {"tovo.ui", "uprefs-kph", "GtkRadioButton"},
    {"tovo.ui", "uprefs-mph", "GtkRadioButton"},
    {"tovo.ui", "uprefs-knots", "GtkRadioButton"},
    {"tovo.ui", "inav_mr_conf", "GtkWindow"},
    {"tovo.ui", "inav_mr_control_mode", "GtkComboBoxText"},
    {"tovo.ui", "inav_max_speed", "GtkEntry"},
    {"tovo.ui", "inav_mr_max_climb", "GtkEntry"},
    {"tovo.ui", "inav_mr_man_speed", "GtkEntry"},
    {"tovo.ui", "inav_mr_climb_rate", "GtkEntry"},
    {"tovo.ui", "inav_mc_bank_angle", "GtkEntry"},
    {"tovo.ui", "inav_mr_midthr_alt", "GtkSwitch"},
    {"tovo.ui", "inav_mr_hover_throttle", "GtkEntry"},
    {"tovo.ui", "inav_mr_close", "GtkButton"},
    {"tovo.ui", "inav_mr_apply", "GtkButton"},
    {"tovo.ui", "inav_fw_config", "GtkWindow"},
    {"tovo.ui", "fw_cruise", "GtkEntry"},
    {"tovo.ui", "fw_min_throttle", "GtkEntry"},
    {"tovo.ui", "fw_max_throttle", "GtkEntry"},
    {"tovo.ui", "fw_max_bank", "GtkEntry"},
    {"tovo.ui", "fw_max_climb", "GtkEntry"},
    {"tovo.ui", "fw_max_dive", "GtkEntry"},
    {"tovo.ui", "fw_pitch_throttle", "GtkEntry"},
    {"tovo.ui", "fw_loiter_radius", "GtkEntry"},
    {"tovo.ui", "inav_fw_close", "GtkButton"},
    {"tovo.ui", "inav_fw_apply", "GtkButton"},
    {"tovo.ui", "nc_window", "GtkWindow"},
    {"tovo.ui", "nvcb1_01", "GtkCheckButton"},
    {"tovo.ui", "nvcb1_02", "GtkCheckButton"},
    {"tovo.ui", "nvcb1_03", "GtkCheckButton"},
    {"tovo.ui", "nvcb1_04", "GtkCheckButton"},
    {"tovo.ui", "nvcb1_05", "GtkCheckButton"},
    {"tovo.ui", "nvcb1_06", "GtkCheckButton"},
    {"tovo.ui", "nvcb1_07", "GtkCheckButton"},
    {"tovo.ui", "nvcb1_08", "GtkCheckButton"},
    {"tovo.ui", "nvcb2_01", "GtkCheckButton"},
    {"tovo.ui", "nvcb2_02", "GtkCheckButton"},
    {"tovo.ui", "wp_radius", "GtkEntry"},
    {"tovo.ui", "safe_wp_dist", "GtkEntry"},
    {"tovo.ui", "nav_max_alt", "GtkEntry"},
    {"tovo.ui", "nav_speed_max", "GtkEntry"},
    {"tovo.ui", "nav_speed_min", "GtkEntry"},
    {"tovo.ui", "crosstrack_gain", "GtkEntry"},
    {"tovo.ui", "nav_bank_max", "GtkEntry"},
    {"tovo.ui", "rth_altitude", "GtkEntry"},
    {"tovo.ui", "land_speed", "GtkEntry"},
    {"tovo.ui", "fence", "GtkEntry"},
    {"tovo.ui", "max_wp_no", "GtkEntry"},
    {"tovo.ui", "nc_close", "GtkButton"},
    {"tovo.ui", "nc_apply", "GtkButton"},
    {"tovo.ui", "gotodialog", "GtkDialog"},
    {"tovo.ui", "goto_places", "GtkButton"},
    {"tovo.ui", "goto_cancel", "GtkButton"},
    {"tovo.ui", "goto_ok", "GtkButton"},
    {"tovo.ui", "place_combo", "GtkComboBoxText"},
    {"tovo.ui", "golat", "GtkEntry"},
    {"tovo.ui", "golon", "GtkEntry"},
    {"tovo.ui", "switch-dialogue", "GtkDialog"},
    {"tovo.ui", "switch_quit", "GtkButton"},
    {"tovo.ui", "switch_ok", "GtkButton"},
    {"tovo.ui", "switch_text", "GtkLabel"},
    {"tovo.ui", "grid4a", "GtkGrid"},
    {"tovo.ui", "grid4b", "GtkGrid"},
    {"tovo.ui", "rxerrlab", "GtkLabel"},
    {"tovo.ui", "fixerrlab", "GtkLabel"},
    {"tovo.ui", "locrssilab", "GtkLabel"},
    {"tovo.ui", "remrssilab", "GtkLabel"},
    {"tovo.ui", "txbuflab", "GtkLabel"},
    {"tovo.ui", "noiselab", "GtkLabel"},
    {"tovo.ui", "remnoiselab", "GtkLabel"},
    {"tovo.ui", "rssi_pct", "GtkLabel"},
    {"tovo.ui", "rssi_val", "GtkLabel"},
    {"tovo.ui", "rssi_title", "GtkLabel"},
    {"tovo.ui", "rssi_bar", "GtkLevelBar"},
    {"tovo.ui", "ss_grid", "GtkGrid"},
    {"tovo.ui", "ss-elapsed", "GtkLabel"},
    {"tovo.ui", "ss-rxbytes", "GtkLabel"},
    {"tovo.ui", "ss-txbytes", "GtkLabel"},
    {"tovo.ui", "ss-rxrate", "GtkLabel"},
    {"tovo.ui", "ss-txrate", "GtkLabel"},
    {"tovo.ui", "ss-timeout", "GtkLabel"},
    {"tovo.ui", "ss-cycle", "GtkLabel"},
    {"tovo.ui", "ss-msgs", "GtkLabel"},
    {"tovo.ui", "speeddialog", "GtkDialog"},
    {"tovo.ui", "defspeedset", "GtkEntry"},
    {"tovo.ui", "altdialog", "GtkDialog"},
    {"tovo.ui", "defaltset", "GtkEntry"},
    {"tovo.ui", "wprep-dialog", "GtkDialog"},
    {"tovo.ui", "rep_start", "GtkEntry"},
    {"tovo.ui", "rep_end", "GtkEntry"},
    {"tovo.ui", "rep_num", "GtkEntry"},
    {"tovo.ui", "delta-dialog", "GtkDialog"},
    {"tovo.ui", "dlt_entry1", "GtkEntry"},
    {"tovo.ui", "dlt_entry2", "GtkEntry"},
    {"tovo.ui", "dlt_entry3", "GtkEntry"},
    {"tovo.ui", "dlt_label1", "GtkLabel"},
    {"tovo.ui", "dlt_label2", "GtkLabel"},
    {"tovo.ui", "dlt_label3", "GtkLabel"},
    {"tovo.ui", "pe-dialog", "GtkWindow"},
    {"tovo.ui", "pe-home-text", "GtkEntry"},
    {"tovo.ui", "pe-clearance", "GtkEntry"},
    {"tovo.ui", "pe-rthalt", "GtkEntry"},
    {"tovo.ui", "pe-climb", "GtkEntry"},
    {"tovo.ui", "pe-dive", "GtkEntry"},
    {"tovo.ui", "pe-replace", "GtkCheckButton"},
    {"tovo.ui", "pe-land", "GtkCheckButton"},
    {"tovo.ui", "pe-altmode", "GtkComboBoxText"},
    {"tovo.ui", "pe-close", "GtkButton"},
    {"tovo.ui", "pe-ok", "GtkButton"},
    {"tovo.ui", "cvtmode_dialog", "GtkWindow"},
    {"tovo.ui", "alt_mode_rel", "GtkRadioButton"},
    {"tovo.ui", "alt_mode_amsl", "GtkRadioButton"},
    {"tovo.ui", "ground_ref0", "GtkRadioButton"},
    {"tovo.ui", "ground_ref1", "GtkRadioButton"},
    {"tovo.ui", "ground_ref2", "GtkRadioButton"},
    {"tovo.ui", "altmodemanual", "GtkEntry"},
    {"tovo.ui", "altmode_location", "GtkLabel"},
    {"tovo.ui", "alt_cvt_amode_box", "GtkBox"},
    {"tovo.ui", "alt_mode_apply", "GtkButton"},
    {"tovo.ui", "alt_mode_cancel", "GtkButton"},
    {"tovo.ui", "shape-dialog", "GtkDialog"},
    {"tovo.ui", "shp_spinbutton1", "GtkSpinButton"},
    {"tovo.ui", "shp_spinbutton2", "GtkSpinButton"},
    {"tovo.ui", "shp_spinbutton3", "GtkSpinButton"},
    {"tovo.ui", "shp-combo", "GtkComboBoxText"},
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
    {"tovo.ui", "grid3", "GtkGrid"},
    {"tovo.ui", "powerbox", "GtkBox"},
    {"tovo.ui", "gps_mode_lab", "GtkLabel"},
    {"tovo.ui", "nav_status_label", "GtkLabel"},
    {"tovo.ui", "nav_action_label", "GtkLabel"},
    {"tovo.ui", "nav_wp_label", "GtkLabel"},
    {"tovo.ui", "nav_error_label", "GtkLabel"},
    {"tovo.ui", "nav_bearing_label", "GtkLabel"},
    {"tovo.ui", "comp_gps_label", "GtkLabel"},
    {"tovo.ui", "altitude_label", "GtkLabel"},
    {"tovo.ui", "attitude_label", "GtkLabel"},
    {"tovo.ui", "volts_label", "GtkLabel"},
    {"tovo.ui", "amps_label", "GtkLabel"},
    {"tovo.ui", "mah_label", "GtkLabel"},
    {"tovo.ui", "flight_box", "GtkBox"},
    {"tovo.ui", "fv_grid", "GtkGrid"},
    {"tovo.ui", "big_lat", "GtkLabel"},
    {"tovo.ui", "big_lon", "GtkLabel"},
    {"tovo.ui", "big_rng", "GtkLabel"},
    {"tovo.ui", "big_bearing", "GtkLabel"},
    {"tovo.ui", "big_hdr", "GtkLabel"},
    {"tovo.ui", "big_alt", "GtkLabel"},
    {"tovo.ui", "big_spd", "GtkLabel"},
    {"tovo.ui", "big_sats", "GtkLabel"},
    {"tovo.ui", "dgrid1", "GtkGrid"},
    {"tovo.ui", "dlabel1", "GtkLabel"},
    {"tovo.ui", "dgrid2", "GtkGrid"},
    {"tovo.ui", "dlabel2", "GtkLabel"},
    {"tovo.ui", "gps_stats_dialog", "GtkDialog"},
    {"tovo.ui", "gps_stats_last_dt", "GtkLabel"},
    {"tovo.ui", "gps_stats_errors", "GtkLabel"},
    {"tovo.ui", "gps_stats_timeouts", "GtkLabel"},
    {"tovo.ui", "gps_stats_packets", "GtkLabel"},
    {"tovo.ui", "gps_stats_hdop", "GtkLabel"},
    {"tovo.ui", "gps_stats_eph", "GtkLabel"},
    {"tovo.ui", "gps_stats_epv", "GtkLabel"},
    {"tovo.ui", "gps_stats_close", "GtkButton"},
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
  // Goes depth first: an item's own attribute is visited before anything below it, so the values
  // arrive in the order the menu is read. The model must not be null; the test asserts that before
  // the first call, and the recursion passes on only links that exist.
  for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
    gchar* value = nullptr;
    // The "s" format makes this false when the attribute is absent or not a string, and value is
    // then left alone. Items without the attribute, such as a submenu's parent when looking for
    // "action", are therefore passed over without a visit. On success value is a newly allocated
    // copy that belongs to this function.
    if (g_menu_model_get_item_attribute(model, i, attr, "s", &value)) {
      // The visitor takes a std::string, so the text is copied before the buffer is released on
      // the next line, and a visitor may keep what it gets.
      visit(value);
      g_free(value);
    }
    // Nested menus hang on an item as links and are not found among its attributes. Both kinds are
    // tried on each item, as leaving out sections would hide the entries grouped in them, and
    // leaving out submenus would hide nearly everything under a menu bar.
    for (const char* link : {G_MENU_LINK_SUBMENU, G_MENU_LINK_SECTION}) {
      // The returned link is a new reference, or null when the item has no link of this kind. It
      // has to be released once the recursion is back, or each walk would leak the nested models.
      if (GMenuModel* sub = g_menu_model_get_item_link(model, i, link)) {
        walk(sub, attr, visit);
        g_object_unref(sub);
      }
    }
  }
}

// Loads each file once and then checks the rows against the loaded builders. A missing object or
// an unknown type name ends the test at that row, while a wrong type is only recorded and the
// remaining rows are still checked. The later steps rely on the loop having passed: they take
// objects from the same builders.
TEST(UiChecklist, EveryObjectWithItsType) {
  std::map<std::string, Glib::RefPtr<Gtk::Builder>> builders;
  for (const char* f : {"tovo.ui", "menubar.ui", "tovosc.ui"}) {
    // Building creates the widgets of the whole file, so GTK must be initialised and a display
    // available. The builders stay in the map until the test ends and keep their objects alive for
    // the checks after the loop.
    builders[f] = Gtk::Builder::create_from_file(ui_file(f));
  }
  for (const auto& e : kChecklist) {
    // Failure messages below would otherwise not say which row they belong to; this adds for
    // example "tovo.ui golat" to each of them.
    SCOPED_TRACE(std::string(e.file) + " " + e.id);
    auto obj = builders[e.file]->get_object(e.id);
    ASSERT_TRUE(obj) << "missing";
    // Finds only types already registered with GObject and gives 0 for others. A misspelt type in
    // the table thus stops at the next assertion with its name, and does not reach g_type_is_a
    // with an invalid type.
    const GType want = g_type_from_name(e.type);
    ASSERT_NE(want, 0u) << e.type;
    // Accepts the wanted type or a type derived from it. On failure the message gives the type the
    // object really has.
    EXPECT_TRUE(g_type_is_a(G_OBJECT_TYPE(obj->gobj()), want)) << G_OBJECT_TYPE_NAME(obj->gobj());
  }
  // The device combo holds the entry the link area connects.
  auto* combo =
      dynamic_cast<Gtk::ComboBoxText*>(builders["tovo.ui"]->get_object("comboboxtext1").get());
  // The cast worked on a raw pointer from a temporary RefPtr. It stays valid because the builder
  // in the map still holds a reference.
  ASSERT_TRUE(combo);
  // The table cannot express this: a combo box with and one without an entry have the same type,
  // GtkComboBoxText, and has-entry can be set only at construction.
  EXPECT_TRUE(combo->get_has_entry());
  // The shortcuts section is the one the window shows.
  auto section = builders["tovosc.ui"]->get_object("shortcuts");
  // The section is held as a plain Glib::Object, so its property is read by name through a GValue.
  // It needs no null check here, since the table has a row for "shortcuts" and the loop would have
  // ended the test had it been missing.
  Glib::Value<Glib::ustring> name;
  // The value must carry a type before the property is read into it.
  name.init(G_TYPE_STRING);
  section->get_property_value("section-name", name);
  // The section-name property is separate from the builder id used to fetch the object. They
  // happen to be the same word here, but changing one in the UI file does not change the other.
  EXPECT_EQ(name.get(), "shortcuts");
}

// The panels' own tests bind a copy of their objects: each has its id and type here too.
TEST(UiChecklist, ThePanelsTestObjectsAreTheWindowsOwn) {
  // Two separate builders, so that the same id can exist in both without a clash.
  auto window = Gtk::Builder::create_from_file(ui_file("tovo.ui"));
  auto panels =
      Gtk::Builder::create_from_file(testsupport::source_path("tests/gui/panels/panels_test.ui"));
  // Counts the objects really compared, for the check after the loop.
  size_t checked = 0;
  // The comparison runs one way: each named object of the panels' copy must exist in tovo.ui,
  // while objects found only in tovo.ui are not reported.
  for (const auto& obj : panels->get_objects()) {
    auto* buildable = GTK_BUILDABLE(obj->gobj());
    const char* id = gtk_buildable_get_name(buildable);
    // The null test must come first, as g_str_has_prefix needs a string. Names with this prefix
    // are made up by GtkBuilder for objects without an id and numbered within a file, so an equal
    // name in the other file would say nothing about the two objects belonging together.
    if (!id || g_str_has_prefix(id, "___object_")) continue;  // unnamed children
    SCOPED_TRACE(id);
    auto own = window->get_object(id);
    ASSERT_TRUE(own) << "missing in tovo.ui";
    // Stricter than the checklist's test: the types must be identical, and a derived type on
    // either side fails.
    EXPECT_EQ(G_OBJECT_TYPE(own->gobj()), G_OBJECT_TYPE(obj->gobj()));
    ++checked;
  }
  // Without this the test would pass having compared nothing, for instance if the copy were empty
  // or its ids were dropped. At least 31 named objects are required.
  EXPECT_GT(checked, 30u);
}

// Walks the same model twice, once for the action names and once for the labels. An action in
// kActions that no menu item uses is not reported; only the opposite case fails, and "app.quit" is
// the one name that must be present.
TEST(UiChecklist, TheMenuNamesKnownActionsAndQuit) {
  auto builder = Gtk::Builder::create_from_file(ui_file("menubar.ui"));
  // The builder returns a plain object; the cast gives an empty RefPtr if it is no menu model,
  // which the next line catches before model->gobj() is used.
  auto model = Glib::RefPtr<Gio::MenuModel>::cast_dynamic(builder->get_object("menubar"));
  ASSERT_TRUE(model);
  // Keeps the order and any repeats, so an action used by two items is simply checked twice.
  std::vector<std::string> actions;
  walk(model->gobj(), "action", [&](std::string a) { actions.push_back(std::move(a)); });
  // Each name is compared with its "app." or "win." prefix, so an item that leaves the prefix out
  // fails as unknown. All unknown names are listed in one run.
  for (const auto& a : actions) EXPECT_TRUE(kActions.count(a)) << a;
  EXPECT_NE(std::find(actions.begin(), actions.end(), "app.quit"), actions.end());
  // With trailcast present the transmitter-log items are relabelled: they carry " OTX ".
  int otx = 0;
  // Adds 1 or 0 per label, as the comparison is done before the addition; a label holding the text
  // twice still counts once. The spaces on both sides matter: "Replay OTX log" would count, "OTX
  // log" would not.
  walk(model->gobj(), "label", [&](const std::string& l) { otx += l.find(" OTX ") != l.npos; });
  // Exactly two, so both losing such a label and adding a third one fail here.
  EXPECT_EQ(otx, 2);
}

}  // namespace
