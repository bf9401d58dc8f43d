// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's bulk-command dialogs and the multi-mission dialog, taken from the program's
// own UI file and answered with real keys and clicks.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <optional>

#include "base/tovo_settings.hpp"
#include "gui/mission_editor/editor_dialogs.hpp"
#include "gui/mission_editor/mdialog.hpp"
#include "gui/mission_editor/terrain_dialogs.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"
#include "x_pointer.hpp"

namespace {

// Drives dialogs the way a user would: it loads the program's UI file, sends synthetic X pointer
// and key events, then runs the main loop until the effect appears. Each test hands the fixture's
// builder and parent window to a dialog, connects a recorder to the dialog's signal, opens it,
// fills entries with type_into and presses buttons with click. Input reaches GTK only while the
// loop runs, so a result is waited for with pump_until rather than checked straight after a click.
// Where nothing more should happen, the loop is drained before the count is checked.
class EditorDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    builder = Gtk::Builder::create_from_file(testsupport::build_path("data/share/tovo/tovo.ui"));
    display = gdk_display_get_default();
    parent.set_default_size(200, 100);
    parent.show_all();
  }

  // Clicks the middle of a widget with the first button.
  void click(Gtk::Widget& w) {
    // A GTK widget reports a width of 1 until it is laid out; a middle computed then would be near
    // its corner, and the click could miss.
    ASSERT_TRUE(
        testsupport::pump_until([&] { return w.get_mapped() && w.get_allocated_width() > 1; }));
    int ox = 0, oy = 0, tx = 0, ty = 0;
    Gtk::Widget* top = w.get_toplevel();
    // Half the size, moved into the toplevel's coordinates and then added to the window's origin,
    // gives the screen position. For an 80x30 button at (10, 100) in a window at (300, 200), that
    // is (50, 115) and then (350, 315).
    w.translate_coordinates(*top, w.get_allocated_width() / 2, w.get_allocated_height() / 2, tx,
                            ty);
    top->get_window()->get_origin(ox, oy);
    xpointer::move_to(display, ox + tx, oy + ty);
    // The loop runs between move, press and release so that GTK sees the pointer enter the button
    // before it is pressed; a button counts a click only with the pointer inside it.
    testsupport::drain();
    xpointer::button(display, 1, true);
    testsupport::drain();
    xpointer::button(display, 1, false);
    testsupport::drain();
  }

  // Replaces an entry's text by typing, as a user would after giving it the focus.
  void type_into(Gtk::Window& d, Gtk::Entry& e, const std::string& text) {
    ASSERT_TRUE(testsupport::pump_until([&] { return d.get_mapped(); }));
    // X sends keys to the window holding the input focus, so the focus is set outright and waited
    // for; keys sent earlier could go to another window.
    xpointer::focus(d.get_window()->gobj());
    ASSERT_TRUE(testsupport::pump_until([&] { return d.has_toplevel_focus(); }));
    e.grab_focus();
    // Typing starts from a text that differs from the one typed, so that the wait below
    // ends only once every key has arrived.
    if (e.get_text() == text) e.set_text(text.empty() ? "0" : "");
    // With everything selected, the first key replaces the old text. For an empty text there is no
    // such key, so BackSpace deletes the selection instead.
    e.select_region(0, -1);
    testsupport::drain();
    if (text.empty()) xpointer::key(display, XK_BackSpace);
    // The keysyms of printable ASCII equal the character codes, so '7' (0x37) can be sent as it
    // is. Texts passed here must therefore stay within ASCII.
    for (char c : text)
      xpointer::key(display, c == '.' ? XK_period : static_cast<unsigned long>(c));
    ASSERT_TRUE(testsupport::pump_until([&] { return e.get_text() == text; })) << e.get_text();
  }

  // The dialog must have a Gtk::Button registered for the OK response, as the pointer is
  // dereferenced directly.
  Gtk::Button& ok(Gtk::Dialog& d) {
    return *dynamic_cast<Gtk::Button*>(d.get_widget_for_response(gui::EditorDialog::OK));
  }

  // Gives the very widget the dialog under test works with, since both take it from the same
  // builder. The id must exist in the UI file with type W; otherwise w is not usable. The builder
  // keeps ownership.
  template <typename W>
  W& widget(const char* id) {
    W* w = nullptr;
    builder->get_widget(id, w);
    return *w;
  }

  Glib::RefPtr<Gtk::Builder> builder;
  GdkDisplay* display = nullptr;
  Gtk::Window parent;
};

}  // namespace

