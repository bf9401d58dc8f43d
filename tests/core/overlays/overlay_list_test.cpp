// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay list over a recording map: one overlay per file, removal by position, the
// display reset, and the files a command line names.
#include <gtest/gtest.h>

#include "core/neighbours/neighbours.hpp"
#include "core/overlays/overlay_list.hpp"
#include "neighbour_log.hpp"
#include "recording_window.hpp"

namespace {

// Member order matters: map and window are built with log, and list with neighbours, so each must
// come after what it uses. Destruction runs the other way, and list goes first.
class OverlayListTest : public ::testing::Test {
 protected:
  OverlayListTest() {
    // The constructor body runs after list has been built, so the fakes are put into a Neighbours
    // value that list already refers to.
    neighbours.set_map_view(&map);
    neighbours.set_main_window(&window);
  }
  // What "kml-remove" was set to, in order.
  std::vector<bool> changes() const {
    std::vector<bool> states;
    for (const auto& e : log.entries()) {
      if (e.find("set_menu_state") == std::string::npos) continue;
      // A change to any other menu entry fails the test here, inside the helper, so no test has to
      // check for it.
      EXPECT_NE(e.find("kml-remove"), std::string::npos) << e;
      states.push_back(e.find("true") != std::string::npos);
    }
    return states;
  }
  NeighbourLog log;
  RecordingMapView map{log};
  RecordingMainWindow window{log};
  Neighbours neighbours;
  OverlayList list{neighbours};
};

TEST_F(OverlayListTest, TheSameFileLoadsOnce) {
  EXPECT_TRUE(list.try_load("/data/field.kml"));
  EXPECT_TRUE(list.try_load("/data/field.kml"));
  // The second call reports success without making another overlay, and the menu entry is not set
  // again either.
  EXPECT_EQ(log.count("MapView.new_kml_overlay"), 1u);
  EXPECT_EQ(list.files(), std::vector<std::string>{"/data/field.kml"});
  EXPECT_TRUE(list.is_loaded("/data/field.kml"));
  EXPECT_FALSE(list.is_loaded("/data/field"));
  EXPECT_EQ(changes(), std::vector<bool>{true});
}

TEST_F(OverlayListTest, AFailedLoadLeavesTheListAsItWas) {
  ASSERT_TRUE(list.try_load("a.kml"));
  // The fake map now makes overlays whose load fails. Such an overlay must not enter the list or
  // touch the menu.
  map.kml_load_ok = false;
  EXPECT_FALSE(list.try_load("broken.kml"));
  EXPECT_EQ(list.files(), std::vector<std::string>{"a.kml"});
  EXPECT_EQ(changes(), std::vector<bool>{true});
}

TEST_F(OverlayListTest, RemovingTheFirstOfTwoKeepsTheSecond) {
  ASSERT_TRUE(list.try_load("first.kml"));
  ASSERT_TRUE(list.try_load("second.kml"));
  log.clear();
  list.remove({"first.kml"});
  EXPECT_EQ(log.count("KmlOverlay.remove_overlay"), 1u);
  EXPECT_EQ(list.files(), std::vector<std::string>{"second.kml"});
  // Names that are not in the list are ignored. The menu state is still set once per remove call,
  // according to whether overlays are left, which gives true, true, false for the three calls.
  list.remove({"first.kml", "third.kml"});
  EXPECT_EQ(list.files(), std::vector<std::string>{"second.kml"});
  list.remove({"second.kml"});
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(changes(), (std::vector<bool>{true, true, false}));
  // A file removed can be loaded again.
  EXPECT_TRUE(list.try_load("first.kml"));
  EXPECT_EQ(list.files(), std::vector<std::string>{"first.kml"});
}

TEST_F(OverlayListTest, TheDisplayResetTakesEveryOverlayOff) {
  ASSERT_TRUE(list.try_load("first.kml"));
  ASSERT_TRUE(list.try_load("second.kml"));
  log.clear();
  list.remove_all();
  EXPECT_EQ(log.count("KmlOverlay.remove_overlay"), 2u);
  EXPECT_TRUE(list.empty());
  // Two overlays go, but the menu entry is set just once, after both.
  EXPECT_EQ(changes(), std::vector<bool>{false});
}

// What no handler before it takes.
class Rest : public cli::PendingFileHandler {
 public:
  std::vector<std::string> seen;
  void open_mission_file(const std::string& p) override { seen.push_back("mission " + p); }
  bool load_overlay(const std::string& p) override {
    seen.push_back("overlay " + p);
    return false;
  }
  void flash_overlay_indicator() override { seen.push_back("flash"); }
  void replay_session_log(const std::string& p) override { seen.push_back("log " + p); }
  void replay_blackbox(const std::string& p) override { seen.push_back("bbl " + p); }
  void replay_transmitter_log(const std::string& p) override { seen.push_back("otx " + p); }
};

TEST_F(OverlayListTest, CommandLineOverlaysGoToTheList) {
  Rest rest;
  int flashes = 0;
  OverlayFileHandler handler(
      list, [&] { ++flashes; }, rest);
  EXPECT_TRUE(handler.load_overlay("/x/one.kml"));
  // Loading the same file again is a success as well. Neither load flashes by itself: the single
  // flash counted below comes from the explicit call.
  EXPECT_TRUE(handler.load_overlay("/x/one.kml"));
  handler.flash_overlay_indicator();
  handler.open_mission_file("m.mission");
  handler.replay_blackbox("b.TXT");
  EXPECT_EQ(list.files(), std::vector<std::string>{"/x/one.kml"});
  EXPECT_EQ(flashes, 1);
  // No "overlay" or "flash" entry may appear, since the handler deals with those two itself and
  // forwards the mission and blackbox files unchanged.
  EXPECT_EQ(rest.seen, (std::vector<std::string>{"mission m.mission", "bbl b.TXT"}));
}

}  // namespace
