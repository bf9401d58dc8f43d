// SPDX-License-Identifier: GPL-3.0-or-later
// The window's actions, menus, accelerators and dock, and the mission file choosers with the
// unsaved-changes question, on the real window under Xvfb. Keys go through the X server's
// test extension; the choosers and questions are answered as the user's click would
// (their file set, then their response).
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <sys/stat.h>

#include <algorithm>

#include "core/app/window_tables.hpp"
#include "core/panels/lay_reader.hpp"
#include "gui/panels/lay_man.hpp"
#include "gui/window/window_actions.hpp"
#include "gui/window/window_dock.hpp"
#include "map_screen.hpp"
#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"
#include "output_capture.hpp"
#include "window_fixture.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"

namespace {

using testsupport::pump_until;
using window_test::Keys;
using window_test::Window;

Mission line_mission(int n, double lat0) {
  std::vector<MissionItem> items;
  for (int i = 0; i < n; ++i) {
    MissionItem it;
    it.no = i + 1;
    it.action = static_cast<int32_t>(MSPAction::WAYPOINT);
    it.lat = lat0 + i * 0.001;
    it.lon = -1.5 - i * 0.001;
    it.alt = 40;
    items.push_back(it);
  }
  Mission m;
  m.update_meta(std::move(items));
  return m;
}

std::vector<Mission> set_of(int count) {
  std::vector<Mission> out;
  for (int i = 0; i < count; ++i) out.push_back(line_mission(i + 2, 50.9 + i * 0.01));
  return out;
}

// Xvfb runs no window manager to report full screen; the event it would send.
void window_state(Gtk::Window& w, bool full) {
  GdkEvent* e = gdk_event_new(GDK_WINDOW_STATE);
  e->window_state.window = GDK_WINDOW(g_object_ref(w.get_window()->gobj()));
  e->window_state.changed_mask = GDK_WINDOW_STATE_FULLSCREEN;
  e->window_state.new_window_state = full ? GDK_WINDOW_STATE_FULLSCREEN : GdkWindowState(0);
  gtk_main_do_event(e);
  gdk_event_free(e);
}

// Picks the segments to remove as the user would tick them.
struct TickedSegments : MDialog {
  uint32_t mask = 0;
  std::string title;
  void run(const std::vector<Mission>&, std::string_view t, Answer answer) override {
    title = t;
    answer(mask);
  }
};

// The mission list until it is placed in the window: it hands back what it was given, as
// the real editor does.
struct HeldList : NullListBox {
  Mission held;
  void clear_mission() override { held = Mission(); }
  void import_mission(const Mission& m, bool) override { held = m; }
  Mission to_mission() const override { return held; }
  int home_toggles = 0;
  void toggle_fake_home() override { ++home_toggles; }
};

struct Actions : Window {
  HeldList list;
  TickedSegments ticked;
  void SetUp() override {
    Window::SetUp();
    assembly->core().neighbours().set_list_box(&list);
  }
  void TearDown() override {
    // A chooser reads its folder in the background: that ends before the window goes.
    testsupport::pump_for(100);
    if (assembly) assembly->core().neighbours().set_list_box(nullptr);
    if (assembly) assembly->core().neighbours().set_mdialog(nullptr);
    Window::TearDown();
  }
  WindowActions& actions() { return assembly->actions(); }
  WindowDock& dock() { return assembly->dock(); }
  Glib::RefPtr<Gio::SimpleAction> action(const std::string& name) {
    return Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(assembly->window()->lookup_action(name));
  }
  MissionSet& set() { return assembly->core().mission_set(); }
  testsupport::TempDir dir;
};

TEST_F(Actions, MadeInOrderWithTheirStartStates) {
  auto& w = *assembly->window();
  for (const auto& spec : window_tables::kActions) {
    auto a = action(std::string(spec.name));
    ASSERT_TRUE(a) << spec.name;
    EXPECT_EQ(bool(a->get_state_variant()), spec.stateful) << spec.name;
    EXPECT_EQ(g_action_get_parameter_type(G_ACTION(a->gobj())), nullptr) << spec.name;
  }
  GVariant* loc = g_action_get_state(G_ACTION(action("locicon")->gobj()));
  ASSERT_TRUE(loc && g_variant_is_of_type(loc, G_VARIANT_TYPE_BOOLEAN));
  EXPECT_FALSE(g_variant_get_boolean(loc));
  g_variant_unref(loc);
  // The link is closed: no reboot or terminal; nothing to transfer; replays of session
  // logs only (this machine has no blackbox decoder or trailcast on the test PATH).
  for (const char* off : {"reboot", "terminal", "upload-mission", "upload-missions",
                          "download-mission", "restore-mission", "store-mission", "navconfig",
                          "stop-replay", "mission-info", "kml-remove"})
    EXPECT_FALSE(action(off)->get_enabled()) << off;
  for (const char* on : {"replay-log", "load-log", "file-open", "menu-save", "keys", "prefs"})
    EXPECT_TRUE(action(on)->get_enabled()) << on;
  const auto& tools = assembly->core().replays().tools();
  EXPECT_EQ(action("replay-bb")->get_enabled(), tools.blackbox);
  EXPECT_EQ(action("replay-otx")->get_enabled(), tools.trailcast);

  // Every item of the menu names an action that exists.
  std::function<void(GMenuModel*)> walk = [&](GMenuModel* m) {
    for (int i = 0; i < g_menu_model_get_n_items(m); ++i) {
      gchar* name = nullptr;
      if (g_menu_model_get_item_attribute(m, i, "action", "s", &name)) {
        const std::string n(name);
        g_free(name);
        if (n.rfind("win.", 0) == 0)
          EXPECT_TRUE(w.lookup_action(n.substr(4))) << n;
        else
          EXPECT_TRUE(app->lookup_action(n.substr(4))) << n;
      }
      for (const char* link : {"submenu", "section"})
        if (GMenuModel* sub = g_menu_model_get_item_link(m, i, link)) {
          walk(sub);
          g_object_unref(sub);
        }
    }
  };
  walk(app->get_menubar()->gobj());

  // The core's switch names window actions only: "quit" is the application's.
  auto& menus = assembly->core().neighbours().main_window();
  menus.set_menu_state("quit", false);
  menus.set_menu_state("no-such-action", false);
  EXPECT_TRUE(
      Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(app->lookup_action("quit"))->get_enabled());
  menus.set_menu_state("reboot", true);
  EXPECT_TRUE(action("reboot")->get_enabled());
}

// A start with neither a saved layout nor a usable shipped one.
struct FirstStart : Actions {
  window_test::NoShippedLayout first_start;
};

TEST_F(Actions, TheShippedArrangementOpensEveryPanelAndTheLayoutActionsAsk) {
  for (unsigned i = 0; i < 10; ++i) {
    EXPECT_FALSE(dock().closed(i)) << i;
    EXPECT_FALSE(dock().iconified(i)) << i;
    EXPECT_FALSE(action(std::string(window_tables::kDockItems[i].id))->get_enabled()) << i;
  }
  // The layout actions open the manager's own dialogs, each once.
  auto* layouts = dynamic_cast<gui::LayMan*>(&assembly->core().neighbours().lay_man());
  ASSERT_NE(layouts, nullptr);
  action("layout-save")->activate();
  action("layout-restore")->activate();
  ASSERT_NE(layouts->save_dialog(), nullptr);
  ASSERT_NE(layouts->restore_dialog(), nullptr);
  EXPECT_EQ(layouts->save_dialog()->get_title(), "New Layout");
  EXPECT_EQ(layouts->restore_dialog()->get_title(), "Restore");
  layouts->save_dialog()->response(Gtk::RESPONSE_CANCEL);
  layouts->restore_dialog()->response(Gtk::RESPONSE_CANCEL);
  EXPECT_EQ(layouts->save_dialog(), nullptr);
  EXPECT_EQ(layouts->restore_dialog(), nullptr);
}

TEST_F(FirstStart, LeavesOnlyTheMissionListOpen) {
  // The first start stored its arrangement.
  const std::string saved =
      Glib::build_filename(Glib::get_user_config_dir(), "tovo", ".layout.xml");
  EXPECT_EQ(LayReader::read_xml_file(saved), 10);
  EXPECT_FALSE(dock().closed(0));
  EXPECT_FALSE(dock().iconified(0));
  for (unsigned i = 1; i < 10; ++i) EXPECT_TRUE(dock().iconified(i)) << i;
  auto& menus = assembly->core().neighbours().main_window();
  EXPECT_TRUE(menus.item_visible(MainWindow::DockItem::MISSION_LIST));

  // Each panel's action is enabled exactly when its item is closed or iconified but not
  // both.
  for (unsigned i = 0; i < 10; ++i)
    EXPECT_EQ(action(std::string(window_tables::kDockItems[i].id))->get_enabled(),
              dock().closed(i) != dock().iconified(i))
        << i;
  // An iconified panel stays iconified, and the line says so.
  {
    testsupport::OutputCapture out(1);
    dock().show_dock_id(1, true);
    EXPECT_EQ(out.text().rfind("show dock 1, icon true closed ", 0), 0u);
  }
  EXPECT_TRUE(dock().iconified(1));
  // Shown and open: unchanged, and its action disabled.
  gdl_dock_item_show_item(dock().item(1));
  ASSERT_TRUE(pump_until([&] { return !dock().iconified(1); }));
  action("gps-status")->activate();
  EXPECT_FALSE(dock().closed(1));
  EXPECT_FALSE(dock().iconified(1));
  EXPECT_FALSE(action("gps-status")->get_enabled());
  EXPECT_TRUE(menus.item_visible(MainWindow::DockItem::GPS_STATUS));
  // Closed: enabled, and the action brings it back iconified.
  gdl_dock_item_hide_item(dock().item(1));
  ASSERT_TRUE(pump_until([&] { return dock().closed(1) && !dock().iconified(1); }));
  dock().set_dock_menu_status();
  EXPECT_TRUE(action("gps-status")->get_enabled());
  testsupport::OutputCapture again(1);
  action("gps-status")->activate();
  EXPECT_EQ(again.text(), "show dock 1, icon true closed true, iconified false\n");
  EXPECT_TRUE(dock().iconified(1));

  // A picture of the window as a first start leaves it, for a person to look at.
  gdl_dock_item_iconify_item(dock().item(1));
  testsupport::pump_for(300);
  EXPECT_TRUE(mapscreen::save_review(assembly->window()->get_window()->gobj(), "first-start.png",
                                     testsupport::build_path("tests/gui/window/pictures")));
}

TEST_F(Actions, AcceleratorsAsKeys) {
  auto& core = assembly->core();
  auto& st = core.state();
  Keys keys(*assembly->window());
  st.conn.armed_time = 99;
  st.flight.arm_start = 1700000000;
  ASSERT_TRUE(keys.chord({GDK_KEY_Control_L}, GDK_KEY_t));
  ASSERT_TRUE(pump_until([&] { return st.conn.armed_time == 0 && st.flight.arm_start == 0; }));
  core.mission_transfer().show_info_only();
  ASSERT_TRUE(keys.chord({GDK_KEY_Control_L}, GDK_KEY_k));
  ASSERT_TRUE(pump_until([&] { return core.mission_transfer().flags() == 128u; }));
  const bool centre = st.window.pos_is_centre;
  ASSERT_TRUE(keys.chord({GDK_KEY_Control_L, GDK_KEY_Shift_L}, GDK_KEY_question));
  ASSERT_TRUE(pump_until([&] { return st.window.pos_is_centre != centre; }));
  // The mission home's key reaches the mission list.
  ASSERT_TRUE(keys.chord({GDK_KEY_Control_L, GDK_KEY_Shift_L}, GDK_KEY_h));
  ASSERT_TRUE(pump_until([&] { return list.home_toggles == 1; }));

  // Without a replay the space bar types into the focused entry.
  Gtk::ComboBoxText* chooser = nullptr;
  builder->get_widget("comboboxtext1", chooser);
  ASSERT_TRUE(chooser && chooser->get_entry());
  Gtk::Entry& text = *chooser->get_entry();
  text.set_text("ab");
  text.grab_focus();
  text.set_position(-1);
  Keys at_entry(text);
  ASSERT_TRUE(at_entry.chord({}, GDK_KEY_space));
  ASSERT_TRUE(pump_until([&] { return text.get_text() == "ab "; })) << text.get_text();

  // Full screen, as the window manager reports it, shows the full-screen menu button (no
  // fsmenu), and leaving hides it.
  Gtk::MenuButton* fs = nullptr;
  builder->get_widget("fsmenu_button", fs);
  ASSERT_TRUE(fs);
  EXPECT_FALSE(fs->get_visible());
  EXPECT_FALSE(fs->get_menu_model());
  window_state(*assembly->window(), true);
  EXPECT_TRUE(st.setup.full_screen);
  EXPECT_TRUE(fs->get_visible());
  window_state(*assembly->window(), false);
  EXPECT_FALSE(st.setup.full_screen);
  EXPECT_FALSE(fs->get_visible());
  EXPECT_FALSE(assembly->window()->get_show_menubar());
  // The button got its menu, the menu bar's model, when it first appeared.
  EXPECT_EQ(fs->get_menu_model(),
            Glib::RefPtr<Gio::MenuModel>::cast_dynamic(builder->get_object("menubar")));
}

struct WithFsMenu : Actions {
  cli::Options options() const override {
    cli::Options o;
    o.fsmenu = true;
    return o;
  }
};

TEST_F(WithFsMenu, FullScreenShowsTheMenuBar) {
  auto& w = *assembly->window();
  Gtk::MenuButton* fs = nullptr;
  builder->get_widget("fsmenu_button", fs);
  window_state(w, true);
  EXPECT_TRUE(w.get_show_menubar());
  EXPECT_FALSE(fs->get_visible());
  window_state(w, false);
  EXPECT_FALSE(w.get_show_menubar());
}

// ---- mission files ----

TEST_F(Actions, OpenPreviewsAndKeepsTheChosenMission) {
  const std::string three = dir.file("three.mission"), twelve = dir.file("twelve.mission");
  ASSERT_TRUE(xml_io::to_xml_file(three, set_of(3)));
  ASSERT_TRUE(xml_io::to_xml_file(twelve, set_of(12)));
  auto& chooser = actions().file_chooser();
  action("file-open")->activate();
  ASSERT_TRUE(chooser.open_dialog());
  EXPECT_EQ(chooser.open_dialog()->get_title(), "Open a mission file");
  // No snapshot is cached: the plain drawing of the mission, within 256 x 256.
  EXPECT_TRUE(chooser.preview(three));
  ASSERT_TRUE(chooser.preview_image()->get_pixbuf());
  EXPECT_LE(chooser.preview_image()->get_pixbuf()->get_width(), 256);
  EXPECT_LE(chooser.preview_image()->get_pixbuf()->get_height(), 256);
  ASSERT_EQ(chooser.preview_buttons().size(), 3u);
  EXPECT_EQ(chooser.preview_buttons()[1]->get_label().substr(0, 25), "Mission Id: 2\nPoints: 3\nD");
  EXPECT_TRUE(chooser.preview_buttons()[0]->get_active());
  // A folder or a FIFO is not read (a FIFO would block the window).
  const std::string fifo = dir.file("pipe.mission");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(chooser.preview(fifo));
  EXPECT_FALSE(chooser.preview(dir.path()));

  // Twelve missions: the twelfth button chooses the twelfth mission, not the first.
  chooser.preview(twelve);
  ASSERT_EQ(chooser.preview_buttons().size(), 12u);
  chooser.preview_buttons()[11]->set_active(true);
  chooser.open_dialog()->set_filename(twelve);
  ASSERT_TRUE(pump_until([&] { return chooser.open_dialog()->get_filename() == twelve; }));
  chooser.open_dialog()->response(-3);
  EXPECT_FALSE(chooser.open_dialog());
  EXPECT_EQ(set().missions().size(), 12u);
  EXPECT_EQ(set().active_index(), 11u);
  EXPECT_EQ(set().current_file(), twelve);
  // Cancelled after a choice: the set stays, and the choice does not outlive the chooser.
  action("file-open")->activate();
  EXPECT_FALSE(actions().dirty_dialog().current());  // nothing changed since the open
  ASSERT_TRUE(chooser.open_dialog());
  chooser.preview(three);
  chooser.preview_buttons()[2]->set_active(true);
  EXPECT_EQ(assembly->core().state().ident.mm_index, 2);
  chooser.open_dialog()->response(-6);
  EXPECT_EQ(assembly->core().state().ident.mm_index, 0);
  EXPECT_EQ(set().missions().size(), 12u);
  EXPECT_EQ(set().active_index(), 11u);
  EXPECT_EQ(set().load_mission(three), 2u);  // a later open starts at the first mission
  EXPECT_EQ(set().active_index(), 0u);
}

TEST_F(Actions, SaveWithoutSegmentsAndTheJsonEnding) {
  const std::string four = dir.file("four.mission");
  ASSERT_TRUE(xml_io::to_xml_file(four, set_of(4)));
  ASSERT_TRUE(set().load_file(four, true, false));
  ticked.mask = 0b0110;  // missions 2 and 3
  assembly->core().neighbours().set_mdialog(&ticked);
  auto& chooser = actions().file_chooser();
  action("menu-save-as")->activate();
  auto* d = chooser.save_dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->get_title(), "Save to mission file");
  EXPECT_TRUE(d->get_do_overwrite_confirmation());
  d->response(gui::MissionFileChooser::kRemoveSegments);
  EXPECT_EQ(ticked.title, "Remove Segments from Mission");
  ASSERT_EQ(chooser.save_dialog(), d);  // still open
  const std::string out = dir.file("two.mission");
  d->set_current_folder(dir.path());
  d->set_current_name("two.mission");
  ASSERT_TRUE(pump_until([&] { return d->get_filename() == out; }));
  // The chooser checks the name before it answers.
  d->response(-3);
  ASSERT_TRUE(pump_until([&] { return !chooser.save_dialog(); }));
  auto written = xml_io::read_xml_file(out);
  ASSERT_TRUE(written);
  ASSERT_EQ(written->size(), 2u);
  EXPECT_EQ((*written)[0].size(), 2u);
  EXPECT_EQ((*written)[1].size(), 5u);
  EXPECT_EQ(set().missions().size(), 4u);