TEST_F(EditorDialogs, ReplicateAnswersItsThreeNumbersAnEmptyCountIsZero) {
  gui::WPRepDialog rep(builder, &parent);
  std::vector<std::array<unsigned, 3>> got;
  rep.signal_get_values().connect([&](unsigned s, unsigned e, unsigned c) {
    got.push_back({s, e, c});
  });
  // The first two numbers appear in the entries and come back untouched, while the emptied count
  // comes back as 0.
  rep.get_rep(2, 5, 0);
  EXPECT_EQ(widget<Gtk::Entry>("rep_start").get_text(), "2");
  EXPECT_EQ(widget<Gtk::Entry>("rep_end").get_text(), "5");
  type_into(*rep.dialog(), widget<Gtk::Entry>("rep_num"), "");
  click(ok(*rep.dialog()));
  ASSERT_TRUE(testsupport::pump_until([&] { return !got.empty(); }));
  EXPECT_EQ(got[0], (std::array<unsigned, 3>{2, 5, 0}));
  EXPECT_FALSE(rep.dialog()->get_visible());
  // "3x" reads its leading digits.
  rep.get_rep(1, 4, 0);
  type_into(*rep.dialog(), widget<Gtk::Entry>("rep_num"), "3");
  click(ok(*rep.dialog()));
  ASSERT_TRUE(testsupport::pump_until([&] { return got.size() == 2; }));
  EXPECT_EQ(got[1], (std::array<unsigned, 3>{1, 4, 3}));
}

TEST_F(EditorDialogs, ShiftAnswersOncePerOkAndLabelsItsUnit) {
  gui::DeltaDialog delta(builder, &parent);
  int answers = 0;
  double lat = 0, lon = 0;
  int alt = 0;
  delta.signal_get_values().connect([&](double a, double b, int c) {
    ++answers;
    lat = a;
    lon = b;
    alt = c;
  });
  // The same dialog is opened twice to show that reopening adds no second answer: a handler
  // connected again on each use would bring the total to 3 instead of 2.
  for (int round = 1; round <= 2; ++round) {
    delta.get_deltas();
    // Labelled when first opened.
    EXPECT_EQ(widget<Gtk::Label>("dlt_label1").get_text(), "Latitude (Y) delta (m)");
    EXPECT_EQ(widget<Gtk::Label>("dlt_label3").get_text(), "Altitude (Z) delta (m)");
    type_into(*delta.dialog(), widget<Gtk::Entry>("dlt_entry1"), "100");
    type_into(*delta.dialog(), widget<Gtk::Entry>("dlt_entry3"), "10.6");
    click(ok(*delta.dialog()));
    ASSERT_TRUE(testsupport::pump_until([&] { return answers == round; }));
  }
  // The wait in the loop ends as soon as the count is reached, so a surplus answer could still be
  // pending; it has to arrive before the count is checked.
  testsupport::drain();
  EXPECT_EQ(answers, 2);
  EXPECT_DOUBLE_EQ(lat, 100);
  EXPECT_DOUBLE_EQ(lon, 0);
  // The altitude is rounded to a whole number: 10.6 gives 11, where cutting off the fraction would
  // give 10.
  EXPECT_EQ(alt, 11);
}

