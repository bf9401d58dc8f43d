// SPDX-License-Identifier: GPL-3.0-or-later
// The replay choosers on the shipped definitions under Xvfb, fed by the stand-in decoder
// and indexers: the rows they list, a row picked with the keyboard as a user would, the
// answer read back, and a picture of each dialog with its rows.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>

#include "core/replay/replays.hpp"
#include "gui/dialogs/bbox_dialog.hpp"
#include "gui/dialogs/log_file_chooser.hpp"
#include "gui/dialogs/otx_dialog.hpp"
#include "gui_link_keys.hpp"
#include "main_loop.hpp"
#include "replay_standins.hpp"
#include "test_support.hpp"

namespace {

Glib::RefPtr<Gtk::Builder> tovo_ui() {
  return Gtk::Builder::create_from_file(testsupport::source_path("data/ui/tovo.ui"));
}

// A picture of the dialog, kept beside the test's build output for a person to look at.
void snapshot(Gtk::Dialog* dialog, const std::string& name) {
  // A failed ASSERT in a void helper leaves that helper, not the test that called it. Waiting for
  // the map also ensures that get_window() below has a window to return.
  ASSERT_TRUE(testsupport::pump_until([&] { return dialog->get_mapped(); }));
  // Mapped does not mean painted, so the loop runs on a little before the pixels are read.
  testsupport::pump_for(200);
  auto win = dialog->get_window();
  ASSERT_TRUE(win);
  // The pixbuf is a new one that belongs to this function, or null when the window cannot be read;
  // hence the check and the unref at the end.
  GdkPixbuf* pix =
      gdk_pixbuf_get_from_window(win->gobj(), 0, 0, win->get_width(), win->get_height());
  ASSERT_NE(pix, nullptr);
  const std::string dir = testsupport::build_path("tests/gui/replay/pictures");
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(gdk_pixbuf_save(pix, (dir + "/" + name + ".png").c_str(), "png", nullptr, nullptr));
  g_object_unref(pix);
}

// The window gains the keyboard focus, as when the user clicks into it (Xvfb runs no
// window manager to give it).
void focus_in(Gtk::Widget* widget) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget->gobj()));
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  // gdk_event_free() drops a reference on the event's window, so the event needs one of its own.
  event->focus_change.window = GDK_WINDOW(g_object_ref(window));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = TRUE;
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Home to the first row, then Enter on it.
void pick_first_row(Gtk::TreeView* view) {
  focus_in(view);
  view->grab_focus();
  // End goes first so that with several rows Home really moves the cursor, from the last row to
  // the first. With one row both keys land on it.
  guilink::press_key(GTK_WIDGET(view->gobj()), GDK_KEY_End);
  guilink::press_key(GTK_WIDGET(view->gobj()), GDK_KEY_Home);
  testsupport::drain();
  // Checked before Return, so that keys which selected nothing fail here and not later as a
  // missing answer.
  ASSERT_EQ(view->get_selection()->count_selected_rows(), 1);
  guilink::press_key(GTK_WIDGET(view->gobj()), GDK_KEY_Return);
  testsupport::drain();
}

// GTK 3 has no getter for a filter's patterns, so they are read from its serialised form: a name,
// then pairs of rule kind and text. The kind is dropped, so a MIME rule would be listed like a
// pattern. An unknown filter name gives an empty vector.
std::vector<std::string> filter_patterns(Gtk::FileChooserButton* chooser, const char* name) {
  std::vector<std::string> out;
  for (auto& f : chooser->list_filters()) {
    if (f->get_name() != name) continue;
    GVariant* v = gtk_file_filter_to_gvariant(f->gobj());
    GVariantIter* it = nullptr;
    const char* n = nullptr;
    // The & in the format lends strings that v owns; emplace_back copies the patterns before v is
    // released.
    g_variant_get(v, "(&sa(us))", &n, &it);
    guint32 kind;
    const char* pat;
    while (g_variant_iter_next(it, "(u&s)", &kind, &pat)) out.emplace_back(pat);
    g_variant_iter_free(it);
    g_variant_unref(v);
  }
  return out;
}

