// SPDX-License-Identifier: GPL-3.0-or-later
// The main window built with the real panels and the placeholders of the parts still to come,
// under Xvfb: what it shows, what it hands to the core, the bus name, the two ways of
// quitting, and its map, whose tiles come from a server on loopback named by the map-sources
// file and default-map.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "base/tovo_settings.hpp"
#include "core/app/tovo_enums.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core/dbus/tovo_server_owner.hpp"
#include "core/vehicle/gps_info.hpp"
#include "gui/dialogs/bbox_dialog.hpp"
#include "gui/dialogs/nav_config_windows.hpp"
#include "gui/dialogs/switch_dialog.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/editor_dialogs.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "gui/mission_editor/terrain_dialogs.hpp"
#include "gui/panels/dirn_box_panel.hpp"
#include "gui/panels/flight_box_panel.hpp"
#include "gui/panels/gps_info_panel.hpp"
#include "gui/panels/gps_status_dialog.hpp"
#include "gui/panels/link_panels.hpp"
#include "gui/panels/nav_status_panel.hpp"
#include "gui/panels/vario_box_panel.hpp"
#include "gui/widgets/builder_widget.hpp"
#include "gui/widgets/ui_objects.hpp"
#include "gui/window/window_activation.hpp"
#include "gui/window/window_assembly.hpp"
#include "gui/window/window_dock.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "replay_standins.hpp"
#include "settings_dialogs_support.hpp"
#include "sim_fc.hpp"
#include "test_support.hpp"
#include "tile_server.hpp"
#include "window_fixture.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"
#include "x_window.hpp"

extern testsupport::PrivateBus* window_test_bus;

namespace {

using testsupport::pump_until;
using window_test::the_app;
using window_test::tiles;
using window_test::Window;
using window_test::write_map_sources;

TEST_F(Window, BuiltWithThePlaceholders) {
  Gtk::ApplicationWindow& w = *assembly->window();
  EXPECT_EQ(w.get_icon_name(), "tovo_icon");
  ASSERT_EQ(app->get_windows().size(), 1u);

  // The map pane holds the map, the other pane the dock box with the list.
  Gtk::Paned* p = nullptr;
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& x) {
    if (auto* pp = dynamic_cast<Gtk::Paned*>(&x)) p = pp;
    if (auto* c = dynamic_cast<Gtk::Container*>(&x))
      for (auto* ch : c->get_children()) find(*ch);
  };
  find(w);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->get_child1());
  EXPECT_TRUE(GTK_CHAMPLAIN_IS_EMBED(p->get_child1()->gobj()));
  auto* dock = dynamic_cast<Gtk::Box*>(p->get_child2());
  ASSERT_TRUE(dock);
  // The dock's bar and the dock, whose mission-list item holds the list.
  auto children = dock->get_children();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_TRUE(GDL_IS_DOCK_BAR(children[0]->gobj()));
  EXPECT_TRUE(GDL_IS_DOCK(children[1]->gobj()));
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(
      Glib::wrap(gdl_dock_item_get_child(assembly->dock().item(0))));
  ASSERT_TRUE(scroller);
  EXPECT_EQ(scroller->get_min_content_width(), 400);

  // The header bar holds the menu bar made from the menu model.
  EXPECT_TRUE(app->get_menubar());
  bool menubar = false;
  std::function<void(Gtk::Widget&)> bar = [&](Gtk::Widget& x) {
    if (dynamic_cast<Gtk::MenuBar*>(&x)) menubar = true;
    if (auto* c = dynamic_cast<Gtk::Container*>(&x))
      for (auto* ch : c->get_children()) bar(*ch);
  };
  if (w.get_titlebar()) bar(*w.get_titlebar());
  EXPECT_TRUE(menubar);

  // The core writes the window through it.
  auto& core = assembly->core();
  core.neighbours().main_window().set_label(MainWindow::Label::verlab, "INAV 7.1.0");
  core.set_error_status(std::string_view("Link lost"));
  Gtk::Label* verlab = nullptr;
  bool status = false;
  std::function<void(Gtk::Widget&)> labels = [&](Gtk::Widget& x) {
    if (auto* l = dynamic_cast<Gtk::Label*>(&x); l && l->get_text() == "Link lost") status = true;
    if (auto* l = dynamic_cast<Gtk::Label*>(&x); l && l->get_text() == "INAV 7.1.0") verlab = l;
    if (auto* c = dynamic_cast<Gtk::Container*>(&x))
      for (auto* ch : c->get_children()) labels(*ch);
  };
  labels(w);
  EXPECT_TRUE(verlab);
  EXPECT_TRUE(status);
  // The settings the assembly applies.
  const auto& levels = core.state().battery.vcol->levels;
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_FLOAT_EQ(levels[0].cell, 4.1f);
  EXPECT_FLOAT_EQ(levels[4].cell, 3.3f);
  // The shipped arrangement opens every panel; the placeholders answer neutrally.
  EXPECT_TRUE(core.neighbours().main_window().item_visible(MainWindow::DockItem::GPS_STATUS));
  EXPECT_EQ(core.neighbours().list_box().get_lastid(), 0);

  // The start-up lines of the assembly, in order.
  const std::string log = testsupport::LogTail::whole().text();
  size_t at = 0;
  for (const char* line : {"GLib2 ", "MQTT enabled via the ", "Get map preference\n", "Loaded ",
                           "vcols.css\n", "Fixed font true\n", "Show main window\n"}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
}

template <class W>
W* object(const Glib::RefPtr<Gtk::Builder>& builder, const char* id) {
  return dynamic_cast<W*>(builder->get_object(id).get());
}

