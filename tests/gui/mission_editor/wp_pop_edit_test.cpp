// SPDX-License-Identifier: GPL-3.0-or-later
// The waypoint edit dialog under Xvfb, clicked and typed into through the X server's test
// extension: the layouts of each action (a picture of each kept for review), a change of
// action keeping what was typed, the AMSL conversion, a signed count typed, the decimal mark
// of de_DE read back; and the editor's "Edit WP" hand-over through the dialog.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <clocale>
#include <filesystem>

#include "core_harness.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "gui/mission_editor/wp_pop_edit.hpp"
#include "main_loop.hpp"
#include "x_pointer.hpp"

using A = MSPAction;

namespace {

void click(Gtk::Widget& w) {
  ASSERT_TRUE(testsupport::pump_until([&] { return w.get_mapped(); }));
  int ox = 0, oy = 0;
  w.get_window()->get_origin(ox, oy);
  const auto a = w.get_allocation();
  GdkDisplay* d = w.get_display()->gobj();
  // A widget with no window of its own is placed in its parent's window.
  const bool own = w.get_has_window();
  xpointer::move_to(d, ox + (own ? 0 : a.get_x()) + a.get_width() / 2,
                    oy + (own ? 0 : a.get_y()) + a.get_height() / 2);
  testsupport::drain();
  xpointer::button(d, 1, true);
  xpointer::button(d, 1, false);
  testsupport::drain();
}

// Types into an entry as a user would: focus, select all, the keys.
void type(Gtk::Entry& e, const std::string& text) {
  click(e);
  auto* top = dynamic_cast<Gtk::Window*>(e.get_toplevel());
  xpointer::focus(top->get_window()->gobj());
  ASSERT_TRUE(testsupport::pump_until([&] { return top->has_toplevel_focus(); }));
  e.grab_focus();
  ASSERT_TRUE(testsupport::pump_until([&] { return e.has_focus(); }));
  testsupport::drain();
  // The whole text selected, so that the keys replace it.
  e.select_region(0, -1);
  int from = 0, to = 0;
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return e.get_selection_bounds(from, to) && from == 0 && to == e.get_text_length(); }));
  for (char c : text)
    xpointer::key(e.get_display()->gobj(), c == '-' ? XK_minus : static_cast<unsigned long>(c));
  ASSERT_TRUE(testsupport::pump_until([&] { return e.get_text() == text; })) << e.get_text();
}

EditItem waypoint() {
  EditItem e;
  e.action = 1;
  e.no = 3;
  e.alt = 50;
  e.p1 = 5.0;
  return e;
}

void picture(Gtk::Dialog& d, const std::string& name) {
  ASSERT_TRUE(testsupport::pump_until([&] { return d.get_mapped(); }));
  testsupport::pump_for(100);
  auto w = d.get_window();
  auto pix = Gdk::Pixbuf::create(w, 0, 0, w->get_width(), w->get_height());
  const std::filesystem::path dir = std::filesystem::path(TOVO_BINARY_DIR) / "review";
  std::filesystem::create_directories(dir);
  pix->save((dir / ("wp-edit-" + name + ".png")).string(), "png");
}