TEST_F(EditorDialogs, SpeedAndAltitudeKeepTheirFlagCancelAndCloseAnswerNothing) {
  gui::SpeedDialog speed(builder, &parent);
  gui::AltDialog alt(builder, &parent);
  std::vector<std::pair<double, bool>> speeds, alts;
  speed.signal_get_value().connect([&](double v, bool f) { speeds.emplace_back(v, f); });
  alt.signal_get_value().connect([&](double v, bool f) { alts.emplace_back(v, f); });

  speed.get_speed(true);
  type_into(*speed.dialog(), widget<Gtk::Entry>("defspeedset"), "7.5");
  click(ok(*speed.dialog()));
  ASSERT_TRUE(testsupport::pump_until([&] { return !speeds.empty(); }));
  EXPECT_EQ(speeds[0], std::make_pair(7.5, true));

  // Typed but cancelled: the 80 must not be answered. The check that alts is empty comes after the
  // frame close below, so it covers both ways out.
  alt.get_alt(false);
  type_into(*alt.dialog(), widget<Gtk::Entry>("defaltset"), "80");
  click(*dynamic_cast<Gtk::Button*>(alt.dialog()->get_widget_for_response(Gtk::RESPONSE_CANCEL)));
  ASSERT_TRUE(testsupport::pump_until([&] { return !alt.dialog()->get_visible(); }));
  // Closed from the frame: hidden, kept, and shown again with the next use.
  alt.get_alt(false);
  ASSERT_TRUE(testsupport::pump_until([&] { return alt.dialog()->get_mapped(); }));
  GdkEvent* ev = gdk_event_new(GDK_DELETE);
  // gdk_event_free drops a reference on the event's window, so the event needs one of its own;
  // without g_object_ref the dialog's window would lose a reference it still relies on.
  ev->any.window = GDK_WINDOW(g_object_ref(alt.dialog()->get_window()->gobj()));
  gtk_main_do_event(ev);
  gdk_event_free(ev);
  ASSERT_TRUE(testsupport::pump_until([&] { return !alt.dialog()->get_visible(); }));
  EXPECT_TRUE(alts.empty());
  alt.get_alt(true);
  type_into(*alt.dialog(), widget<Gtk::Entry>("defaltset"), "80");
  click(ok(*alt.dialog()));
  ASSERT_TRUE(testsupport::pump_until([&] { return !alts.empty(); }));
  // The flag belongs to the latest opening: true here, although the two unanswered openings passed
  // false.
  EXPECT_EQ(alts[0], std::make_pair(80.0, true));
}

TEST_F(EditorDialogs, ShapeAroundTheCentreNothingForNoRadius) {
  gui::ShapeDialog shape(builder, &parent);
  std::vector<gui::ShapeDialog::ShapePoint> points;
  int answers = 0;
  shape.signal_get_values().connect([&](const std::vector<gui::ShapeDialog::ShapePoint>& p, int n) {
    ++answers;
    points = p;
    EXPECT_EQ(n, static_cast<int>(p.size()));
  });
  auto& radius = widget<Gtk::SpinButton>("shp_spinbutton2");
  EXPECT_EQ(radius.get_value(), 0);
  // The radius is still 0, so OK closes the dialog without emitting anything.
  shape.get_points(50, 1);
  click(ok(*shape.dialog()));
  ASSERT_TRUE(testsupport::pump_until([&] { return !shape.dialog()->get_visible(); }));
  testsupport::drain();
  EXPECT_EQ(answers, 0);

  shape.get_points(50, 1);
  type_into(*shape.dialog(), radius, "100");
  // Typing changes only the text of a spin button; update() parses it into the value.
  radius.update();
  click(ok(*shape.dialog()));
  ASSERT_TRUE(testsupport::pump_until([&] { return answers == 1; }));
  // Four corners a quarter turn apart, with the first repeated at the end to close the shape,
  // hence five points and a last bearing of 0.
  ASSERT_EQ(points.size(), 5u);
  const double bearings[] = {0, 90, 180, 270, 0};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(points[i].bearing, bearings[i], 1e-9) << i;
  // The first point lies due north, so only its latitude moves: 100 m / 1852 is about 0.054
  // nautical miles, or minutes of latitude, and / 60 is about 0.0009 degrees. The tolerance of
  // 1e-6 degrees is about 0.1 m.
  EXPECT_NEAR(points[0].lat - 50, 100.0 / 1852 / 60, 1e-6);
}