// The panels are the real ones over the window's UI file, and the core's calls reach them.
TEST_F(Window, BuiltWithTheRealPanels) {
  auto& core = assembly->core();
  auto& n = core.neighbours();
  auto* nav = dynamic_cast<NavStatusPanel*>(&n.nav_status());
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->grid(), object<Gtk::Grid>(builder, "grid3"));
  EXPECT_EQ(nav->volt_box(), object<Gtk::Box>(builder, "powerbox"));
  // It keeps its values in the core's announcement record.
  EXPECT_EQ(&nav->state(), core.announce_state().get());
  nav->set_attitude({-12, 34, 270}, true);
  EXPECT_EQ(object<Gtk::Label>(builder, "attitude_label")->get_text(), "-1.2° / 3.4° / 270°");
  EXPECT_EQ(object<Gtk::Label>(builder, "volts_label")->get_text(), "n/a");
  EXPECT_TRUE(nav->volt_box()->get_style_context()->has_class("voltundef"));

  // The flight and direction views draw from the core: its heading and the GPS state's HDOP.
  GPSInfo::set_hdop(1.23);
  auto* flight = dynamic_cast<FlightBoxPanel*>(&n.flight_box());
  ASSERT_TRUE(flight);
  EXPECT_EQ(flight->vbox(), object<Gtk::Box>(builder, "flight_box"));
  n.flight_box().update(true);
  EXPECT_EQ(object<Gtk::Label>(builder, "big_hdr")->get_text(), "Heading 270°");
  EXPECT_NE(flight->big_sats_->get_text().find("/ 1.2"), std::string::npos)
      << flight->big_sats_->get_text();
  auto* dirn = dynamic_cast<DirnBoxPanel*>(&n.dirn_box());
  ASSERT_TRUE(dirn);
  n.dirn_box().update(true);
  EXPECT_EQ(object<Gtk::Label>(builder, "dlabel1")->get_text(), "270°");
  EXPECT_EQ(object<Gtk::Grid>(builder, "dgrid1")->get_parent(), &dirn->box());

  // The vario view found all three arrows in the build tree's data folder.
  auto* vario = dynamic_cast<VarioBoxPanel*>(&n.vario_box());
  ASSERT_TRUE(vario);
  EXPECT_EQ(vario->shown_arrow(), 2);
  n.vario_box().update(true, 150);
  EXPECT_EQ(vario->shown_arrow(), 0);

  // The GPS readout is built on "grid1"; the statistics dialog is the UI file's.
  auto* gps = dynamic_cast<GPSInfoPanel*>(&n.gps_info_view());
  ASSERT_TRUE(gps);
  auto* grid1 = object<Gtk::Grid>(builder, "grid1");
  ASSERT_TRUE(grid1->get_child_at(1, 0));
  EXPECT_EQ(&gps->value(0), grid1->get_child_at(1, 0));
  n.gps_info_view().update({"11 (3dfix)", "50.100000", "-1.250000", "120 m", "90.0 °", "5.0 m/s"});
  EXPECT_EQ(gps->value(1).get_text(), "50.100000");
  auto* stats = dynamic_cast<GPSStatusDialog*>(&n.gps_status());
  ASSERT_TRUE(stats);
  GPSInfo::set_hdop(-1.0);
  // Made when first shown; statistics that came before are shown in it.
  EXPECT_FALSE(stats->dialog());
  EXPECT_FALSE(builder->get_object("gps_stats_dialog"));
  n.gps_status().update({200, 1, 2, 300, 120, 150, 205});
  EXPECT_FALSE(n.gps_status().get_visible());
  n.gps_status().show();
  ASSERT_TRUE(stats->dialog());
  EXPECT_EQ(stats->dialog(), object<Gtk::Dialog>(builder, "gps_stats_dialog"));
  EXPECT_EQ(stats->dialog()->get_transient_for(), assembly->window());
  EXPECT_EQ(object<Gtk::Label>(builder, "gps_stats_last_dt")->get_text(), "5.0Hz");
  n.gps_status().dismiss();
  n.gps_status().update({100, 1, 2, 300, 120, 150, 205});
  EXPECT_EQ(object<Gtk::Label>(builder, "gps_stats_last_dt")->get_text(), "10.0Hz");
}

// Finds the widget of the window whose label reads `text`.
Gtk::Widget* find_labelled(Gtk::Widget& w, const std::string& text) {
  if (auto* b = dynamic_cast<Gtk::Button*>(&w); b && b->get_label() == text) return b;
  if (auto* c = dynamic_cast<Gtk::Container*>(&w)) {
    for (auto* ch : c->get_children())
      if (auto* found = find_labelled(*ch, text)) return found;
  }
  return nullptr;
}

TEST_F(Window, ClickingAudioTurnsTheAnnouncementsOn) {
  auto* audio = dynamic_cast<Gtk::CheckButton*>(find_labelled(*assembly->window(), "Audio"));
  ASSERT_TRUE(audio);
  ASSERT_TRUE(pump_until([&] { return audio->get_mapped() && audio->is_sensitive(); }));
  int x = 0, y = 0;
  audio->get_window()->get_origin(x, y);
  const auto a = audio->get_allocation();
  GdkDisplay* display = audio->get_display()->gobj();
  xpointer::move_to(display, x + a.get_x() + a.get_width() / 2, y + a.get_y() + a.get_height() / 2);
  testsupport::drain();
  xpointer::button(display, 1, true);
  xpointer::button(display, 1, false);
  ASSERT_TRUE(pump_until([&] { return audio->get_active(); }));
  EXPECT_TRUE(assembly->core().state().speech.audio_enabled);
}

