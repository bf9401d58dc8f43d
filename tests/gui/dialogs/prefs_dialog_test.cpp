// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences on the shipped dialog: repeated showings and one OK, radios clicked
// with the pointer, and what the answer writes, read back from the settings.
#include "gui/dialogs/prefs_dialog.hpp"

#include <gtest/gtest.h>

#include "main_loop.hpp"
#include "output_capture.hpp"
#include "settings_dialogs_support.hpp"

using dialogs_test::click;
using testsupport::drain;
using testsupport::pump_until;

namespace {

// Gives null when the dialog has no widget for the response or when that widget is no button.
Gtk::Button* button_of(Gtk::Dialog& d, int response) {
  return dynamic_cast<Gtk::Button*>(d.get_widget_for_response(response));
}

// Looks only at the direct children of the content area; a notebook nested deeper would give null.
Gtk::Notebook* notebook_of(Gtk::Dialog& d) {
  for (auto* w : d.get_content_area()->get_children())
    if (auto* n = dynamic_cast<Gtk::Notebook*>(w)) return n;
  return nullptr;
}

}  // namespace

TEST(PrefsDialog, ThreeShowingsThenOneOkGiveOneDone) {
  dialogs_test::Screen screen;
  gui::PrefsDialog prefs(screen.builder, screen.parent);
  std::vector<int> done;
  int applied = 0;
  // The dialog only reports the answer. Writing the settings is left to the handler, which does so
  // for 1001 alone.
  prefs.signal_done().connect([&](int r) {
    done.push_back(r);
    if (r == 1001) {
      prefs.update_conf(*screen.store);
      ++applied;
    }
  });
  // Made when first shown.
  EXPECT_FALSE(prefs.dialog());
  prefs.run_prefs(*screen.store);
  auto* d = prefs.dialog();
  ASSERT_TRUE(d);
  int w = 0, h = 0;
  d->get_default_size(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 320);
  EXPECT_EQ(d->get_transient_for(), &screen.parent);
  auto* nb = notebook_of(*d);
  ASSERT_TRUE(nb);
  EXPECT_EQ(nb->get_n_pages(), 2);
  EXPECT_EQ(nb->get_tab_label_text(*nb->get_nth_page(0)), "General");
  EXPECT_EQ(nb->get_tab_label_text(*nb->get_nth_page(1)), "Units");

  // Together with the first call this makes three showings without an answer. If each connected
  // its handlers again, the one OK would arrive several times.
  for (int i = 0; i < 2; ++i) {
    prefs.run_prefs(*screen.store);
    drain();
  }
  // 5 is below what is accepted: OK stores 15 and puts 15 back into the entry as well.
  prefs.entry(8)->set_text("5");
  dialogs_test::picture(*d, "prefs-dialog");
  click(*button_of(*d, 1001));
  ASSERT_TRUE(pump_until([&] { return !done.empty(); }));
  drain();
  EXPECT_EQ(done, std::vector<int>{1001});
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(d->get_visible());
  EXPECT_EQ(screen.store->get_speakint(), 15u);
  EXPECT_EQ(prefs.entry(8)->get_text(), "15");
}