TEST(OTXDialogGui, ListsTheFlightsAndAnswersTheOneActivated) {
  replaytest::Standins s;
  const std::string log = s.file("flight.csv");
  testsupport::write_file(log, "x");
  // Three flights but two rows: the first flight, with 0 in its sixth field, is not listed, so the
  // top row is flight 2 with 754.
  testsupport::write_file(log + ".metas",
                          "1,a,2024-06-01 10:00:00,1,99,0,b\n"
                          "2,a,2024-06-01 10:20:30,100,2199,754,b\n"
                          "3,a,2024-06-01 11:00:00,2200,9999,3725,b\n");
  auto ui = tovo_ui();
  gui::OTXDialog dialog(ui, nullptr, std::nullopt, true);
  std::optional<std::optional<OTXDialog::Result>> got;
  dialog.prepare(log, [&](std::optional<OTXDialog::Result> r) { got = r; });
  ASSERT_TRUE(testsupport::pump_until([&] { return dialog.list()->children().size() == 2; }));
  EXPECT_FALSE(dialog.ok_button()->get_sensitive());
  EXPECT_EQ(dialog.dialog()->get_title(), "tovo Misc Log replay");
  EXPECT_EQ(filter_patterns(dialog.chooser(), "Log Files"),
            (std::vector<std::string>{"*.csv", "*.txt", "*.bin"}));
  snapshot(dialog.dialog(), "otx_dialog");
  pick_first_row(dialog.treeview());
  ASSERT_TRUE(testsupport::pump_until([&] { return got.has_value(); }));
  ASSERT_TRUE(*got);
  EXPECT_EQ((*got)->file, log);
  // The answer carries the flight's number in the file, not its position in the list: the first
  // row gives 2.
  EXPECT_EQ((*got)->index, 2);
  EXPECT_EQ((*got)->duration, 754);
  EXPECT_EQ((*got)->model_type, -1);  // nothing chosen in the combo
  EXPECT_FALSE(dialog.dialog()->get_visible());

  // Without trailcast: helmscan indexes, and only CSV files are offered.
  auto ui2 = tovo_ui();
  gui::OTXDialog plain(ui2, nullptr, std::nullopt, false);
  EXPECT_EQ(filter_patterns(plain.chooser(), "Log Files"), std::vector<std::string>{"*.csv"});
  bool answered = false;
  plain.prepare(log, [&](std::optional<OTXDialog::Result> r) {
    answered = true;
    EXPECT_FALSE(r);
  });
  ASSERT_TRUE(testsupport::pump_until([&] { return plain.list()->children().size() == 2; }));
  // s serves both dialogs, so the newest start is the one that belongs to plain.
  EXPECT_EQ(s.events("argv").back().prog, "helmscan");
  plain.dialog()->response(Gtk::RESPONSE_CANCEL);
  // Nothing is pumped in between: the callback has to run within response().
  EXPECT_TRUE(answered);
}

// s is declared before log because members are initialised in that order and the log's path comes
// from s. The log text has two start headers, and the JSON beside it describes two logs to match:
// one of 12:30.600 with GPS rows, one of a second without rows.
struct BBoxRig {
  replaytest::Standins s;
  Glib::RefPtr<Gtk::Builder> ui = tovo_ui();
  std::string log = s.file("LOG00007.TXT");
  BBoxRig() {
    testsupport::write_file(
        log,
        "H Product:Blackbox\nH Log start datetime:2024-06-01T10:20:30.000+01:00\n"
        "H Log start datetime:2024-06-01T11:00:00.000+01:00\n");
    testsupport::write_file(
        log + ".json",
        R"({"logs": [{"size": 200000, "duration": "12:30.600", "csv": [)"
        R"("time,GPS_fixType,GPS_numSat,GPS_coord[0],GPS_coord[1]", "1,2,9,50.9106400,-1.5355000",)"
        R"("2,2,9,50.9200000,-1.5000000"]},)"
        R"({"size": 5000, "duration": "00:01.000", "csv": []}]})");
  }
};