TEST_F(Window, TheDeviceComboMirrorsTheChooser) {
  auto& chooser = assembly->core().device_chooser();
  Gtk::ComboBoxText* combo = nullptr;
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& x) {
    if (auto* c = dynamic_cast<Gtk::ComboBoxText*>(&x); c && c->get_has_entry()) combo = c;
    if (auto* c = dynamic_cast<Gtk::Container*>(&x))
      for (auto* ch : c->get_children()) find(*ch);
  };
  find(*assembly->window());
  ASSERT_TRUE(combo);
  chooser.prepend("tcp://127.0.0.1:5761");
  chooser.prepend("/dev/ttyTEST0");
  EXPECT_EQ(combo->get_active_text(), "/dev/ttyTEST0");
  // Choosing a row makes its entry the chooser's active one; typing sets its text.
  combo->set_active(1);
  EXPECT_EQ(chooser.active(), 1);
  EXPECT_EQ(chooser.text(), "tcp://127.0.0.1:5761");
  combo->get_entry()->set_text("udp://127.0.0.1:14550");
  EXPECT_EQ(chooser.text(), "udp://127.0.0.1:14550");
}

using dialogs_test::click;

template <typename W>
W* find_widget(Gtk::Widget& w, const std::function<bool(W&)>& pick) {
  if (auto* x = dynamic_cast<W*>(&w); x && pick(*x)) return x;
  if (auto* c = dynamic_cast<Gtk::Container*>(&w)) {
    for (auto* ch : c->get_children())
      if (auto* found = find_widget<W>(*ch, pick)) return found;
  }
  return nullptr;
}

TEST_F(Window, TheConnectButtonConnectsTheChosenDeviceAndPolls) {
  testsupport::SimFc fc;
  fc.start_pty();
  auto& core = assembly->core();
  core.device_chooser().prepend("/dev/ttyTEST0");
  core.device_chooser().prepend(fc.device());
  auto* combo = find_widget<Gtk::ComboBoxText>(
      *assembly->window(), [](Gtk::ComboBoxText& c) { return c.get_has_entry(); });
  ASSERT_TRUE(combo);
  // The user picks the simulator's row, then clicks Connect.
  combo->set_active(1);
  combo->set_active(0);
  ASSERT_EQ(core.device_chooser().text(), fc.device());
  auto* button = dynamic_cast<Gtk::Button*>(find_labelled(*assembly->window(), "Connect"));
  ASSERT_TRUE(button);
  ASSERT_TRUE(pump_until([&] { return button->get_mapped(); }));
  click(*button);
  ASSERT_TRUE(pump_until([&] { return core.get_serstate() == TOVOSERSTATE::POLLER; }, 15000))
      << testsupport::LogTail::whole().text();
  EXPECT_EQ(button->get_label(), "Disconnect");
  EXPECT_GE(fc.count(testsupport::simfc::msp::IDENT), 1);
  // Polling goes on: the core lives on this loop, so it is turned while waiting.
  ASSERT_TRUE(pump_until([&] { return fc.count(testsupport::simfc::msp::ATTITUDE) > 0; }));
  // A second click takes the link down.
  click(*button);
  ASSERT_TRUE(pump_until([&] { return !core.link().get_available(); }));
  EXPECT_EQ(core.get_serstate(), TOVOSERSTATE::NONE);
  EXPECT_EQ(button->get_label(), "Connect");
}

TEST_F(Window, TheProtocolChooserSetsTheLinksMaskAndNoPoll) {
  auto& core = assembly->core();
  auto* proto = find_widget<Gtk::ComboBoxText>(*assembly->window(), [](Gtk::ComboBoxText& c) {
    return !c.get_has_entry() && c.get_active_id() == "255";
  });
  ASSERT_TRUE(proto);
  // The Part's masks, by their names, with AUTO shown at start and nothing reported yet.
  auto model = proto->get_model();
  std::vector<std::string> ids;
  for (const auto& row : model->children()) {
    Glib::ustring id;
    row.get_value(proto->get_id_column(), id);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "4", "8", "255"}));
  EXPECT_EQ(proto->get_active_text(), "AUTO");
  EXPECT_FALSE(core.state().link.no_poll);

  // The keyboard moves the choice: Home gives INAV, then Down SPORT, a passive protocol.
  ASSERT_TRUE(pump_until([&] { return proto->get_mapped(); }));
  proto->grab_focus();
  GdkDisplay* display = proto->get_display()->gobj();
  // Without a window manager the keys go where the pointer is.
  int x = 0, y = 0;
  proto->get_window()->get_origin(x, y);
  const auto a = proto->get_allocation();
  xpointer::move_to(display, x + a.get_x() + a.get_width() / 2, y + a.get_y() + a.get_height() / 2);
  testsupport::drain();
  ASSERT_TRUE(xkeyboard::chord(display, {}, GDK_KEY_Home));
  ASSERT_TRUE(pump_until([&] { return proto->get_active_id() == "1"; }));
  EXPECT_FALSE(core.state().link.no_poll);
  ASSERT_TRUE(xkeyboard::chord(display, {}, GDK_KEY_Down));
  ASSERT_TRUE(pump_until([&] { return proto->get_active_id() == "2"; }));
  EXPECT_TRUE(core.state().link.no_poll);
  // Link down brings back the value from before SPORT forced it.
  core.link_manager().serial_doom();
  EXPECT_FALSE(core.state().link.no_poll);
  // Back to AUTO: polled again.
  ASSERT_TRUE(xkeyboard::chord(display, {}, GDK_KEY_End));
  ASSERT_TRUE(pump_until([&] { return proto->get_active_id() == "255"; }));
  EXPECT_FALSE(core.state().link.no_poll);
}