TEST(PrefsDialog, ClickedRadiosSetTheUnits) {
  dialogs_test::Screen screen;
  // The unit is changed through a second settings handle, and the loop then runs so that the store
  // can take it over before the dialog is filled.
  screen.outside->set_uint("display-speed", 1);
  drain();
  gui::PrefsDialog prefs(screen.builder, screen.parent);
  int done = 0;
  prefs.signal_done().connect([&](int r) {
    ++done;
    if (r == 1001) prefs.update_conf(*screen.store);
  });
  prefs.run_prefs(*screen.store);
  EXPECT_EQ(prefs.speed_unit(), 1);
  EXPECT_TRUE(prefs.radio("uprefs-kph")->get_active());
  EXPECT_TRUE(prefs.radio("uprefs-ddd")->get_active());
  auto* nb = notebook_of(*prefs.dialog());
  ASSERT_TRUE(nb);
  // The user opens the Units tab.
  auto* tab = nb->get_tab_label(*nb->get_nth_page(1));
  ASSERT_TRUE(tab);
  // The radios sit on the second page and can take a pointer click only while that page is shown.
  click(*tab);
  ASSERT_TRUE(pump_until([&] { return nb->get_current_page() == 1; }));
  dialogs_test::picture(*prefs.dialog(), "prefs-units");
  click(*prefs.radio("uprefs-feet"));
  // Each click is waited for before the next, so that every radio group is seen to change by
  // itself. The numbers are the stored units: 1 for feet, 3 for knots and 1 for degrees, minutes
  // and seconds.
  ASSERT_TRUE(pump_until([&] { return prefs.distance_unit() == 1; }));
  click(*prefs.radio("uprefs-knots"));
  ASSERT_TRUE(pump_until([&] { return prefs.speed_unit() == 3; }));
  click(*prefs.radio("uprefs-dms"));
  ASSERT_TRUE(pump_until([&] { return prefs.pos_format() == 1; }));
  // Nothing is written before OK.
  EXPECT_EQ(screen.store->get_p_distance(), 0u);
  click(*button_of(*prefs.dialog(), 1001));
  ASSERT_TRUE(pump_until([&] { return done == 1; }));
  drain();
  EXPECT_EQ(screen.store->get_p_distance(), 1u);
  EXPECT_EQ(screen.store->get_p_speed(), 3u);
  EXPECT_TRUE(screen.store->get_dms());
  // Reading through the other handle shows that the value reached the settings themselves, not
  // just the store's copy.
  EXPECT_EQ(screen.outside->get_uint("display-distance"), 1u);

  // The next showing fills in the new units; Cancel writes nothing.
  prefs.run_prefs(*screen.store);
  EXPECT_EQ(prefs.entry(5)->get_text(), "66");
  EXPECT_EQ(prefs.entry(2)->get_text(), "00:00:00.0N");
  prefs.entry(4)->set_text("99");
  // -6 is GTK's cancel response. It is signalled like OK, so done reaches 2, but the handler
  // writes nothing: the typed 99 is dropped and the loiter time stays 30.
  prefs.dialog()->response(-6);
  drain();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(screen.store->get_loiter(), 30u);
}

TEST(PrefsDialog, MapComboPicksTheLastEqualNameWhenMade) {
  dialogs_test::Screen screen;
  gui::PrefsDialog prefs(screen.builder, screen.parent);
  // Given before the dialog is made, listed once it is.
  prefs.set_maps({"Loopback", "Other", "Loopback"}, "Loopback");
  Gtk::ComboBoxText* combo = nullptr;
  screen.builder->get_widget("prefs_map_combo", combo);
  ASSERT_TRUE(combo);
  // The names wait inside the dialog object; the combo stays empty until the first showing.
  EXPECT_EQ(combo->get_model()->children().size(), 0u);
  prefs.run_prefs(*screen.store);
  EXPECT_EQ(combo->get_model()->children().size(), 3u);
  // "Loopback" is in rows 0 and 2, and the later one is selected.
  EXPECT_EQ(combo->get_active_row_number(), 2);
}

// A radio whose label is no unit changes nothing and says so.
TEST(PrefsDialog, ARadioWithAnotherLabelIsReported) {
  dialogs_test::Screen screen;
  gui::PrefsDialog prefs(screen.builder, screen.parent);
  prefs.run_prefs(*screen.store);
  auto* yards = prefs.radio("uprefs-yards");
  ASSERT_TRUE(yards);
  // The unit is taken from the label's text, not from the widget's id, so a changed label is
  // enough to make the radio unknown.
  yards->set_label("Furlongs");
  // Capturing starts after the dialog is filled, so the text holds only what the switch of radios
  // prints.
  testsupport::StderrCapture err;
  yards->set_active(true);
  const std::string text = err.text();
  EXPECT_EQ(text, "Invalid label Furlongs\n");
  // The unit stays at 0 even though the yards radio is now the active one.
  EXPECT_EQ(prefs.distance_unit(), 0);
}
