// SPDX-License-Identifier: GPL-3.0-or-later
// The craft's trail policy and special markers, and the measured length.
#include "core/overlays/craft_trail.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/overlays/measure_path.hpp"

namespace {

using craft_trail::Marker;
using craft_trail::SpecialMarks;
using craft_trail::TrailPolicy;

// Tallies what a run of fixes leaves on the map. line_nodes only grows, because dropping an old
// dot does not shorten the line, while dots_shown falls with each drop.
struct Flown {
  std::vector<int> dot_fixes;  // the fixes that became dots
  int line_nodes = 0;
  int dots_shown = 0;
  int points_shown = 0;
};

// Takes the policy by reference, so its counts carry on after the run and the caller can read or
// reset them.
Flown fly(TrailPolicy& t, int fixes) {
  Flown r;
  for (int i = 0; i < fixes; ++i) {
    const auto s = t.on_fix();
    if (s.show_point) ++r.points_shown;
    if (s.add_dot) {
      r.dot_fixes.push_back(i);
      ++r.line_nodes;
      ++r.dots_shown;
    }
    // One step can both add and drop. With a limit of 3, the fourth dot is added and the oldest
    // goes in the same step, so the number shown stays at 3.
    if (s.drop_oldest) --r.dots_shown;
  }
  return r;
}

TEST(TrailPolicy, DotsLineAndLimitByCase) {
  struct Case {
    bool trail;
    int stack, mod, fixes;
    std::vector<int> dot_fixes;
    int dots_shown;
  };
  // The columns are trail, stack, mod, fixes and the two expected results. With stack 2, mod 3 and
  // 10 fixes, dots fall at 0, 3, 6 and 9; two of them are dropped again and two stay.
  const Case cases[] = {
      {true, 0, 5, 12, {0, 5, 10}, 3},                       // every fifth fix
      {true, 3, 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3},   // the last three dots stay
      {true, 0, 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},  // no limit
      {true, -1, 0, 4, {0, 1, 2, 3}, 4},                     // below 0: no limit either
      {true, 2, 3, 10, {0, 3, 6, 9}, 2},                     // both at once
      {false, 3, 0, 10, {}, 0},                              // no trail: icon only
  };
  for (const auto& c : cases) {
    TrailPolicy t(c.trail, c.stack, c.mod);
    const Flown r = fly(t, c.fixes);
    EXPECT_EQ(r.dot_fixes, c.dot_fixes) << c.stack << "/" << c.mod;
    EXPECT_EQ(r.line_nodes, int(c.dot_fixes.size())) << "the line keeps every kept fix";
    EXPECT_EQ(r.dots_shown, c.dots_shown) << c.stack << "/" << c.mod;
    // This holds for the row without a trail too: the point does not depend on the trail setting.
    EXPECT_EQ(r.points_shown, 1) << "the red point shows at the first fix";
    EXPECT_EQ(t.fixes(), c.fixes);
  }
}

TEST(TrailPolicy, ResetStartsAgainAtTheFirstFix) {
  TrailPolicy t(true, 3, 5);
  // Seven fixes put dots at 0 and 5. Without the reset the next fix would be number 7, which is no
  // multiple of 5 and gives no dot.
  fly(t, 7);
  t.reset();
  const auto s = t.on_fix();
  EXPECT_TRUE(s.show_point);
  EXPECT_TRUE(s.add_dot) << "the count restarts, so fix 0 is a dot again";
  EXPECT_EQ(t.dots(), 1);
}

TEST(SpecialMarks, ModesReplaceEachOtherAndHomeStays) {
  SpecialMarks m;
  EXPECT_EQ(m.colour(), craft_trail::kNormal);

  // special changes only the object's own record. It returns the marker to place and a bit mask of
  // those to take away, and acting on that is left to the caller.
  auto c = m.special(CraftSpecial::WP);
  EXPECT_EQ(c.place, Marker::WP);
  EXPECT_EQ(c.remove, 0u) << "nothing to remove yet";
  EXPECT_EQ(m.colour(), (craft_trail::Rgba{255, 255, 255, 160}));

  c = m.special(CraftSpecial::HOME);
  EXPECT_EQ(c.place, Marker::HOME);
  EXPECT_EQ(c.remove, 0u);
  EXPECT_EQ(m.colour(), (craft_trail::Rgba{255, 255, 255, 160})) << "home keeps the colour";

  c = m.special(CraftSpecial::RTH);
  EXPECT_EQ(c.place, Marker::RTH);
  EXPECT_EQ(c.remove, uint32_t(CraftRMIcon::WP));
  EXPECT_TRUE(m.has(Marker::RTH) && m.has(Marker::HOME) && !m.has(Marker::WP));

  c = m.special(CraftSpecial::ALTH);
  EXPECT_FALSE(c.place);
  EXPECT_EQ(c.remove, 0u) << "a colour-only mode keeps the markers";
  EXPECT_EQ(m.colour(), (craft_trail::Rgba{3, 192, 250, 160}));
  EXPECT_TRUE(m.has(Marker::RTH));

  c = m.special(CraftSpecial::PH);
  // The RTH marker outlived the colour-only mode before this, so it is PH that finally replaces
  // it.
  EXPECT_EQ(c.remove, uint32_t(CraftRMIcon::RTH));

  // set_normal: the three mode markers go, home stays, the colour is normal again.
  EXPECT_EQ(m.remove(uint32_t(CraftRMIcon::ALL)), uint32_t(CraftRMIcon::PH));
  EXPECT_TRUE(m.has(Marker::HOME));
  EXPECT_EQ(m.colour(), craft_trail::kNormal);

  // A partial removal leaves the colour; an unknown kind is the normal mode.
  m.special(CraftSpecial::CRUISE);
  m.special(CraftSpecial::WP);
  EXPECT_EQ(m.remove(uint32_t(CraftRMIcon::WP)), uint32_t(CraftRMIcon::WP));
  EXPECT_EQ(m.colour(), (craft_trail::Rgba{255, 255, 255, 160}));
  m.special(CraftSpecial::RTH);
  // A value without an enumerator places nothing new, yet it still clears the current mode marker
  // and restores the normal colour.
  c = m.special(static_cast<CraftSpecial>(-9));
  EXPECT_EQ(c.remove, uint32_t(CraftRMIcon::RTH));
  EXPECT_EQ(m.colour(), craft_trail::kNormal);

  // Unlike a removal with ALL, forget drops the home marker as well.
  m.forget();
  EXPECT_FALSE(m.has(Marker::HOME));
}

TEST(SpecialMarks, EachCraftHasItsOwn) {
  SpecialMarks main_craft, preview;
  main_craft.special(CraftSpecial::WP);
  const auto c = preview.special(CraftSpecial::WP);
  EXPECT_EQ(c.place, Marker::WP);
  EXPECT_TRUE(main_craft.has(Marker::WP)) << "the preview's marker is its own";
}

TEST(MeasurePath, LengthAndText) {
  // One nautical mile is one minute of arc along a meridian.
  const geo::Position one_nm[] = {{50.0, 1.0}, {50.0 + 1.0 / 60.0, 1.0}};
  EXPECT_NEAR(measure_path::total_nm(one_nm), 1.0, 0.002);
  EXPECT_EQ(measure_path::result_text(1.0), "Distance 1852.0m (1.0nm)");
  const geo::Position single[] = {{50.0, 1.0}};
  EXPECT_EQ(measure_path::total_nm(single), 0.0);
  EXPECT_EQ(measure_path::result_text(measure_path::total_nm(single)), "Distance 0.0m (0.0nm)");
  // A tenth of a degree of latitude is 6 minutes, so 6 nm each way and 12 in total. The distance
  // from first to last point would be 0.
  const geo::Position there_and_back[] = {{50.0, 1.0}, {50.1, 1.0}, {50.0, 1.0}};
  EXPECT_NEAR(measure_path::total_nm(there_and_back), 12.0, 0.03) << "legs add up in order";
}

}  // namespace