TEST_F(Window, TheQuitActionRemovesTheWindowAfterTheQuitSignal) {
  app->activate_action("quit");
  EXPECT_TRUE(assembly->core().state().link.quitting);
  EXPECT_TRUE(app->get_windows().empty());
  EXPECT_FALSE(assembly->window()->get_visible());
  ASSERT_TRUE(pump_until([&] { return quits_seen == 1; }));
  // A second quit does nothing more.
  app->activate_action("quit");
  testsupport::pump_for(100);
  EXPECT_EQ(quits_seen, 1);
}

TEST_F(Window, ClosingTheWindowRunsTheSameSequence) {
  xwindow::send_delete(assembly->window()->get_window()->gobj());
  ASSERT_TRUE(pump_until([&] { return app->get_windows().empty(); }));
  EXPECT_TRUE(assembly->core().state().link.quitting);
  ASSERT_TRUE(pump_until([&] { return quits_seen == 1; }));
  // The toolkit did not destroy it: the program removed it.
  EXPECT_TRUE(assembly->window()->gobj());
}

// The blackbox chooser as the window makes it, opened by the bus request: the stand-in
// decoder indexes a log, whose base position centres the map and whose zone comes from the
// command of setting zone-detect; a chosen video gives the core its player.
struct ReplayWindow : Window {
  replaytest::Standins standins;
  void more_settings(Gio::Settings& s) override { s.set_string("zone-detect", "zone-standin"); }
};

TEST_F(ReplayWindow, TheBlackboxChooserCentresTheMapFindsTheZoneAndTakesAVideo) {
  const std::string log = standins.file("LOG00007.TXT");
  testsupport::write_file(log,
                          "H Product:Blackbox\nH Log start datetime:2024-06-01T10:20:30.000Z\n");
  testsupport::write_file(
      log + ".json",
      R"({"logs": [{"size": 200000, "duration": "12:30.600", "csv": [)"
      R"("time,GPS_fixType,GPS_numSat,GPS_coord[0],GPS_coord[1]", "1,2,9,48.8566000,2.3522000"]}]})");
  auto& core = assembly->core();
  auto* dialog = dynamic_cast<gui::BBoxDialog*>(&core.neighbours().bbox_dialog());
  ASSERT_TRUE(dialog);
  core.replay_blackbox(log);
  ASSERT_TRUE(pump_until([&] { return dialog->list()->children().size() == 1; }));
  EXPECT_TRUE(pump_until([&] { return dialog->tz_combo()->get_active_text() == "Europe/London"; }))
      << dialog->tz_combo()->get_active_text();
  const auto c = assembly->map().get_centre();
  EXPECT_NEAR(c.lat, 48.8566, 1e-6);
  EXPECT_NEAR(c.lon, 2.3522, 1e-6);

  VideoPlayer* before = &core.neighbours().video_player();
  dialog->signal_videofile().emit(standins.file("flight.mp4"));
  EXPECT_NE(&core.neighbours().video_player(), before);
  // An empty name is refused and keeps the player.
  before = &core.neighbours().video_player();
  dialog->signal_videofile().emit("");
  EXPECT_EQ(&core.neighbours().video_player(), before);
  dialog->dialog()->response(Gtk::RESPONSE_CANCEL);
}

// The editor's dialogs, the switch warning and the flight summary are left out at the start
// and made when first opened, once: opening again shows the same dialog. A position given
// to the terrain dialog before it was made is shown in it.
TEST(UiObjects, TheRarelyUsedDialogsAreMadeWhenFirstOpened) {
  auto builder = window_activation::load_ui_files();
  ASSERT_TRUE(builder);
  Gtk::Window parent;
  gui::SpeedDialog speed(builder, &parent);
  gui::AltDialog alt(builder, &parent);
  gui::WPRepDialog rep(builder, &parent);
  gui::DeltaDialog delta(builder, &parent);
  gui::ShapeDialog shape(builder, &parent);
  gui::FakeHomeDialog terrain(builder, &parent);
  gui::AltModeDialog alt_mode(builder, &parent);
  gui::SwitchDialog switches(builder, parent);
  gui::OdoView odo(builder, parent, 0);
  struct Case {
    const char* id;
    std::function<void()> open;
    std::function<Gtk::Window*()> made;
  };
  const Case cases[] = {
      {"speeddialog", [&] { speed.get_speed(true); }, [&] { return speed.dialog(); }},
      {"altdialog", [&] { alt.get_alt(false); }, [&] { return alt.dialog(); }},
      {"wprep-dialog", [&] { rep.get_rep(1, 2, 0); }, [&] { return rep.dialog(); }},
      {"delta-dialog", [&] { delta.get_deltas(); }, [&] { return delta.dialog(); }},
      {"shape-dialog", [&] { shape.get_points(50.9, -1.5); }, [&] { return shape.dialog(); }},
      {"pe-dialog", [&] { terrain.unhide(); }, [&] { return terrain.window(); }},
      {"cvtmode_dialog", [&] { alt_mode.edit_alt_modes(0, "50.1 -1.2"); },
       [&] { return alt_mode.window(); }},
      {"switch-dialogue", [&] { switches.runner(); }, [&] { return switches.dialog(); }},
      {"odoview", [&] { odo.display(Odostats{}, false); }, [&] { return odo.dialog(); }},
  };
  // The mission home dragged before the terrain dialog exists.
  terrain.set_pos("50.1 -1.2");
  alt_mode.set_location("50.1 -1.2");
  EXPECT_FALSE(builder->get_object("shp_adj1"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_FALSE(builder->get_object(c.id));
    EXPECT_FALSE(c.made());
    c.open();
    Gtk::Window* first = c.made();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, object<Gtk::Window>(builder, c.id));
    EXPECT_EQ(first->get_transient_for(), &parent);
    EXPECT_TRUE(first->get_visible());
    first->hide();
    c.open();
    EXPECT_EQ(c.made(), first);
    EXPECT_TRUE(first->get_visible());
    first->hide();
  }
  EXPECT_TRUE(builder->get_object("shp_adj1"));
  EXPECT_EQ(object<Gtk::Entry>(builder, "pe-home-text")->get_text(), "50.1 -1.2");
  EXPECT_TRUE(object<Gtk::Button>(builder, "pe-ok")->get_sensitive());
  EXPECT_EQ(terrain.get_pos(), "50.1 -1.2");
}

