// SPDX-License-Identifier: GPL-3.0-or-later
// The mission set over small mission files: opening and appending, the limits' warnings,
// saving (kinds, masks, a failed save), switching missions, removing them, the clean check,
// outside missions (D-Bus texts and files, MQTT) and clearing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/missions/mission_file_handler.hpp"
#include "core_harness.hpp"
#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::TempDir;

namespace {

// Builds n waypoints on a diagonal, each with a height of its own: line_mission(3, 50) has
// latitudes 50, 50.001 and 50.002, longitudes -1, -1.001 and -1.002, and heights 40, 41 and 42.
Mission line_mission(int n, double lat0) {
  std::vector<MissionItem> items;
  for (int i = 0; i < n; ++i) {
    MissionItem it;
    it.no = i + 1;
    it.action = static_cast<int32_t>(MSPAction::WAYPOINT);
    it.lat = lat0 + i * 0.001;
    it.lon = -1.0 - i * 0.001;
    it.alt = 40 + i;
    items.push_back(it);
  }
  Mission m;
  for (auto& it : items) m.check_wp_sanity(it);
  m.update_meta(std::move(items));
  return m;
}

// Makes one mission for each size, 0.1 degrees apart: missions({2, 3}) starts at 50.0 with two
// points and at 50.1 with three. The tests give missions different sizes so that sizes() shows
// which ones are left and in what order.
std::vector<Mission> missions(std::initializer_list<int> sizes) {
  std::vector<Mission> out;
  double lat = 50.0;
  for (int n : sizes) {
    out.push_back(line_mission(n, lat));
    lat += 0.1;
  }
  return out;
}

struct SetRig {
  // The limit is high enough for every set here, so a warning about points appears only where a
  // test lowers it.
  SetRig() : h(CoreHarness::closed()) { h.state().ident.max_wps = 120; }
  MissionSet& set() { return h.core.mission_set(); }
  std::string write(const std::string& name, const std::vector<Mission>& ms) {
    // The name picks the format: .json is written as JSON, anything else as XML.
    const std::string path = dir.file(name);
    EXPECT_TRUE(name.ends_with(".json") ? json_io::to_json_file(path, ms)
                                        : xml_io::to_xml_file(path, ms));
    return path;
  }
  // Looks only at the start of the recorded call, so a caller may give the beginning of the text
  // and leave out the kind and the time that follow it.
  bool notice(std::string_view text) {
    const std::string head = "MainWindow.warning_box(" + std::string(text);
    for (const auto& e : h.calls().entries()) {
      if (e.starts_with(head)) return true;
    }
    return false;
  }
  // The editor hands back what it was given, as the real one does.
  void editor_holds(const Mission& m) { h.fakes.list_box.mission = m; }
  TempDir dir;
  CoreHarness h;
};

std::vector<size_t> sizes(const std::vector<Mission>& ms) {
  std::vector<size_t> out;
  for (const auto& m : ms) out.push_back(m.size());
  return out;
}

TEST(MissionSet, OpenReplacesAndAppendMakesTheFirstAppendedActive) {
  SetRig r;
  const auto two = r.write("two.mission", missions({2, 3}));
  const auto three = r.write("three.json", missions({4, 5, 6}));
  ASSERT_TRUE(r.set().load_file(two, true, false));
  EXPECT_EQ(sizes(r.set().missions()), (std::vector<size_t>{2, 3}));
  EXPECT_TRUE(r.set().is_clean());
  EXPECT_EQ(r.set().current_file(), two);
  EXPECT_TRUE(r.h.calls().contains("MainWindow.set_title(tovo = two.mission)"));
  // One entry for each mission, counted from 1, then "New". Entry i therefore selects mission
  // index i, and the entry after the last mission makes a new one.
  EXPECT_EQ(r.set().act_entries(), (std::vector<std::string>{"1", "2", "New"}));

  // The set takes the active mission from the editor when it saves, switches or checks for
  // changes. The fake has to be given what was loaded, or the set would look edited.
  r.editor_holds(r.set().missions()[0]);
  auto active = r.set().open_mission_file(three, true);
  ASSERT_TRUE(active);
  EXPECT_EQ(sizes(r.set().missions()), (std::vector<size_t>{2, 3, 4, 5, 6}));
  // Two missions were there before, so the first appended one has index 2. Its size, 4, confirms
  // that it is the first mission of the second file.
  EXPECT_EQ(r.set().active_index(), 2u);
  EXPECT_EQ(active->size(), 4u);
  EXPECT_EQ(r.set().act_selected(), 2);
  // Appending changes the set against what its file holds, so it counts as unsaved although no
  // point was edited.
  EXPECT_FALSE(r.set().is_clean());
  EXPECT_EQ(r.h.state().ident.mm_index, 0);  // every set-up resets the pending index
  EXPECT_FALSE(r.notice("Mission set count"));

  // Beyond nine: one warning with the new count, and the missions are still there.
  const auto five = r.write("five.mission", missions({1, 1, 1, 1, 1}));
  ASSERT_TRUE(r.set().open_mission_file(five, true));
  EXPECT_EQ(r.set().missions().size(), 10u);
  // The set held 5 missions and the file adds 5. The warning names the new total, 10, and must
  // come exactly once.
  EXPECT_EQ(r.h.calls().count("MainWindow.warning_box(Mission set count (10) exceeds firmware "
                              "maximum of 9.\nYou will not be able to download the whole set to "
                              "the FC, warning, 30)"),
            1u);
  EXPECT_EQ(r.set().act_entries().size(), 10u);  // no "New" past nine
  EXPECT_EQ(r.set().act_entries().back(), "10");
}

TEST(MissionSet, NothingToOpen) {
  SetRig r;
  // A well-formed file whose only item is a return to home counts as having no mission. The other
  // two paths stand for a file that cannot be parsed and one that does not exist.
  MissionItem rth;
  rth.no = 1;
  rth.action = static_cast<int32_t>(MSPAction::RTH);
  Mission placeholder;
  placeholder.update_meta({rth});
  const auto only_rth = r.write("rth.mission", {placeholder});
  r.dir.file("junk.mission");
  testsupport::write_file(r.dir.file("junk.mission"), "<not a mission");
  for (const auto& path : {only_rth, r.dir.file("junk.mission"), r.dir.file("missing.json")}) {
    EXPECT_FALSE(r.set().open_mission_file(path, false)) << path;
    EXPECT_FALSE(r.set().load_file(path, true, false)) << path;
  }
  // Three paths tried in two ways make six failures but only three warnings: one of the two calls
  // tells the user, the other just returns false.
  EXPECT_EQ(r.h.calls().count("MainWindow.warning_box(Failed to open file, warning, 0)"), 3u);
  EXPECT_TRUE(r.set().missions().empty());
  EXPECT_FALSE(r.set().current_file());

  // More points than the controller takes: a warning, and the file is open.
  r.h.state().ident.max_wps = 5;
  // The points of all missions are added up: 3 + 4 = 7 is over 5, although neither mission is over
  // it alone.
  ASSERT_TRUE(r.set().open_mission_file(r.write("big.mission", missions({3, 4})), false));
  EXPECT_TRUE(
      r.notice("Total number of WP (7) exceeds firmware maximum (5).\nYou will not be "
               "able to download the whole set to the FC, warning, 30"));
}

TEST(MissionSet, SaveKindsAndMasks) {
  SetRig r;
  const auto four = missions({1, 2, 3, 4});
  ASSERT_TRUE(r.set().load_file(r.write("four.mission", four), true, false));
  r.editor_holds(r.set().missions()[0]);

  struct Case {
    const char* name;
    const char* kind;  // the "mission-file-type" key
    const char* written;
    bool json;
  };
  // The setting decides only for a name without an extension, and its extension is then added. A
  // name that has one keeps it and its format: "named.xml" stays XML with the setting on "j".
  const Case cases[] = {
      {"plain", "j", "plain.json", true},
      {"plain2", "m", "plain2.mission", false},
      {"named.xml", "j", "named.xml", false},
      {"named.json", "m", "named.json", true},
      {"named.mission", "j", "named.mission", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.h.settings->set_mission_file_type(std::string(c.kind));
    // A mask of 0 leaves no mission out.
    ASSERT_TRUE(r.set().save_mission_file(r.dir.file(c.name), 0));
    const std::string text = testsupport::read_file(r.dir.file(c.written));
    // The first character tells the formats apart: JSON starts with a brace, XML with an angle
    // bracket.
    EXPECT_EQ(text.front() == '{', c.json) << text.substr(0, 20);
    // The current file is the name actually written, extension included, so that a later plain
    // save goes to the same file.
    EXPECT_EQ(r.set().current_file(), r.dir.file(c.written));
  }
  // Missions 2 and 3 left out of the file; the set keeps all four.
  ASSERT_TRUE(r.set().save_mission_file(r.dir.file("masked.mission"), 0b0110));
  // In the mask, bit i stands for mission i + 1 and a set bit leaves it out. 0b0110 has bits 1 and
  // 2 set, so the missions with 2 and 3 points are missing from the file.
  auto back = xml_io::read_xml_file(r.dir.file("masked.mission"));
  ASSERT_TRUE(back);
  EXPECT_EQ(sizes(*back), (std::vector<size_t>{1, 4}));
  EXPECT_EQ(sizes(r.set().missions()), (std::vector<size_t>{1, 2, 3, 4}));
  EXPECT_TRUE(r.h.calls().contains("MissionPix.get_mission_pix({points=1}, " +
                                   r.dir.file("masked.mission") + ")"))
      << r.h.calls().text();
}

TEST(MissionSet, FailedSaveKeepsTheSetUnsavedAndSaysWhy) {
  SetRig r;
  const auto path = r.write("a.mission", missions({2, 2}));
  ASSERT_TRUE(r.set().load_file(path, true, false));
  // An edit in the editor.
  auto edited = r.set().missions()[0];
  // Both the mission and its items are copies. The set's own mission keeps its old height, and the
  // edit is visible only through the editor.
  auto items = edited.get_ways();
  items[0].alt = 99;
  edited.set_ways(items);
  r.editor_holds(edited);
  // Loading has already set the title. Clearing the record lets the count below speak for the
  // failed save alone.
  r.h.calls().clear();
  std::string why;
  // The folder does not exist, so the file cannot be created. The reason handed back through the
  // last argument is the same text the warning shows.
  EXPECT_FALSE(r.set().save_mission_file(r.dir.file("no/such/dir/b.mission"), 0, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(r.notice("Failed to save " + r.dir.file("no/such/dir/b.mission") + ":\n" + why));
  // A failed save must not adopt the new name, or the next plain save would aim at a file that was
  // never written.
  EXPECT_EQ(r.set().current_file(), path);
  EXPECT_EQ(r.h.calls().count("MainWindow.set_title("), 0u);
  EXPECT_FALSE(r.set().is_clean());
  // So quitting still asks.
  bool quit = false;
  r.set().check_mission_clean([&] { quit = true; }, true);
  EXPECT_FALSE(quit);
  EXPECT_TRUE(r.h.calls().contains("DirtyDialog.run(true)"));
  // No choice means the question was cancelled, so the continuation is dropped rather than run.
  r.h.fakes.dirty_dialog.answer(std::nullopt);
  EXPECT_FALSE(quit);
}

TEST(MissionSet, CleanCheckAnswers) {
  SetRig r;
  const auto path = r.write("a.mission", missions({2}));
  ASSERT_TRUE(r.set().load_file(path, true, false));
  r.editor_holds(r.set().missions()[0]);
  int runs = 0;
  r.set().check_mission_clean([&] { ++runs; }, false);
  EXPECT_EQ(runs, 1);  // clean: no question
  EXPECT_FALSE(r.h.calls().contains("DirtyDialog.run(false)"));

  // Three points in the editor against two in the set: this difference is what makes the check
  // ask.
  r.editor_holds(line_mission(3, 51));
  r.set().check_mission_clean([&] { ++runs; }, false);
  // This answer runs the continuation but does not mark the set as saved, so the next check asks
  // again.
  ASSERT_TRUE(r.h.fakes.dirty_dialog.answer(DirtyDialog::Choice::DONT_SAVE));
  EXPECT_EQ(runs, 2);
  // Save: the current file is written, then the continuation runs.
  r.set().check_mission_clean([&] { ++runs; }, false);
  ASSERT_TRUE(r.h.fakes.dirty_dialog.answer(DirtyDialog::Choice::SAVE));
  EXPECT_EQ(runs, 3);
  // The file began with two points. Finding three shows that the editor's mission was written, not
  // the one loaded.
  EXPECT_EQ(xml_io::read_xml_file(path)->front().size(), 3u);
  EXPECT_TRUE(r.set().is_clean());
}

// "Save" goes on only once the set is saved: a failed or cancelled save, or no way to
// ask for a name, abandons what the question was for, and each side runs at most once.
TEST(MissionSet, SaveGoesOnOnlyAfterASave) {
  SetRig r;
  const auto path = r.write("a.mission", missions({2}));
  ASSERT_TRUE(r.set().load_file(path, true, false));
  int went_on = 0, abandoned = 0;
  // Puts an edited mission in the editor before every question, so that the set is seen as changed
  // and the dialog is always reached.
  auto ask = [&] {
    r.editor_holds(line_mission(3, 51));
    r.set().check_mission_clean([&] { ++went_on; }, true, [&] { ++abandoned; });
  };
  // The current file cannot be written: a folder stands in its place.
  ASSERT_EQ(unlink(path.c_str()), 0);
  // A folder stops the write whatever rights the test runs with, while a read-only file would not
  // stop root.
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  ask();
  ASSERT_TRUE(r.h.fakes.dirty_dialog.answer(DirtyDialog::Choice::SAVE));
  EXPECT_EQ(went_on, 0);
  EXPECT_EQ(abandoned, 1);
  EXPECT_FALSE(r.set().is_clean());
  // Cancel.
  ask();
  ASSERT_TRUE(r.h.fakes.dirty_dialog.answer(std::nullopt));
  EXPECT_EQ(abandoned, 2);

  // No current file: the save chooser answers.
  ASSERT_EQ(r.set().set_mission_text(xml_io::to_xml_string(missions({2}), false)), 2u);
  MissionSet::SaveDone done;
  // The handler only keeps the callback, so the test can answer later, as a user in a chooser
  // would. Each new request replaces the callback kept before.
  sigc::connection c =
      r.set().signal_save_as().connect([&](MissionSet::SaveDone d) { done = std::move(d); });
  ask();
  ASSERT_TRUE(r.h.fakes.dirty_dialog.answer(DirtyDialog::Choice::SAVE));
  ASSERT_TRUE(done);
  done(false);  // cancelled in the chooser
  EXPECT_EQ(went_on, 0);
  EXPECT_EQ(abandoned, 3);
  ask();
  ASSERT_TRUE(r.h.fakes.dirty_dialog.answer(DirtyDialog::Choice::SAVE));
  // Nothing has been written here: the set takes the chooser's word that the save succeeded and
  // runs the continuation.
  done(true);
  EXPECT_EQ(went_on, 1);
  EXPECT_EQ(abandoned, 3);
  // Without a chooser nothing can be saved, so nothing goes on.
  c.disconnect();
  ask();
  // With no handler connected the request would go unanswered and neither side would ever run. The
  // set abandons the action at once instead.
  ASSERT_TRUE(r.h.fakes.dirty_dialog.answer(DirtyDialog::Choice::SAVE));
  EXPECT_EQ(went_on, 1);
  EXPECT_EQ(abandoned, 4);
}

TEST(MissionSet, SwitchingKeepsTheEditsAndNewAppends) {
  SetRig r;
  ASSERT_TRUE(r.set().load_file(r.write("a.mission", missions({2, 3})), true, false));
  // Five points, unlike the 2 and 3 that were loaded, so it shows where the editor's mission ends
  // up after the switch.
  auto edited = line_mission(5, 52);
  r.editor_holds(edited);
  r.set().on_act_mission_changed(1);
  EXPECT_EQ(r.set().active_index(), 1u);
  EXPECT_EQ(r.set().missions()[0].size(), 5u);  // mission 1 kept its edits
  EXPECT_TRUE(r.h.calls().contains("ListBox.import_mission({points=3}, false)"));
  // "New" appends an empty mission and selects it.
  r.editor_holds(r.set().missions()[1]);
  // Switching stores what the editor holds in the mission being left. That is why the editor was
  // given mission 2 first; otherwise the five points would overwrite it. With two missions, entry
  // 2 is "New".
  r.set().on_act_mission_changed(2);
  EXPECT_EQ(r.set().missions().size(), 3u);
  EXPECT_EQ(r.set().active_index(), 2u);
  EXPECT_EQ(r.set().act_entries(), (std::vector<std::string>{"1", "2", "3", "New"}));
  EXPECT_EQ(r.set().act_selected(), 2);
  EXPECT_TRUE(r.set().current_file());  // a new mission forgets no file
}

TEST(MissionSet, RemovingMissionsThroughTheDialog) {
  SetRig r;
  ASSERT_TRUE(r.set().load_file(r.write("a.mission", missions({1, 2, 3, 4})), true, false));
  r.editor_holds(r.set().missions()[0]);
  r.set().remove_missions();
  EXPECT_TRUE(r.h.calls().contains(
      "MDialog.run([{points=1} {points=2} {points=3} {points=4}], Remove Segments from Mission)"))
      << r.h.calls().text();
  // As in saving, a set bit means the mission goes. 0b1001 has bits 0 and 3 set, so missions 1 and
  // 4 are removed and those with 2 and 3 points stay.
  ASSERT_TRUE(r.h.fakes.mdialog.answer(0b1001u));
  EXPECT_EQ(sizes(r.set().missions()), (std::vector<size_t>{2, 3}));
  // The active mission was among those removed, so the first one left takes its place.
  EXPECT_EQ(r.set().active_index(), 0u);
}

TEST(MissionSet, OutsideMissionsAndTheCurrentFile) {
  SetRig r;
  const auto file = r.write("a.mission", missions({2}));
  ASSERT_TRUE(r.set().load_file(file, true, false));
  // A mission handed over by another program is no file: saving asks for a name.
  const std::string text = xml_io::to_xml_string(missions({4, 1}), false);
  // The result counts the points of the first mission, 4 of the 5 in the text. That mission also
  // becomes the active one.
  EXPECT_EQ(r.set().set_mission_text(text), 4u);
  EXPECT_FALSE(r.set().current_file());
  EXPECT_EQ(sizes(r.set().missions()), (std::vector<size_t>{4, 1}));
  EXPECT_EQ(r.set().active_index(), 0u);
  EXPECT_TRUE(r.h.calls().contains("ListBox.import_mission({points=4}, false)"));
  bool asked = false;
  r.set().signal_save_as().connect([&](MissionSet::SaveDone) { asked = true; });
  r.set().menu_save();
  EXPECT_TRUE(asked);
  // The earlier file still has its two points: after a mission from outside, a plain save must not
  // overwrite the file that was open before.
  EXPECT_EQ(xml_io::read_xml_file(file)->front().size(), 2u);
  // JSON text too; text with no mission empties the set.
  EXPECT_EQ(r.set().set_mission_text(json_io::to_json(missions({3}), false)), 3u);
  // An empty set is a valid result here, and 0 is also the answer for a file that cannot be
  // loaded. The return value alone does not tell the two apart.
  EXPECT_EQ(r.set().set_mission_text("{\"missions\": []}"), 0u);
  EXPECT_TRUE(r.set().missions().empty());

  // A loaded file becomes current: "menu-save" writes it, not the one before.
  const auto other = r.write("b.mission", missions({3}));
  EXPECT_EQ(r.set().load_mission(other), 3u);
  EXPECT_EQ(r.set().current_file(), other);
  // Six points match neither file, so the reads below show which of the two was written.
  r.editor_holds(line_mission(6, 49));
  r.set().menu_save();
  EXPECT_EQ(xml_io::read_xml_file(other)->front().size(), 6u);
  EXPECT_EQ(xml_io::read_xml_file(file)->front().size(), 2u);
  EXPECT_EQ(r.set().load_mission(r.dir.file("missing.mission")), 0u);
}

TEST(MissionSet, MqttMissionWithTheHeadingSetting) {
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    SetRig r;
    r.h.settings->set_recip_head(broken);
    // The table is larger than the mission, and only the first four entries count. The rest stay
    // zero and must not turn into points.
    std::vector<MSP_WP> table(255);
    table[0] = {1, 1, 509530000, -14260000, 4500, 0, 0, 0, 0};
    table[1] = {2, 7, 0, 0, 0, 90, 0, 0, 0};
    // A negative value is no heading and must pass unchanged. Turned round like the others, -1
    // would become 179, a real direction.
    table[2] = {3, 7, 0, 0, 0, -1, 0, 0, 0};
    table[3] = {4, 4, 0, 0, 0, 0, 0, 0, 165};
    r.set().mqtt_mission(table, 4);
    ASSERT_EQ(r.set().missions().size(), 1u);
    const auto items = r.set().missions()[0].get_ways();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].param1, broken ? 270 : 90);
    EXPECT_EQ(items[2].param1, -1);
    EXPECT_EQ(items[0].alt, 45);
    // The table holds the units of the wire: 509530000 / 1e7 = 50.953 degrees and 4500 / 100 = 45
    // m.
    EXPECT_DOUBLE_EQ(items[0].lat, 50.953);
    EXPECT_TRUE(r.set().have_rth());
    EXPECT_EQ(r.set().nm_pts(), 4);
    EXPECT_TRUE(r.h.calls().contains("TOVOMarkers.add_list_store()"));
  }
}

// What a command line named: the mission through the set, the rest passed on.
TEST(MissionSet, PendingMissionFileOpensThroughTheSet) {
  // Stands in for the handler behind the one under test and records what reaches it. A mission
  // handed on by mistake would appear in got as a "mission" entry.
  struct Others : cli::PendingFileHandler {
    std::vector<std::string> got;
    void open_mission_file(const std::string& p) override { got.push_back("mission " + p); }
    bool load_overlay(const std::string& p) override {
      got.push_back("kml " + p);
      return true;
    }
    void flash_overlay_indicator() override { got.push_back("flash"); }
    void replay_session_log(const std::string& p) override { got.push_back("log " + p); }
    void replay_blackbox(const std::string& p) override { got.push_back("bbl " + p); }
    void replay_transmitter_log(const std::string& p) override { got.push_back("otx " + p); }
  } others;
  SetRig r;
  MissionFileHandler handler(r.h.core, others);
  const auto path = r.write("cli.mission", missions({3}));
  handler.open_mission_file(path);
  EXPECT_EQ(r.set().missions().size(), 1u);
  EXPECT_EQ(r.set().current_file(), path);
  EXPECT_TRUE(r.h.calls().contains("MainWindow.set_title(tovo = cli.mission)"));
  // The points lie at 50, 50.001 and 50.002, so the map is centred on the middle one, and only
  // once. The text stops after the latitude because more of the call follows.
  EXPECT_EQ(r.h.calls().count("MapView.centre_on(50.001"), 1u) << r.h.calls().text();
  EXPECT_TRUE(handler.load_overlay("a.kml"));
  handler.replay_blackbox("b.TXT");
  EXPECT_EQ(others.got, (std::vector<std::string>{"kml a.kml", "bbl b.TXT"}));
}

TEST(MissionSet, ClearForgetsTheFileAndMarksClean) {
  SetRig r;
  ASSERT_TRUE(r.set().load_file(r.write("a.mission", missions({2, 2})), true, false));
  // Clearing has to give up only the mission's own use of the fake home: 3 becomes 2 rather than
  // 0.
  r.h.fakes.fake_home.usedby = 3;
  r.set().clear_mission();
  EXPECT_FALSE(r.set().current_file());
  EXPECT_TRUE(r.set().is_clean());
  // The count becomes the kNoPoints marker, so code that reads it should compare with the constant
  // and not assume a number.
  EXPECT_EQ(r.set().nm_pts(), MissionSet::kNoPoints);
  EXPECT_TRUE(r.h.calls().contains("FakeHome.set_usedby(2)"));
  EXPECT_TRUE(r.h.calls().contains("ListBox.clear_mission()"));
}

}  // namespace
