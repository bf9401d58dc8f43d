// SPDX-License-Identifier: GPL-3.0-or-later
// The safe homes in their dialog and on a real champlain view: a file's entries in rows and
// labels, the persistent display, enabling an unset entry, the controller's actions by
// version, the two menus and a label's drag moving its row.
#include "gui/map/safe_home_dialog.hpp"

#include <champlain-gtk/champlain-gtk.h>
#include <gtest/gtest.h>

#include "base/tovo_settings.hpp"
#include "core_harness.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

class SafeHomes : public ::testing::Test {
 protected:
  void SetUp() override {
    tovo_conf = TovoSettings::create();
    embed = gtk_champlain_embed_new();
    view = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(embed));
    // Tiles from nowhere: the default source would go to the internet.
    champlain_view_set_map_source(view, CHAMPLAIN_MAP_SOURCE(champlain_null_tile_source_new_full(
                                            CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    gtk_widget_set_size_request(embed, 600, 400);
    window.add(*Glib::wrap(embed));
    window.show_all();
    champlain_view_set_zoom_level(view, 14);
    champlain_view_center_on(view, 51.49, -0.11);
    dialog = std::make_unique<gui::SafeHomeDialog>(window, table);
    dialog->set_view(view);
    ASSERT_TRUE(testsupport::pump_until([&] { return gtk_widget_get_mapped(embed); }));
  }
  void TearDown() override {
    dialog.reset();
    testsupport::drain();
    tovo_conf.reset();
  }
  Gtk::TreeModel::Row row(int i) { return dialog->view().get_model()->children()[i]; }

  Gtk::Window window;
  GtkWidget* embed = nullptr;
  ChamplainView* view = nullptr;
  SafeHomeTable table;
  std::unique_ptr<gui::SafeHomeDialog> dialog;
  testsupport::TempDir dir;
};

bool enabled_of(const Gtk::TreeModel::Row& r) {
  bool v = false;
  r.get_value(1, v);
  return v;
}
double lat_of(const Gtk::TreeModel::Row& r) {
  double v = 0;
  r.get_value(2, v);
  return v;
}

}  // namespace

TEST_F(SafeHomes, AFilesEntriesFillRowsAndLabels) {
  const std::string file = dir.file("homes.txt");
  testsupport::write_file(file,
                          "# safehome\n"
                          "safehome 2 1 515000000 -1200000\n"
                          "safehome 8 1 515000000 -1200000\n"
                          "safehome 3 1 515000000 -1200000 7\n"
                          "safehome 4 0 0 120000000\n");
  dialog->load_homes(file, false);
  EXPECT_TRUE(enabled_of(row(2)));
  EXPECT_DOUBLE_EQ(lat_of(row(2)), 51.5);
  EXPECT_FALSE(enabled_of(row(3)));  // six fields: ignored
  EXPECT_EQ(table.filename(), file);
  // Not displayed: no label until the dialog opens.
  EXPECT_FALSE(dialog->markers()->shown(2));
  dialog->show();
  EXPECT_TRUE(dialog->visible());
  EXPECT_TRUE(dialog->markers()->shown(2));
  // A home at 0 N 12 E is stored but not drawn.
  EXPECT_FALSE(dialog->markers()->shown(4));
  EXPECT_TRUE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(dialog->markers()->label(2))));
  EXPECT_STREQ(champlain_label_get_text(dialog->markers()->label(2)), "⏏#2");

  // Closing with the persistent display off takes the labels away.
  dialog->dialog().response(Gtk::RESPONSE_CLOSE);
  EXPECT_FALSE(dialog->visible());
  EXPECT_FALSE(dialog->markers()->shown(2));

  // Loading with display: drawn at once and the switch turned on; they stay after a close,
  // no longer draggable.
  dialog->load_homes(file, true);
  EXPECT_TRUE(dialog->persistent().get_active());
  EXPECT_TRUE(dialog->markers()->shown(2));
  dialog->show();
  dialog->dialog().response(Gtk::RESPONSE_CLOSE);
  EXPECT_TRUE(dialog->markers()->shown(2));
  EXPECT_FALSE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(dialog->markers()->label(2))));
}