// The start loads every object of the window's definition but the deferred ones; a
// definition with a nameless object at the top (which could not be asked for by name) is
// loaded whole.
TEST(UiObjects, TheStartLeavesOutOnlyTheDeferredObjects) {
  const std::string path = testsupport::build_path("data/share/tovo/tovo.ui");
  const auto ids = ui_objects::top_level_ids(Glib::file_get_contents(path));
  ASSERT_GT(ids.size(), 20u);
  auto builder = window_activation::load_ui_files();
  ASSERT_TRUE(builder);
  for (const auto& id : ids) {
    const bool deferred =
        std::find_if(ui_objects::kDeferred.begin(), ui_objects::kDeferred.end(),
                     [&](const char* d) { return id == d; }) != ui_objects::kDeferred.end();
    EXPECT_EQ(static_cast<bool>(builder->get_object(id)), !deferred) << id;
  }
  EXPECT_TRUE(ui_objects::ensure(builder, "tovo.ui", {"otx_dialog"}));
  EXPECT_TRUE(builder->get_object("otx_filechooser"));
  // The shortcuts file's only object is left out, its file still read; added when asked.
  EXPECT_FALSE(builder->get_object("scwindow"));
  EXPECT_FALSE(builder->get_object("shortcuts"));
  EXPECT_TRUE(ui_objects::ensure(builder, "tovosc.ui", {"scwindow"}));
  EXPECT_TRUE(builder->get_object("shortcuts"));

  testsupport::TempDir dir;
  const std::string nameless = dir.file("nameless.ui");
  testsupport::write_file(nameless,
                          "<interface><object class=\"GtkLabel\" id=\"a\"/>"
                          "<object class=\"GtkLabel\"><property name=\"label\">b</property>"
                          "</object></interface>");
  EXPECT_TRUE(ui_objects::top_level_ids(Glib::file_get_contents(nameless)).empty());
  auto whole = Gtk::Builder::create();
  ui_objects::add_all_but(whole, nameless, {"a"});
  EXPECT_EQ(whole->get_objects().size(), 2u);
  EXPECT_TRUE(ui_objects::top_level_ids("<interface><object").empty());
  EXPECT_THROW(ui_objects::add_all_but(whole, dir.file("missing.ui"), {"a"}), Glib::Error);

  // Every object left out: nothing is made (the builder would take an empty list of names
  // as the whole file), and a file that does not parse is still refused.
  const std::string one = dir.file("one.ui");
  testsupport::write_file(one, "<interface><object class=\"GtkLabel\" id=\"x\"/></interface>");
  auto none = Gtk::Builder::create();
  ui_objects::add_all_but(none, one, {"x"});
  EXPECT_TRUE(none->get_objects().empty());
  const std::string broken = dir.file("broken.ui");
  testsupport::write_file(broken, "<interface><object class=\"GtkLabel\" id=\"x\"></interfac>");
  EXPECT_THROW(ui_objects::add_all_but(none, broken, {"x"}), Glib::Error);
}

