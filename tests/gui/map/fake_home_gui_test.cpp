// SPDX-License-Identifier: GPL-3.0-or-later
// The mission home marker on a real map: shown and hidden once whatever the calls, its hover
// label from the elevation cache, and a real drag that emits "fake-move" and moves the
// fly-by-home rows along.
#include "gui/map/fake_home.hpp"

#include "core/editor/alt_modes.hpp"
#include "core/editor/ev_cache.hpp"
#include "gui/map/mission_home_layer.hpp"
#include "map_fixture.hpp"

namespace {

// Drives the mission home marker with real pointer input, then the terrain analysis that uses the
// same marker. The first fixture puts a marker on a home layer over the map; the second extends it
// with the dialogs, a recording list box and a temporary folder at the front of PATH. A shell
// script written there plays the plotting tool, so each run starts a child process whose output
// and exit status the test chooses. Results arrive through the main loop, which is why the tests
// pump it until a condition holds before they check anything that follows.
class FakeHomeTest : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    layer = std::make_unique<gui::MissionHomeLayer>(view);
    home = std::make_unique<gui::FakeHome>(layer->hmlayer());
  }
  void TearDown() override {
    // The marker was built on the layer's marker layer, so it goes first.
    home.reset();
    layer.reset();
    // The cache is static and outlives the fixture; without this the elevation of 123 set by one
    // test would still be there for the next.
    EvCache::clear();
    MapFixture::TearDown();
  }
  geo::Position centre() const {
    return {champlain_view_get_center_latitude(view), champlain_view_get_center_longitude(view)};
  }
  std::unique_ptr<gui::MissionHomeLayer> layer;
  std::unique_ptr<gui::FakeHome> home;
};

TEST_F(FakeHomeTest, ShowAndHideAreIdempotent) {
  EXPECT_FALSE(home->is_visible());
  EXPECT_EQ(markers(layer->hmlayer()), 0u);
  home->show_fake_home(true);
  home->show_fake_home(true);
  EXPECT_TRUE(home->is_visible());
  EXPECT_EQ(markers(layer->hmlayer()), 1u);
  auto* m = CHAMPLAIN_MARKER(home->marker());
  EXPECT_TRUE(champlain_marker_get_draggable(m));
  EXPECT_TRUE(champlain_marker_get_selectable(m));
  home->show_fake_home(false);
  home->show_fake_home(false);
  EXPECT_FALSE(home->is_visible());
  EXPECT_EQ(markers(layer->hmlayer()), 0u);
  // A reset forgets the position only while hidden.
  home->set_fake_home(1.0, 2.0);
  home->show_fake_home(true);
  home->reset_fake_home();
  EXPECT_TRUE(home->get_has_loc());
  home->show_fake_home(false);
  home->reset_fake_home();
  EXPECT_FALSE(home->get_has_loc());
  EXPECT_EQ(home->get_xlat(), 0.0);
}

TEST_F(FakeHomeTest, HoverLabelShowsTheHomeElevation) {
  const auto c = centre();
  home->set_fake_home(c.lat, c.lon);
  EvCache::set_elev(EvCache::HOME, 123);
  home->show_fake_home(true);
  int x = 0, y = 0;
  ASSERT_TRUE(actor_on_screen(CLUTTER_ACTOR(home->marker()), x, y));
  // Starting well off the marker makes the second move cross its edge, so an enter event comes
  // even if the pointer already rested there.
  xpointer::move_to(display, x - 200, y - 150);
  testsupport::pump_for(50);
  xpointer::move_to(display, x, y);
  ASSERT_TRUE(testsupport::pump_until([&] { return home->hover_label() != nullptr; }));
  EXPECT_STREQ(champlain_label_get_text(CHAMPLAIN_LABEL(home->hover_label())), "123m");
  xpointer::move_to(display, x - 200, y - 150);
  EXPECT_TRUE(testsupport::pump_until([&] { return home->hover_label() == nullptr; }));
}