TEST_F(SafeHomes, EnablingAnUnsetEntryTakesTheMapsCentre) {
  dialog->toggle_enabled(5);
  const auto h = table.get_home(5);
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->enabled);
  EXPECT_NEAR(h->lat, 51.49, 1e-3);
  EXPECT_NEAR(h->lon, -0.11, 1e-3);
  EXPECT_TRUE(enabled_of(row(5)));
  // Drawn although the persistent display is off.
  EXPECT_TRUE(dialog->markers()->shown(5));
  dialog->toggle_enabled(5);
  EXPECT_FALSE(table.get_home(5)->enabled);
  EXPECT_NEAR(table.get_home(5)->lat, 51.49, 1e-3);  // the position stays
}

TEST_F(SafeHomes, ControllerActionsByVersionAndWhatTheyAsk) {
  auto actions = dialog->actions();
  int requests = 0, publishes = 0;
  dialog->signal_request_safehomes().connect([&](uint8_t first, uint8_t last) {
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 7);
    ++requests;
  });
  dialog->signal_notify_publish_request().connect([&] { ++publishes; });
  EXPECT_FALSE(actions->lookup_action("loadfc")->get_enabled());
  dialog->online_change(0x0206FF);
  EXPECT_FALSE(actions->lookup_action("savefc")->get_enabled());
  dialog->online_change(0x020700);
  EXPECT_TRUE(actions->lookup_action("loadfc")->get_enabled());
  EXPECT_TRUE(actions->lookup_action("savefc")->get_enabled());
  actions->activate_action("loadfc");
  actions->activate_action("savefc");
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(publishes, 1);
  dialog->online_change(0);
  EXPECT_FALSE(actions->lookup_action("loadfc")->get_enabled());

  // What the controller sends lands in the table and its row; an index past 7 does not.
  dialog->receive_safehome(3, SafeHome{true, 50.1, 8.6});
  dialog->receive_safehome(9, SafeHome{true, 1, 1});
  EXPECT_TRUE(enabled_of(row(3)));
  EXPECT_EQ(dialog->get_home(3), (SafeHome{true, 50.1, 8.6}));
  EXPECT_EQ(dialog->get_home(9), SafeHome{});
}

TEST_F(SafeHomes, MenusAndADraggedLabel) {
  table.set_home(1, SafeHome{true, 51.491, -0.111});
  dialog->show();
  ASSERT_TRUE(dialog->markers()->shown(1));
  auto* label = dialog->markers()->label(1);
  // A drag motion of the label stores its position in the entry and the row.
  champlain_location_set_location(CHAMPLAIN_LOCATION(label), 51.4925, -0.1125);
  g_signal_emit_by_name(label, "drag-motion", 1.0, 1.0, nullptr);
  EXPECT_NEAR(table.get_home(1)->lat, 51.4925, 1e-4);
  EXPECT_DOUBLE_EQ(lat_of(row(1)), table.get_home(1)->lat);
  EXPECT_TRUE(table.get_home(1)->enabled);

  // The right button on a draggable label asks for the marker menu; "Toggle State" acts on
  // that entry. Without a pending label the menu stays shut.
  dialog->markers()->signal_safept_need_menu().emit(1);
  EXPECT_EQ(dialog->pending_menu(), 1);
  dialog->pop_menu(nullptr);
  EXPECT_EQ(dialog->pending_menu(), -1);
  auto items = dialog->marker_menu().get_children();
  ASSERT_EQ(items.size(), 2u);
  dynamic_cast<Gtk::MenuItem*>(items[0])->activate();
  EXPECT_FALSE(table.get_home(1)->enabled);
  dialog->marker_menu().popdown();

  // The row menu: "Clear All" empties every entry and takes the labels off.
  dialog->pop_row_menu(1, nullptr);
  auto row_items = dialog->row_menu().get_children();
  ASSERT_EQ(row_items.size(), 3u);
  dynamic_cast<Gtk::MenuItem*>(row_items[2])->activate();
  dialog->row_menu().popdown();
  EXPECT_EQ(table.get_home(1), SafeHome{});
  EXPECT_FALSE(dialog->markers()->shown(1));
}