TEST(WPPopEdit, LayoutsOfEachAction) {
  struct Case {
    int action;
    const char* name;
    size_t children;
    bool loiter, jump;
    int action_row;
  } cases[] = {{1, "waypoint", 20, false, true, 6},
               {2, "poshold-unlim", 20, false, true, 6},
               {3, "poshold-time", 22, true, true, 6},
               {5, "set-poi", 2, false, false, -1},
               {8, "land", 14, false, false, 3}};
  for (const auto& c : cases) {
    gui::WPPopEdit d(nullptr, "50.000000 -1.000000");
    EditItem e = waypoint();
    e.action = c.action;
    d.wpedit(e);
    EXPECT_EQ(d.get_title(), "WP Edit #3");
    EXPECT_EQ(d.grid().get_children().size(), c.children) << c.name;
    EXPECT_EQ(d.loiter_entry() != nullptr, c.loiter) << c.name;
    EXPECT_EQ(d.jump_check() != nullptr, c.jump) << c.name;
    if (c.action_row >= 0) {
      EXPECT_EQ(d.grid().get_child_at(0, c.action_row), d.action_check(1)) << c.name;
    }
    picture(d, c.name);
    if (c.action == 1) {
      // The holds read with blanks in the combo; "Apply" answers -5.
      std::vector<std::string> texts;
      auto model = d.combo().get_model();
      for (const auto& row : model->children()) {
        Glib::ustring t;
        row.get_value(0, t);
        texts.push_back(t.raw());
      }
      EXPECT_EQ(texts, (std::vector<std::string>{"WAYPOINT", "POSHOLD UNLIM", "POSHOLD TIME",
                                                 "SET_POI", "LAND"}));
      auto* apply = dynamic_cast<Gtk::Button*>(d.get_widget_for_response(-5));
      ASSERT_NE(apply, nullptr);
      EXPECT_EQ(apply->get_label(), "Apply");
    }
    // Extracting a SET_POI changes only the action.
    if (c.action == 5) {
      EditItem out = waypoint();
      d.extract_data(-1, out);
      EditItem want = waypoint();
      want.action = 5;
      EXPECT_EQ(out, want);
    }
  }
}

TEST(WPPopEdit, AnotherActionKeepsWhatWasTyped) {
  gui::WPPopEdit d(nullptr, "pos");
  EditItem e = waypoint();
  e.mask = 1 | 4;  // AMSL, action 2
  d.wpedit(e);
  type(*d.alt_entry(), "75");
  d.combo().set_active_id("3");
  ASSERT_TRUE(d.loiter_entry());
  EXPECT_EQ(d.alt_entry()->get_text(), "75");
  EXPECT_EQ(d.loiter_entry()->get_text(), "5");
  EXPECT_EQ(d.speed_entry()->get_text(), "0.0");
  EXPECT_TRUE(d.amsl_check()->get_active());
  EXPECT_TRUE(d.action_check(2)->get_active());
  EditItem out = e;
  d.extract_data(-1, out);
  EXPECT_EQ(out.action, 3);
  EXPECT_EQ(out.alt, 75);
  EXPECT_DOUBLE_EQ(out.p1, 5);
  EXPECT_EQ(out.mask, 1 | 4);
}

TEST(WPPopEdit, AmslConvertsWithTheHomeElevation) {
  gui::WPPopEdit unknown(nullptr, "pos");
  unknown.wpedit(waypoint());
  click(*unknown.amsl_check());
  ASSERT_TRUE(testsupport::pump_until([&] { return unknown.amsl_check()->get_active(); }));
  EXPECT_EQ(unknown.alt_entry()->get_text(), "50");
  unknown.hide();

  gui::WPPopEdit d(nullptr, "pos");
  EditItem e = waypoint();
  e.home_elevation = 120;
  d.wpedit(e);
  click(*d.amsl_check());
  ASSERT_TRUE(testsupport::pump_until([&] { return d.alt_entry()->get_text() == "170"; }));
  click(*d.amsl_check());
  ASSERT_TRUE(testsupport::pump_until([&] { return d.alt_entry()->get_text() == "50"; }));
}