TEST_F(FakeHomeTest, DragEmitsFakeMoveAndFlyByHomeRowsFollow) {
  const auto c = centre();
  // Placed on the map without set_fake_home: a drag alone gives it no location.
  champlain_location_set_location(CHAMPLAIN_LOCATION(home->marker()), c.lat, c.lon);
  home->show_fake_home(true);
  std::vector<WpRow> rows(3);
  for (auto& r : rows) r.action = MSPAction::WAYPOINT;
  // Only the row at index 2 gets this flag, so it alone follows the home; the result names it by
  // its one-based number, 3, and row 0 keeps latitude 0.0.
  rows[2].flag = 72;
  std::vector<geo::Position> moves;
  std::vector<int> moved;
  home->signal_fake_move().connect([&](double lat, double lon) {
    moves.push_back({lat, lon});
    // Each move overwrites the list, so the check after the drag sees the result of the last move
    // only.
    moved = alt_modes::update_fby(rows, lat, lon);
  });
  drag(CLUTTER_ACTOR(home->marker()), 80, 60);
  // More than one emission shows that the signal comes during the drag and not just once at its
  // end.
  ASSERT_GT(moves.size(), 1u);
  EXPECT_LT(moves.back().lat, c.lat);  // dragged down the screen: south
  EXPECT_GT(moves.back().lon, c.lon);  // and right: east
  EXPECT_FALSE(home->get_has_loc());
  EXPECT_DOUBLE_EQ(home->get_xlat(), moves.back().lat);
  EXPECT_EQ(moved, std::vector<int>{3});
  EXPECT_DOUBLE_EQ(rows[2].lat, moves.back().lat);
  EXPECT_DOUBLE_EQ(rows[2].lon, moves.back().lon);
  EXPECT_EQ(rows[0].lat, 0.0);
}

}  // namespace

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "gui/mission_editor/terrain_analysis.hpp"
#include "recording_mission_editing.hpp"
#include "test_support.hpp"