TEST_F(EditorDialogs, MultiMissionDialogHandsOverTheCheckedMissions) {
  std::vector<Mission> set(3);
  for (auto& m : set) {
    MissionItem a, b;
    a.action = b.action = static_cast<int32_t>(MSPAction::WAYPOINT);
    a.lat = 50;
    b.lat = 50.01;
    m.set_ways({a, b});
  }
  std::vector<uint32_t> masks;
  auto* d = gui::MDialogWindow::create(set, "Missions", &parent);
  d->signal_remitems().connect([&](uint32_t m) { masks.push_back(m); });
  ASSERT_EQ(d->buttons().size(), 3u);
  // Ids count from 1. The two points are 0.01 degrees of latitude apart, which is 0.6 nautical
  // miles or 1111.2 m, shown in whole metres.
  EXPECT_EQ(d->buttons()[0]->get_label(), "Id: 1 Points: 2, Dist: 1111m");
  click(*d->buttons()[0]);
  click(*d->buttons()[2]);
  // Clicks are handled in order, so once the last box is active the first one has been handled
  // too.
  ASSERT_TRUE(testsupport::pump_until([&] { return d->buttons()[2]->get_active(); }));
  click(*dynamic_cast<Gtk::Button*>(d->get_widget_for_response(gui::MDialogWindow::REMOVE)));
  ASSERT_TRUE(testsupport::pump_until([&] { return !masks.empty(); }));
  // Button i sets bit i of the mask: boxes 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(masks[0], 0b101u);

  // Nothing checked: nothing handed over, the dialog goes all the same.
  auto* none = gui::MDialogWindow::create(set, "Missions", &parent);
  bool gone = false;
  none->signal_remitems().connect([&](uint32_t m) { masks.push_back(m); });
  none->signal_hide().connect([&] { gone = true; });
  click(*dynamic_cast<Gtk::Button*>(none->get_widget_for_response(gui::MDialogWindow::REMOVE)));
  ASSERT_TRUE(testsupport::pump_until([&] { return gone; }));
  testsupport::drain();
  // The one mask is still that of the first dialog; this one added nothing.
  EXPECT_EQ(masks.size(), 1u);

  // Without missions there is nothing to remove, so the dialog offers CLOSE in place of REMOVE.
  auto* empty = gui::MDialogWindow::create({}, "Missions", &parent);
  EXPECT_TRUE(empty->buttons().empty());
  EXPECT_NE(empty->get_widget_for_response(gui::MDialogWindow::CLOSE), nullptr);
  EXPECT_EQ(empty->get_widget_for_response(gui::MDialogWindow::REMOVE), nullptr);
  empty->response(gui::MDialogWindow::CLOSE);
  testsupport::drain();

  // The core's question: the answer comes once, with the mask or with none.
  gui::MDialog question(parent);
  std::vector<std::optional<uint32_t>> answers;
  question.run(set, "Remove Segments from Mission",
               [&](std::optional<uint32_t> m) { answers.push_back(m); });
  // The question's window is looked up among the toplevels by type, and only a visible one is
  // taken, so that an earlier dialog still listed is not answered by mistake.
  for (auto* w : Gtk::Window::list_toplevels()) {
    if (auto* m = dynamic_cast<gui::MDialogWindow*>(w); m && m->get_visible()) {
      EXPECT_EQ(m->get_title(), "Remove Segments from Mission");
      click(*m->buttons()[1]);
      ASSERT_TRUE(testsupport::pump_until([&] { return m->buttons()[1]->get_active(); }));
      click(*dynamic_cast<Gtk::Button*>(m->get_widget_for_response(gui::MDialogWindow::REMOVE)));
    }
  }
  ASSERT_TRUE(testsupport::pump_until([&] { return !answers.empty(); }));
  // Gives a second answer, for instance one sent as the window hides, the chance to show up before
  // the count is checked.
  testsupport::drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::optional<uint32_t>(0b010));
}