TEST(WPPopEdit, ASignedCountAndTheLocalesDecimalMark) {
  const char* was = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = was ? was : "C";
  const bool de = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  gui::WPPopEdit d(nullptr, "pos");
  EditItem e = waypoint();
  e.p1 = 2.5;
  e.optional = static_cast<uint8_t>(WPEditMask::JUMP);
  e.jump_wp = 1;
  e.jump_count = 2;
  d.wpedit(e);
  if (de) {
    EXPECT_EQ(d.speed_entry()->get_text(), "2,5");
  }
  type(*d.count_entry(), "-1");
  EditItem out = e;
  d.extract_data(-1, out);
  // The untouched speed is read back as shown.
  EXPECT_DOUBLE_EQ(out.p1, 2.5);
  EXPECT_EQ(out.jump_count, -1);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The editor's side: Edit WP on a waypoint with a JUMP and an RTH after it.
TEST(WPPopEdit, EditWpHandsOverAndAppliesTheAnswer) {
  testsupport::CoreHarness harness(testsupport::CoreHarness::closed());
  gui::ListBox lb(harness.core);
  lb.create_view();
  Gtk::Window window;
  window.add(lb.view());
  window.show_all();
  std::vector<MissionItem> items(5);
  const A kinds[] = {A::WAYPOINT, A::WAYPOINT, A::JUMP, A::RTH, A::WAYPOINT};
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].no = static_cast<int>(i + 1);
    items[i].action = static_cast<int32_t>(kinds[i]);
    if (!wp_rows::is_modifier(kinds[i])) {
      items[i].lat = 50 + 0.01 * static_cast<double>(i);
      items[i].lon = -1;
      items[i].alt = 40;
    }
  }
  items[2].param1 = 1;
  items[2].param2 = 2;
  items[3].param1 = 1;
  Mission m;
  m.set_ways(items);
  lb.import_mission(m, false);
  testsupport::drain();
  const auto before = lb.rows();

  // Closing the window changes nothing.
  lb.set_popup_needed(2);
  lb.pop_menu_edit();
  ASSERT_TRUE(lb.edit_dialog());
  EXPECT_TRUE(lb.edit_dialog()->jump_check()->get_active());
  EXPECT_TRUE(lb.edit_dialog()->rth_check()->get_active());
  EXPECT_EQ(lb.edit_dialog()->jump_entry()->get_text(), "1");
  EXPECT_EQ(lb.edit_dialog()->count_entry()->get_text(), "2");
  lb.edit_dialog()->response(GTK_RESPONSE_DELETE_EVENT);
  EXPECT_FALSE(lb.edit_dialog());
  EXPECT_EQ(lb.rows(), before);

  // Apply unchanged: the rows as they were.
  lb.pop_menu_edit();
  click(*lb.edit_dialog()->get_widget_for_response(Gtk::RESPONSE_OK));
  ASSERT_TRUE(testsupport::pump_until([&] { return !lb.edit_dialog(); }));
  EXPECT_EQ(lb.rows(), before);

  // The JUMP unticked with a click, then Apply: its row goes and the list is renumbered.
  lb.pop_menu_edit();
  click(*lb.edit_dialog()->jump_check());
  ASSERT_TRUE(
      testsupport::pump_until([&] { return !lb.edit_dialog()->jump_check()->get_active(); }));
  click(*lb.edit_dialog()->get_widget_for_response(Gtk::RESPONSE_OK));
  ASSERT_TRUE(testsupport::pump_until([&] { return lb.rows().size() == 4u; }));
  // The rebuilt rows get their leg texts from an idle call.
  testsupport::drain();
  const auto after = lb.rows();
  EXPECT_EQ(after[2].action, A::RTH);
  EXPECT_EQ(after[3].idx, "4");
  // A JUMP target the list refuses (its own neighbour) is not applied.
  lb.set_popup_needed(2);
  lb.pop_menu_edit();
  click(*lb.edit_dialog()->jump_check());
  ASSERT_TRUE(
      testsupport::pump_until([&] { return lb.edit_dialog()->jump_check()->get_active(); }));
  type(*lb.edit_dialog()->jump_entry(), "3");
  lb.edit_dialog()->response(Gtk::RESPONSE_OK);
  EXPECT_EQ(lb.rows(), after);
  EXPECT_TRUE(harness.fakes.log.text().find("JUMP target WP 3 is not allowed") !=
                  std::string::npos ||
              harness.fakes.log.text().find("not allowed") != std::string::npos)
      << harness.fakes.log.text();
  testsupport::drain();
}

}  // namespace