// The quick scan chooses the objects the start asks for: on the shipped definitions and on
// what well-formed XML may hold it reads what the markup parser reads, and it leaves the
// rest to the parser.
TEST(UiObjects, TheQuickScanReadsWhatTheMarkupParserReads) {
  for (const char* name : {"tovo.ui", "menubar.ui", "tovosc.ui", "mwchooser.ui"}) {
    const auto text = Glib::file_get_contents(testsupport::build_path("data/share/tovo/") + name);
    const auto quick = ui_objects::quick_top_level_ids(text);
    ASSERT_TRUE(quick) << name;
    EXPECT_EQ(*quick, ui_objects::top_level_ids(text)) << name;
  }
  using Ids = std::vector<std::string>;
  const struct {
    const char* text;
    std::optional<Ids> quick;
  } cases[] = {
      {"<?xml version=\"1.0\"?><interface><!-- <object id=\"c\"/> -->"
       "<object class=\"A\" id=\"a\"/></interface>",
       Ids{"a"}},
      {"<interface><object class=\"A\" id=\"a\"><property name=\"x\">"
       "<![CDATA[<object id=\"z\">]]></property></object></interface>",
       Ids{"a"}},
      {"<interface><object class='A' id = 'a' when=\"1>0\">t > u</object></interface>", Ids{"a"}},
      {"<interface><object class=\"B\" id=\"b\"><child><object class=\"C\" id=\"c\"/></child>"
       "</object><menu id=\"m\"/></interface>",
       Ids{"b"}},
      // Nameless at the top: nothing to name, so the whole file.
      {"<interface><object class=\"A\" id=\"a\"/><object class=\"B\"/></interface>", Ids{}},
      // Left to the parser: an entity in an id, a document type, what is not closed.
      {"<interface><object class=\"A\" id=\"a&amp;b\"/></interface>", std::nullopt},
      {"<!DOCTYPE interface><interface><object class=\"A\" id=\"a\"/></interface>", std::nullopt},
      {"<interface><object class=\"A\" id=\"a\"></objekt></interface>", std::nullopt},
      {"<interface><object", std::nullopt},
      {"<interface><object class=\"A\" id=a/></interface>", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto quick = ui_objects::quick_top_level_ids(c.text);
    EXPECT_EQ(quick, c.quick) << c.text;
    if (quick) {
      EXPECT_EQ(*quick, ui_objects::top_level_ids(c.text)) << c.text;
    }
  }
  EXPECT_EQ(
      ui_objects::top_level_ids("<interface><object class=\"A\" id=\"a&amp;b\"/></interface>"),
      Ids{"a&b"});

  // A file the quick scan reads but the parser refuses is still refused when every object is
  // left out, and read by the builder otherwise.
  testsupport::TempDir dir;
  const std::string amp = dir.file("amp.ui");
  testsupport::write_file(amp,
                          "<interface><object class=\"GtkLabel\" id=\"x\"><property "
                          "name=\"label\">a & b</property></object></interface>");
  auto builder = Gtk::Builder::create();
  EXPECT_THROW(ui_objects::add_all_but(builder, amp, {"x"}), Glib::Error);
  EXPECT_THROW(ui_objects::add_all_but(builder, amp, {"y"}), Glib::Error);
}

// The navigation windows are left out at start: a setup adds the window of the kind it
// binds, once, and leaves the others out.
TEST(UiObjects, ANavigationWindowIsAddedWhenItsKindIsBound) {
  auto builder = window_activation::load_ui_files();
  ASSERT_TRUE(builder);
  Gtk::Window parent;
  gui::NavConfigWindows nav{builder, parent, [](const std::string&) {}};
  for (const char* id : {"inav_mr_conf", "inav_fw_config", "nc_window", "inav_fw_apply"})
    EXPECT_FALSE(builder->get_object(id)) << id;
  nav.setup(static_cast<uint32_t>(TOVONAVCAPS::INAV_FW));
  ASSERT_TRUE(nav.window());
  EXPECT_EQ(nav.window(), gui::get_widget<Gtk::Window>(builder, "inav_fw_config"));
  EXPECT_EQ(nav.window()->get_transient_for(), &parent);
  EXPECT_TRUE(builder->get_object("inav_fw_apply"));
  EXPECT_FALSE(builder->get_object("inav_mr_conf"));
  EXPECT_FALSE(builder->get_object("nc_window"));
  // Another kind, then the first again: the first window is the one made before.
  Gtk::Window* fixed_wing = nav.window();
  nav.setup(static_cast<uint32_t>(TOVONAVCAPS::INAV_MR));
  ASSERT_TRUE(nav.window());
  EXPECT_EQ(nav.window(), gui::get_widget<Gtk::Window>(builder, "inav_mr_conf"));
  nav.setup(static_cast<uint32_t>(TOVONAVCAPS::INAV_FW));
  EXPECT_EQ(nav.window(), fixed_wing);
  EXPECT_FALSE(builder->get_object("nc_window"));
}

// The replay choosers' dialogs, with their file-chooser buttons, are not made with the
// window: each is added to the window's builder as it first opens, then reused.
TEST_F(Window, TheReplayChoosersAreMadeWhenTheyFirstOpen) {
  for (const char* id :
       {"bb_dialog", "bb_filechooser", "bb_video", "bb_liststore", "otx_dialog", "otx_filechooser"})
    EXPECT_FALSE(builder->get_object(id)) << id;
  auto& core = assembly->core();
  core.replays().replay_otx_action();
  auto* otx = dynamic_cast<Gtk::Dialog*>(builder->get_object("otx_dialog").get());
  ASSERT_TRUE(otx);
  EXPECT_TRUE(GTK_IS_FILE_CHOOSER_BUTTON(builder->get_object("otx_filechooser")->gobj()));
  EXPECT_TRUE(otx->get_visible());
  EXPECT_EQ(otx->get_title(), "tovo Misc Log replay");
  EXPECT_EQ(otx->get_transient_for(), assembly->window());
  EXPECT_FALSE(builder->get_object("bb_dialog"));
  otx->response(Gtk::RESPONSE_CANCEL);
  EXPECT_FALSE(otx->get_visible());
  // A second opening shows the same dialog.
  core.replays().replay_otx_action();
  EXPECT_EQ(builder->get_object("otx_dialog").get(), otx);
  EXPECT_TRUE(otx->get_visible());
  otx->response(Gtk::RESPONSE_CANCEL);

  auto* bbox = dynamic_cast<gui::BBoxDialog*>(&core.neighbours().bbox_dialog());
  ASSERT_TRUE(bbox);
  ASSERT_TRUE(bbox->dialog());
  EXPECT_EQ(builder->get_object("bb_dialog").get(), bbox->dialog());
  for (const char* id : {"bb_filechooser", "bb_video"})
    EXPECT_TRUE(GTK_IS_FILE_CHOOSER_BUTTON(builder->get_object(id)->gobj())) << id;
  EXPECT_EQ(bbox->treeview()->get_model(), bbox->list());
  EXPECT_EQ(bbox->dialog()->get_title(), "tovo BBL replay");
  EXPECT_EQ(bbox->dialog()->get_transient_for(), assembly->window());
}

// The map-source combo's rows: identifier and the name shown.
std::vector<std::pair<std::string, std::string>> combo_rows(Gtk::ComboBox& combo) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& row : combo.get_model()->children()) {
    Glib::ustring id, name;
    row.get_value(0, id);
    row.get_value(1, name);
    rows.emplace_back(id, name);
  }
  return rows;
}

Gtk::ComboBox& source_combo(WindowAssembly& a) {
  Gtk::ComboBox* combo = nullptr;
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& x) {
    const char* id = gtk_buildable_get_name(GTK_BUILDABLE(x.gobj()));
    if (id && std::string(id) == "combobox1") combo = dynamic_cast<Gtk::ComboBox*>(&x);
    if (auto* c = dynamic_cast<Gtk::Container*>(&x))
      for (auto* ch : c->get_children()) find(*ch);
  };
  find(*a.window());
  EXPECT_TRUE(combo);
  return *combo;
}