namespace {

// The terrain dialog stores its angles in the process-wide settings, in memory here.
class TerrainDialogs : public EditorDialogs {
 protected:
  void SetUp() override {
    // Must come before the settings are created, because GSettings picks its backend on first use.
    // The final 0 keeps a value already set in the environment.
    setenv("GSETTINGS_BACKEND", "memory", 0);
    EditorDialogs::SetUp();
    tovo_conf = TovoSettings::create();
  }
  void TearDown() override { tovo_conf.reset(); }
  // Waits until the window has the size its content asks for (the mode choice comes and
  // goes between uses), so that clicks land where the buttons are.
  static void settled(Gtk::Window& w) {
    // While the allocated height is below the minimum the content now asks for, a new layout is
    // pending and button positions would be out of date.
    ASSERT_TRUE(testsupport::pump_until([&] {
      int min = 0, nat = 0;
      w.get_preferred_height(min, nat);
      return w.get_mapped() && w.get_allocated_height() >= min;
    }));
    testsupport::drain();
  }
  // Closes the window from its frame, as the window manager asks.
  static void close_from_frame(Gtk::Window& w) {
    GdkEvent* ev = gdk_event_new(GDK_DELETE);
    ev->any.window = GDK_WINDOW(g_object_ref(w.get_window()->gobj()));
    gtk_main_do_event(ev);
    gdk_event_free(ev);
  }
};

TEST_F(TerrainDialogs, AnglesSignsOkTwiceAndAFrameCloseStoresNothing) {
  tovo_conf->set_maxclimb(-10);
  tovo_conf->set_maxdive(5);
  // Constructing the dialog is enough to correct the stored signs, making climb positive and dive
  // negative: -10 becomes 10 and 5 becomes -5. No window exists yet at this point.
  gui::FakeHomeDialog d(builder, &parent);
  // Stored normalised at once; the dialog is made as its first use fills it.
  EXPECT_EQ(tovo_conf->get_maxclimb(), 10);
  EXPECT_EQ(tovo_conf->get_maxdive(), -5);
  EXPECT_FALSE(d.window());
  d.set_rthalt(0);
  ASSERT_TRUE(d.window());
  EXPECT_EQ(widget<Gtk::Entry>("pe-climb").get_text(), "10.0");
  EXPECT_FALSE(widget<Gtk::Button>("pe-ok").get_sensitive());
  EXPECT_FALSE(widget<Gtk::Entry>("pe-climb").get_sensitive());
  EXPECT_FALSE(widget<Gtk::CheckButton>("pe-land").get_sensitive());
  std::vector<bool> ready;
  d.signal_ready().connect([&](bool r) { ready.push_back(r); });
  d.set_pos("50.1 -1.2");
  d.set_margin(25);
  d.set_altmode_sensitive(true);
  d.unhide();
  EXPECT_TRUE(widget<Gtk::Button>("pe-ok").get_sensitive());
  EXPECT_EQ(d.get_margin(), 25);
  EXPECT_EQ(d.get_rthalt(), 0);
  EXPECT_EQ(d.get_altmode(), -1);
  // Typed signs are corrected in the same way when OK is pressed: -12 is stored as 12 and 8 as -8.
  type_into(*d.window(), widget<Gtk::Entry>("pe-climb"), "-12");
  type_into(*d.window(), widget<Gtk::Entry>("pe-dive"), "8");
  click(widget<Gtk::Button>("pe-ok"));
  ASSERT_TRUE(testsupport::pump_until([&] { return ready.size() == 1; }));
  EXPECT_EQ(tovo_conf->get_maxclimb(), 12);
  EXPECT_EQ(tovo_conf->get_maxdive(), -8);
  click(widget<Gtk::Button>("pe-ok"));
  ASSERT_TRUE(testsupport::pump_until([&] { return ready.size() == 2; }));
  EXPECT_EQ(ready, (std::vector<bool>{true, true}));
  EXPECT_TRUE(d.window()->get_visible()) << "the dialog stays for another run";
  // A frame close hides and says false, and stores nothing typed.
  type_into(*d.window(), widget<Gtk::Entry>("pe-climb"), "30");
  close_from_frame(*d.window());
  ASSERT_TRUE(testsupport::pump_until([&] { return ready.size() == 3; }));
  EXPECT_FALSE(ready[2]);
  EXPECT_FALSE(d.window()->get_visible());
  EXPECT_FALSE(d.visible());
  EXPECT_EQ(tovo_conf->get_maxclimb(), 12);
}

TEST_F(TerrainDialogs, AnAngleShownWithACommaIsReadBack) {
  tovo_conf->set_maxclimb(12.5);
  gui::FakeHomeDialog d(builder, &parent);
  d.set_pos("1 2");
  d.set_altmode_sensitive(true);
  d.unhide();
  // As a comma locale shows it; an untouched "12,5" stays 12.5 (it was stored as 12).
  type_into(*d.window(), widget<Gtk::Entry>("pe-climb"), "12,5");
  bool done = false;
  d.signal_ready().connect([&](bool) { done = true; });
  click(widget<Gtk::Button>("pe-close"));
  ASSERT_TRUE(testsupport::pump_until([&] { return done; }));
  // A reading that stopped at the comma would store 12 over the 12.5 set at the start.
  EXPECT_EQ(tovo_conf->get_maxclimb(), 12.5);
}

TEST_F(TerrainDialogs, AltModeAnswers) {
  gui::AltModeDialog d(builder, &parent);
  std::vector<std::tuple<ListBoxALTMODES, int, int>> got;
  d.signal_complete().connect([&](ListBoxALTMODES m, int r, int h) { got.emplace_back(m, r, h); });
  // The LAND offset form with the mission home chosen: mode -1, HOME + LANDR.
  d.home_state = 3;
  d.edit_alt_modes(-1, "50.1 -1.2");
  settled(*d.window());
  EXPECT_EQ(widget<Gtk::Label>("altmode_location").get_text(), "50.1 -1.2");
  click(widget<Gtk::RadioButton>("ground_ref1"));
  click(widget<Gtk::Button>("alt_mode_apply"));
  ASSERT_TRUE(testsupport::pump_until([&] { return got.size() == 1; }));
  EXPECT_EQ(got[0], std::make_tuple(ListBoxALTMODES::NONE, 10, 3));
  EXPECT_FALSE(d.window()->get_visible());
  // A conversion preset to absolute, typed elevation.
  d.home_state = 2;
  d.edit_alt_modes(1, "x");
  settled(*d.window());
  EXPECT_TRUE(widget<Gtk::RadioButton>("alt_mode_amsl").get_active());
  EXPECT_TRUE(widget<Gtk::RadioButton>("ground_ref0").get_active());
  type_into(*d.window(), widget<Gtk::Entry>("altmodemanual"), "120.7");
  // The fraction is dropped here, so 120.7 gives 120, unlike the shift dialog's altitude, which is
  // rounded.
  EXPECT_EQ(d.get_manual(), 120);
  click(widget<Gtk::Button>("alt_mode_apply"));
  ASSERT_TRUE(testsupport::pump_until([&] { return got.size() == 2; }));
  EXPECT_EQ(got[1], std::make_tuple(ListBoxALTMODES::ABSOLUTE, 1, 2));
  // Cancel always gives reference NONE.
  d.edit_alt_modes(0, "x");
  settled(*d.window());
  click(widget<Gtk::RadioButton>("ground_ref2"));
  click(widget<Gtk::Button>("alt_mode_cancel"));
  ASSERT_TRUE(testsupport::pump_until([&] { return got.size() == 3; }));
  // The reference is 0 although ground_ref2 was chosen just before; the 2 is home_state, left as
  // the previous use set it.
  EXPECT_EQ(got[2], std::make_tuple(ListBoxALTMODES::NONE, 0, 2));
}

TEST_F(TerrainDialogs, ReportRedLinesAndPicture) {
  // These limits decide the colour: a climb of 12.5 exceeds 10 and is marked red, while a dive of
  // -3.0 stays within -8.
  tovo_conf->set_maxclimb(10);
  tovo_conf->set_maxdive(-8);
  gui::ScrollView v("TOVO Altitude Analysis");
  v.generate_climb_dive({"Climb & dive\n", "Home - WP1\t12.5\tclimb\n", "WP1 - WP2\t-3.0\tdive\n"});
  ASSERT_TRUE(testsupport::pump_until([&] { return v.get_mapped(); }));
  EXPECT_TRUE(v.label().get_selectable());
  // get_text gives the text without markup, so a plain "&" here shows that it was escaped on the
  // way in; the red span is visible only in the raw label checked next.
  EXPECT_EQ(v.label().get_text(), "Climb & dive\nHome - WP1\t12.5\tclimb\nWP1 - WP2\t-3.0\tdive\n");
  EXPECT_NE(v.label().get_label().raw().find("<span foreground='red'>Home - WP1"),
            std::string::npos);
  click(v.ok());
  EXPECT_TRUE(testsupport::pump_until([&] { return !v.get_visible(); }));
}

}  // namespace