namespace {

class TerrainAnalysisTest : public FakeHomeTest {
 protected:
  void SetUp() override {
    FakeHomeTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/terrain-gui-XXXXXX";
    bin = mkdtemp(tmpl);
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    old_path = getenv("PATH");
    // The folder goes first so that its script is found before an installed tool of the same name;
    // the old entries stay because the script itself needs cp.
    setenv("PATH", (bin + ":" + old_path).c_str(), 1);
    builder = Gtk::Builder::create_from_file(testsupport::build_path("data/share/tovo/tovo.ui"));
    dialog = std::make_unique<gui::FakeHomeDialog>(builder, window);
    alt = std::make_unique<gui::AltModeDialog>(builder, window);
    list = std::make_unique<RecordingListBox>(log);
    analysis = std::make_unique<gui::TerrainAnalysis>(
        *list, *home, *dialog, *alt, view, [this](const std::string& m) { warnings.push_back(m); });
  }
  void TearDown() override {
    // The analysis was given references to the list, the home, the dialogs and the view, so it is
    // destroyed while they all still exist.
    analysis.reset();
    dialog->dismiss();
    setenv("PATH", old_path.c_str(), 1);
    unsetenv("TOVO_HOME");
    std::filesystem::remove_all(bin);
    FakeHomeTest::TearDown();
  }
  // Writes the script anew on each call, so a test can change the tool's behaviour between runs.
  // The --help branch exits with 0 before the body, so the probe for options succeeds even when
  // the body is one that fails.
  void tool(const std::string& body) {
    const std::string p = bin + "/tovo-plot-elevations";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before it is made executable and run.
    std::ofstream(p) << "#!/bin/sh\n"
                     << "if [ \"$1\" = --help ]; then echo '  -force-alt int' >&2; exit 0; fi\n"
                     << body;
    chmod(p.c_str(), 0755);
  }
  Gtk::Button& button(const char* id) {
    Gtk::Button* b = nullptr;
    builder->get_widget(id, b);
    return *b;
  }
  std::string bin, old_path;
  Glib::RefPtr<Gtk::Builder> builder;
  NeighbourLog log;
  std::unique_ptr<RecordingListBox> list;
  std::unique_ptr<gui::FakeHomeDialog> dialog;
  std::unique_ptr<gui::AltModeDialog> alt;
  std::unique_ptr<gui::TerrainAnalysis> analysis;
  std::vector<std::string> warnings;
};

TEST_F(TerrainAnalysisTest, HomeFromTovoHomeRunsReportsAndCloses) {
  const auto c = centre();
  char text[64];
  // Six decimals are kept, so the 1e-9 tolerance below relies on a map centre whose latitude has
  // no more than six. The 0.001 degree offset tells this home apart from the centre itself.
  g_snprintf(text, sizeof text, "%.6f,%.6f", c.lat + 0.001, c.lon);
  setenv("TOVO_HOME", text, 1);
  tool("echo 'no elevations & <none>' >&2\nexit 2\n");
  analysis->terrain_mission(false);
  EXPECT_TRUE(home->is_visible());
  EXPECT_NEAR(home->get_xlat(), c.lat + 0.001, 1e-9);
  // The users are bits of one mask, so only the Terrain bit is tested and others may be set.
  EXPECT_TRUE(home->get_usedby() & static_cast<uint32_t>(FakeHomeUSERS::Terrain));
  EXPECT_FALSE(dialog->get_pos().empty());
  ASSERT_TRUE(testsupport::pump_until([&] { return dialog->window()->get_mapped(); }));
  // The probe offered -force-alt: the altitude mode and the angles become editable.
  Gtk::Widget* mode = nullptr;
  builder->get_widget("pe-altmode", mode);
  EXPECT_TRUE(testsupport::pump_until([&] { return mode->get_sensitive(); }));

  click_widget(button("pe-ok"));
  ASSERT_TRUE(testsupport::pump_until([&] { return !warnings.empty(); }));
  EXPECT_EQ(warnings[0], "Plot Error: no elevations &amp; &lt;none&gt;");
  EXPECT_EQ(analysis->report(), nullptr);

  // A run that writes the revised mission and a climb line over the limit.
  Gtk::Entry* climb = nullptr;
  builder->get_widget("pe-climb", climb);
  climb->set_text("5");
  // The loop strips the prefix from --output= and leaves the last argument, the mission file, in
  // last. Copying one to the other returns the mission unchanged as the revised one. The printed
  // climb of 12.5 exceeds the limit of 5 typed above, which gives the red span in the report.
  tool(
      "for a; do case $a in --output=*) out=${a#--output=};; esac; last=$a; done\n"
      "cp \"$last\" \"$out\"\nprintf 'Home - WP1\\t12.5\\tclimb\\n'\n");
  Gtk::CheckButton* replace = nullptr;
  builder->get_widget("pe-replace", replace);
  replace->set_active(true);
  click_widget(button("pe-ok"));
  ASSERT_TRUE(testsupport::pump_until([&] { return analysis->report() != nullptr; }));
  EXPECT_EQ(log.count("ListBox.import_mission"), 1u) << log.text();
  // The report object exists before its window is on screen, so mapping is awaited separately
  // before the picture is taken.
  ASSERT_TRUE(testsupport::pump_until([&] { return analysis->report()->get_mapped(); }));
  EXPECT_NE(analysis->report()->label().get_label().raw().find("<span foreground='red'>"),
            std::string::npos);
  testsupport::drain();
  save_review(analysis->report()->get_window()->gobj(), "terrain-report.png");

  // The limit typed into the entry has also been stored in the process-wide settings.
  EXPECT_EQ(tovo_conf->get_maxclimb(), 5);
  // The report's OK hides it (it lies over the dialog on a screen without a window manager).
  click_widget(analysis->report()->ok());
  ASSERT_TRUE(testsupport::pump_until([&] { return !analysis->report()->get_visible(); }));
  // Close: the report goes, the Terrain bit is cleared and the home hidden unless needed.
  click_widget(button("pe-close"));
  ASSERT_TRUE(testsupport::pump_until([&] { return !dialog->window()->get_visible(); }));
  EXPECT_EQ(analysis->report(), nullptr);
  EXPECT_FALSE(home->get_usedby() & static_cast<uint32_t>(FakeHomeUSERS::Terrain));
  EXPECT_EQ(log.count("ListBox.unset_fake_home"), 1u);
}

}  // namespace