TEST_F(Window, TheMapShowsTheDefaultSourceAtTheStartPosition) {
  MapEmbed& map = assembly->map();
  EXPECT_EQ(map.source_id(), "loopback");
  EXPECT_EQ(map.get_zoom(), 15);
  EXPECT_EQ(map.max_zoom(), 19);
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(map.embed())); }));
  const auto c = map.get_centre();
  EXPECT_NEAR(c.lat, 50.91, 1e-6);
  EXPECT_NEAR(c.lon, -1.53, 1e-6);
  EXPECT_DOUBLE_EQ(assembly->core().state().setup.centre_lat, 50.91);
  // The tiles come from the loopback server.
  const unsigned before = tiles().requests();
  map.set_zoom(14);
  EXPECT_TRUE(pump_until([&] { return tiles().requests() > before; }, 10000));

  // The combo lists the user's sources beside the library's own, without the weather
  // overlays and with "OpenStreetMap" shown as "OSM"; the default map is the active row.
  Gtk::ComboBox& combo = source_combo(*assembly);
  const auto rows = combo_rows(combo);
  ASSERT_GE(combo.get_active_row_number(), 0);
  EXPECT_EQ(rows[combo.get_active_row_number()],
            (std::pair<std::string, std::string>{"loopback", "Loopback"}));
  bool narrow = false, osm = false;
  for (const auto& [id, name] : rows) {
    EXPECT_EQ(name.find("OpenWeatherMap"), std::string::npos) << name;
    EXPECT_EQ(name.find("OpenStreetMap"), std::string::npos) << name;
    if (id == "osm-mapnik") osm = name.starts_with("OSM");
    if (id == "narrow") narrow = true;
  }
  EXPECT_TRUE(osm);
  EXPECT_TRUE(narrow);
}

TEST_F(Window, ChoosingANarrowerSourceBringsTheZoomIntoItsRange) {
  MapEmbed& map = assembly->map();
  Gtk::ComboBox& combo = source_combo(*assembly);
  const auto rows = combo_rows(combo);
  int narrow = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == "narrow" && narrow < 0) narrow = static_cast<int>(i);
  ASSERT_GE(narrow, 0);
  map.centre_on(10.0, 10.0);
  combo.set_active(narrow);
  EXPECT_EQ(map.source_id(), "narrow");
  EXPECT_EQ(map.max_zoom(), 12);
  EXPECT_EQ(map.get_zoom(), 12);
  // Centred again on the remembered centre.
  const auto c = map.get_centre();
  EXPECT_NEAR(c.lat, 50.91, 1e-6);
  EXPECT_NEAR(c.lon, -1.53, 1e-6);
}

size_t path_nodes(ChamplainPathLayer* p) {
  GList* n = champlain_path_layer_get_nodes(p);
  const size_t c = g_list_length(n);
  g_list_free(n);
  return c;
}

size_t marker_count(ChamplainMarkerLayer* l) {
  GList* m = champlain_marker_layer_get_markers(l);
  const size_t c = g_list_length(m);
  g_list_free(m);
  return c;
}