TEST_F(SafeHomes, AFailedSaveSaysWhyAndKeepsTheEntries) {
  table.set_home(0, SafeHome{true, 51.5, -0.1});
  const std::string ok = dir.file("saved.txt");
  EXPECT_TRUE(dialog->save_homes(ok));
  EXPECT_NE(testsupport::read_file(ok).find("safehome 0 1 515000000 -1000000\n"),
            std::string::npos);
  EXPECT_FALSE(dialog->save_homes(dir.file("no/such/folder/homes.txt")));
  EXPECT_EQ(table.get_home(0), (SafeHome{true, 51.5, -0.1}));
  testsupport::drain();
}

namespace {

using testsupport::CoreHarness;
using testsupport::SimFc;

// The dialog over a core on the simulated controller, wired as the window wires it.
struct FcRig {
  explicit FcRig(SimFc::Profile p) : h(options(std::move(p))) {
    dialog = std::make_unique<gui::SafeHomeDialog>(parent,
                                                   h.core.mission_transfer().safe_homes().table());
    h.core.neighbours().set_safe_home_dialog(dialog.get());
    dialog->signal_request_safehomes().connect(
        [this](uint8_t first, uint8_t last) { h.core.on_request_safehomes(first, last); });
    dialog->signal_notify_publish_request().connect([this] { h.core.on_notify_publish_request(); });
  }
  ~FcRig() { h.core.neighbours().set_safe_home_dialog(nullptr); }
  static CoreHarness::Options options(SimFc::Profile p) {
    CoreHarness::Options o;
    o.profile = std::move(p);
    o.recording = false;
    return o;
  }
  bool identify() {
    h.msp().queue_cmd(MSPCmds::IDENT);
    h.core.set_serstate(TOVOSERSTATE::NORMAL);
    return h.run_until([&] { return h.state().link.serstate == TOVOSERSTATE::POLLER; });
  }
  Gtk::Window parent;
  CoreHarness h;
  std::unique_ptr<gui::SafeHomeDialog> dialog;
};

}  // namespace

TEST(SafeHomesOnTheController, LoadAndSaveThroughTheDialogsActions) {
  FcRig r(SimFc::Profile::inav7());
  r.h.fc.state([](SimFc::State& s) {
    for (int i = 0; i < 8; ++i) s.safehomes[i] = {i == 1, 515000000 + i, -1200000 - i};
  });
  ASSERT_TRUE(r.identify());
  auto actions = r.dialog->actions();
  ASSERT_TRUE(actions->lookup_action("loadfc")->get_enabled());
  actions->activate_action("loadfc");
  ASSERT_TRUE(r.h.run_until([&] { return r.dialog->get_home(7).lon != 0; }));
  EXPECT_EQ(r.dialog->get_home(1), (SafeHome{true, 51.5000001, -0.1200001}));
  bool enabled = false;
  r.dialog->view().get_model()->children()[1].get_value(1, enabled);
  EXPECT_TRUE(enabled);

  // Save to FC: eight entries, then the settings stored.
  r.dialog->toggle_enabled(3);
  r.h.fc.clear_log();
  actions->activate_action("savefc");
  ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.state().eeprom_writes == 1; }));
  int sets = 0;
  for (const auto& f : r.h.fc.requests())
    sets += f.cmd == static_cast<uint32_t>(MSPCmds::SET_SAFEHOME);
  EXPECT_EQ(sets, 8);
  EXPECT_TRUE(r.h.fc.state().safehomes[3].enabled);
}

TEST(SafeHomesOnTheController, OlderFirmwareHasNoExchange) {
  FcRig r(SimFc::Profile::inav18());
  ASSERT_TRUE(r.identify());
  EXPECT_FALSE(r.dialog->actions()->lookup_action("loadfc")->get_enabled());
  EXPECT_FALSE(r.dialog->actions()->lookup_action("savefc")->get_enabled());
}
