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

class FakeHomeTest : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    layer = std::make_unique<gui::MissionHomeLayer>(view);
    home = std::make_unique<gui::FakeHome>(layer->hmlayer());
  }
  void TearDown() override {
    home.reset();
    layer.reset();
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
  rows[2].flag = 72;
  std::vector<geo::Position> moves;
  std::vector<int> moved;
  home->signal_fake_move().connect([&](double lat, double lon) {
    moves.push_back({lat, lon});
    moved = alt_modes::update_fby(rows, lat, lon);
  });
  drag(CLUTTER_ACTOR(home->marker()), 80, 60);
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