  // No ending with mission-file-type "j": JSON, named so.
  tovo_conf->get_settings()->set_string("mission-file-type", "j");
  ASSERT_TRUE(pump_until([] { return tovo_conf->get_mission_file_type() == "j"; }));
  action("menu-save-as")->activate();
  d = chooser.save_dialog();
  ASSERT_TRUE(d);
  d->set_current_folder(dir.path());
  d->set_current_name("plain");
  ASSERT_TRUE(pump_until([&] { return d->get_filename() == dir.file("plain"); }));
  d->response(-3);
  ASSERT_TRUE(pump_until([&] { return !chooser.save_dialog(); }));
  EXPECT_TRUE(json_io::read_json_file(dir.file("plain.json")));
  EXPECT_EQ(set().current_file(), dir.file("plain.json"));
}

TEST_F(Actions, TheUnsavedQuestionAndItsContinuation) {
  const std::string file = dir.file("a.mission");
  ASSERT_TRUE(xml_io::to_xml_file(file, set_of(1)));
  ASSERT_TRUE(set().load_file(file, true, false));
  auto& dirty = actions().dirty_dialog();
  int went_on = 0, abandoned = 0;
  auto ask = [&](int count) {
    set().set_missions(set_of(count));  // more than were loaded or saved: unsaved
    set().check_mission_clean([&] { ++went_on; }, true, [&] { ++abandoned; });
    return dirty.current();
  };
  Gtk::Dialog* q = ask(2);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->get_title(), "Uncommitted mission file");
  q->response(gui::DirtyDialog::kDontSave);
  EXPECT_EQ(went_on, 1);
  EXPECT_FALSE(dirty.current());
  // Save: the current file is written, then it goes on.
  ask(2)->response(gui::DirtyDialog::kSave);
  EXPECT_EQ(went_on, 2);
  EXPECT_EQ(xml_io::read_xml_file(file)->size(), 2u);
  // Save without a file: the chooser asks, and cancelling it abandons.
  set().set_mission_text(xml_io::to_xml_string(set_of(1), false));
  ask(3)->response(gui::DirtyDialog::kSave);
  ASSERT_TRUE(actions().file_chooser().save_dialog());
  actions().file_chooser().save_dialog()->response(-6);
  EXPECT_EQ(went_on, 2);
  EXPECT_EQ(abandoned, 1);
  // Without Cancel the question has two buttons.
  auto two = gui::DirtyDialog::make(false);
  EXPECT_EQ(two->get_action_area()->get_children().size(), 2u);

  // Quitting with unsaved changes asks; Cancel keeps the window.
  set().set_missions(set_of(3));
  app->activate_action("quit");
  ASSERT_TRUE(dirty.current());
  EXPECT_EQ(dirty.current()->get_action_area()->get_children().size(), 3u);
  dirty.current()->response(gui::DirtyDialog::kCancel);
  testsupport::pump_for(50);
  EXPECT_EQ(app->get_windows().size(), 1u);
  EXPECT_FALSE(assembly->core().state().link.quitting);
  EXPECT_FALSE(assembly->quit().asking());
}

}  // namespace