TEST(BBoxDialogGui, ListsTheRealLogsAndAnswersTheChoice) {
  BBoxRig r;
  gui::BBoxDialog dialog(r.ui, nullptr, "blackbox_decode", std::nullopt, {});
  dialog.set_tz_tools(std::nullopt, std::string("zone-standin"));
  std::vector<std::pair<double, double>> positions;
  dialog.signal_new_pos().connect([&](double a, double b) { positions.emplace_back(a, b); });
  std::optional<std::optional<BBoxDialog::Result>> got;
  dialog.run(r.log, [&](std::optional<BBoxDialog::Result> res) { got = res; });
  // The status counts both logs of the file, while the list below leaves out the one-second log
  // and keeps one row.
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return dialog.status()->get_text() == "File contains 2 entries"; }));
  ASSERT_EQ(dialog.list()->children().size(), 1u);
  Glib::ustring start;
  dialog.list()->children()[0].get_value(2, start);
  // The zone command's answer was added and selected.
  EXPECT_EQ(dialog.tz_combo()->get_active_text(), "Europe/London");
  // 10:20:30 at +01:00 is 09:20:30 UTC, and London is an hour ahead of UTC in June, so the clock
  // time stays and the zone is written BST.
  EXPECT_EQ(start, "2024-06-01 10:20:30 BST");
  ASSERT_EQ(positions.size(), 1u);
  // Choosing "Log" shows the start in the log's own zone.
  dialog.tz_combo()->set_active(0);
  // Read again without pumping: the row has to be rewritten inside set_active().
  dialog.list()->children()[0].get_value(2, start);
  EXPECT_EQ(start, "2024-06-01 10:20:30 +01:00");
  snapshot(dialog.dialog(), "bb_dialog");

  pick_first_row(dialog.treeview());
  ASSERT_TRUE(testsupport::pump_until([&] { return got.has_value(); }));
  ASSERT_TRUE(*got);
  EXPECT_EQ((*got)->index, 1);
  // 12:30.600 is 12 * 60 + 30.6 = 750.6 seconds, which comes back rounded to 751.
  EXPECT_EQ((*got)->duration, 751);
  EXPECT_EQ((*got)->model_type, -1);
  EXPECT_FALSE((*got)->video_offset);

  // The box of the chosen log reaches the map by "rescale".
  std::optional<std::array<double, 4>> box;
  dialog.signal_rescale().connect([&](double l, double b, double rt, double t) {
    box = std::array<double, 4>{l, b, rt, t};
  });
  dialog.find_bbox_box(r.log, 1);
  // A filled box shows that the signal came, finding_box() that the search has ended; the corners
  // are read after both.
  ASSERT_TRUE(testsupport::pump_until([&] { return !dialog.finding_box() && box; }));
  // Of the fixes (50.91064, -1.5355) and (50.92, -1.5), the smaller longitude comes first and the
  // larger latitude last.
  EXPECT_DOUBLE_EQ((*box)[0], -1.5355);
  EXPECT_DOUBLE_EQ((*box)[3], 50.92);
}

TEST(BBoxDialogGui, NoDecoderShowsTheModalBoxAndCompletesWithNothing) {
  BBoxRig r;
  gui::BBoxDialog dialog(r.ui, nullptr, "no-such-decoder", std::nullopt, {});
  bool answered = false;
  dialog.run(r.log, [&](std::optional<BBoxDialog::Result> res) {
    answered = true;
    EXPECT_FALSE(res);
  });
  // Checked without pumping: the failure has to be answered before run() returns.
  EXPECT_TRUE(answered);
  // rfind() from position 0 can match at the start alone, so this is a prefix test and the text
  // after the line break is left open. The message names blackbox_decode although the dialog was
  // given another program name.
  EXPECT_EQ(dialog.last_error().rfind("Running blackbox_decode failed (is it on the PATH?)\n", 0),
            0u);
  EXPECT_FALSE(dialog.dialog()->get_visible());
}

TEST(LogFileChooserGui, OpensWithItsTitleAndAnswersNoneOnCancel) {
  gui::LogFileChooser chooser(nullptr);
  std::optional<std::optional<std::string>> got;
  chooser.choose(std::nullopt, [&](std::optional<std::string> f) { got = f; });
  ASSERT_NE(chooser.dialog(), nullptr);
  EXPECT_EQ(chooser.dialog()->get_title(), "Select a log file");
  std::vector<std::string> names;
  for (auto& f : chooser.dialog()->list_filters()) names.push_back(f->get_name());
  EXPECT_EQ(names, (std::vector<std::string>{"Log", "All Files"}));
  ASSERT_TRUE(testsupport::pump_until([&] { return chooser.dialog()->get_mapped(); }));
  // GtkDialog binds Escape to its close signal, so the key ends the chooser without a button being
  // pressed.
  guilink::press_key(GTK_WIDGET(chooser.dialog()->gobj()), GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::pump_until([&] { return got.has_value(); }));
  EXPECT_FALSE(*got);
}

}  // namespace