// The mission list is the editor, its view in the list's scroller, its statistics in
// "missionlab"; the markers are the editor's, on the window's map. A mission handed over
// as text shows in both, and the window goes without the map library's complaints.
TEST_F(Window, TheMissionListAndMarkersAreTheRealOnes) {
  auto& core = assembly->core();
  auto* lb = dynamic_cast<gui::ListBox*>(&core.neighbours().list_box());
  ASSERT_TRUE(lb);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(lb->view().get_parent());
  ASSERT_TRUE(scroller);
  EXPECT_EQ(scroller->get_min_content_width(), 400);
  EXPECT_TRUE(scroller->is_ancestor(*assembly->window()));
  auto* markers = dynamic_cast<gui::TOVOMarkers*>(&core.neighbours().tovo_markers());
  ASSERT_TRUE(markers);
  EXPECT_EQ(lb->connected_markers(), markers);
  ClutterActor* view = CLUTTER_ACTOR(assembly->map().view());
  for (ClutterActor* layer : markers->stacking()) EXPECT_TRUE(clutter_actor_contains(view, layer));

  EXPECT_EQ(core.mission_set().set_mission_text(
                "<mission><missionitem no=\"1\" action=\"WAYPOINT\" lat=\"50.91\" "
                "lon=\"-1.53\" alt=\"40\"/><missionitem no=\"2\" action=\"POSHOLD_TIME\" "
                "lat=\"50.912\" lon=\"-1.531\" alt=\"45\" parameter1=\"30\"/>"
                "<missionitem no=\"3\" action=\"JUMP\" lat=\"0\" lon=\"0\" alt=\"0\" "
                "parameter1=\"1\" parameter2=\"2\"/><missionitem no=\"4\" "
                "action=\"WAYPOINT\" lat=\"50.913\" lon=\"-1.529\" alt=\"50\" "
                "flag=\"165\"/></mission>"),
            4u);
  ASSERT_EQ(lb->rows().size(), 4u);
  EXPECT_EQ(lb->view().get_model(), Glib::RefPtr<Gtk::TreeModel>(lb->store()));
  EXPECT_EQ(lb->get_lastid(), 4);
  EXPECT_EQ(marker_count(markers->markers()), 3u);
  EXPECT_EQ(path_nodes(markers->path()), 3u);
  EXPECT_EQ(markers->jump_lines().size(), 1u);
  // The statistics: the hold is flown three times (the JUMP repeats twice).
  const std::string stats = object<Gtk::Label>(builder, "missionlab")->get_text();
  EXPECT_TRUE(stats.starts_with("Path: ") && stats.ends_with(", loiter: 01:30")) << stats;

  // The window, its map and its markers go; every redraw they left runs.
  testsupport::LogCapture log;
  assembly.reset();
  builder.reset();
  testsupport::pump_for(200);
  for (const auto& m : log.messages())
    EXPECT_FALSE(m.level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
        << m.domain << ": " << m.text;
}

// The controller's waypoint table downloaded into the window's list, a cell edited there
// with the keyboard, and the list uploaded back.
TEST_F(Window, DownloadsTheControllersMissionAndUploadsTheEditedList) {
  testsupport::SimFc fc;
  using Wp = testsupport::SimFc::Waypoint;
  const std::vector<Wp> table{{1, 1, 509100000, -15300000, 4000, 0, 0, 0, 0},
                              {2, 3, 509120000, -15310000, 4500, 30, 0, 0, 0},
                              {3, 1, 509130000, -15290000, 5000, 0, 0, 0, 165}};
  fc.state([&](testsupport::SimFc::State& s) { s.waypoints = table; });
  fc.start_pty();
  auto& core = assembly->core();
  auto* lb = dynamic_cast<gui::ListBox*>(&core.neighbours().list_box());
  ASSERT_TRUE(lb);
  ASSERT_TRUE(core.connect_device(fc.device()));
  ASSERT_TRUE(pump_until([&] { return core.get_serstate() == TOVOSERSTATE::POLLER; }, 15000))
      << testsupport::LogTail::whole().text();

  core.mission_transfer().download_mission();
  ASSERT_TRUE(pump_until([&] { return lb->rows().size() == 3u; }, 15000))
      << testsupport::LogTail::whole().text();
  const auto rows = lb->rows();
  EXPECT_EQ(rows[1].action, MSPAction::POSHOLD_TIME);
  EXPECT_NEAR(rows[1].lat, 50.912, 1e-7);
  EXPECT_EQ(rows[1].alt, 45);
  EXPECT_DOUBLE_EQ(rows[1].int1, 30);
  auto* markers = dynamic_cast<gui::TOVOMarkers*>(&core.neighbours().tovo_markers());
  ASSERT_TRUE(markers);
  EXPECT_EQ(marker_count(markers->markers()), 3u);

  // The second point's altitude typed into its cell.
  Gtk::Window& w = *assembly->window();
  GdkDisplay* display = w.get_display()->gobj();
  xpointer::focus(w.get_window()->gobj());
  ASSERT_TRUE(pump_until([&] { return w.has_toplevel_focus(); }));
  ASSERT_TRUE(pump_until([&] { return lb->view().get_mapped(); }));
  // Rows just imported are laid out on the next size allocation.
  ASSERT_TRUE(pump_until([&] {
    Gdk::Rectangle r;
    lb->view().get_cell_area(Gtk::TreePath("1"), *lb->view_column(4), r);
    return r.get_width() > 0 && r.get_height() > 0;
  }));
  // Without a window manager the keys go where the pointer is: over the list.
  int ox = 0, oy = 0;
  lb->view().get_window()->get_origin(ox, oy);
  xpointer::move_to(display, ox + 20, oy + 20);
  testsupport::drain();
  lb->view().set_cursor(Gtk::TreePath("1"), *lb->view_column(4), true);
  auto editing = [&] { return GTK_IS_ENTRY(gtk_window_get_focus(w.gobj())); };
  ASSERT_TRUE(pump_until(editing));
  // The statistics run again meanwhile (replies of the controller run them): the edit goes on.
  lb->calc_mission();
  testsupport::drain();
  ASSERT_TRUE(editing());
  auto entry_text = [&]() -> std::string {
    return editing() ? gtk_entry_get_text(GTK_ENTRY(gtk_window_get_focus(w.gobj()))) : "";
  };
  for (unsigned long sym : {XK_6, XK_5}) xpointer::key(display, sym);
  ASSERT_TRUE(pump_until([&] { return entry_text() == "65"; })) << entry_text();
  xpointer::key(display, XK_Return);
  ASSERT_TRUE(pump_until([&] { return lb->row_at(1).alt == 65; }));

  // The editor's mission goes into the set, which the upload sends.
  core.mission_set().get_mission_data();
  ASSERT_TRUE(core.mission_transfer().upload_mm(-1, 0));
  ASSERT_TRUE(pump_until(
      [&] {
        const auto wps = fc.state().waypoints;
        return wps.size() == 3u && wps[1].alt_cm == 6500;
      },
      15000))
      << testsupport::LogTail::whole().text();
  auto uploaded = fc.state().waypoints;
  auto expected = table;
  expected[1].alt_cm = 6500;
  EXPECT_EQ(uploaded, expected);
}

// Option centre names the start position, and with a third part the zoom; a zoom beyond
// the source's range leaves the map at its maximum.
struct CentreCase {
  const char* option;
  double lat, lon;
  int zoom;
};

struct CentredWindow : Window, ::testing::WithParamInterface<CentreCase> {
  cli::Options options() const override {
    cli::Options o;
    o.centre = GetParam().option;
    return o;
  }
};

TEST_P(CentredWindow, StartsThere) {
  MapEmbed& map = assembly->map();
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(map.embed())); }));
  const auto c = map.get_centre();
  EXPECT_NEAR(c.lat, GetParam().lat, 1e-6);
  EXPECT_NEAR(c.lon, GetParam().lon, 1e-6);
  EXPECT_EQ(map.get_zoom(), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Options, CentredWindow,
                         ::testing::Values(CentreCase{"48.5,2.25", 48.5, 2.25, 15},
                                           CentreCase{"48.5 2.25 9", 48.5, 2.25, 9},
                                           CentreCase{"-33.9,151.2,25", -33.9, 151.2, 19}));

}  // namespace
