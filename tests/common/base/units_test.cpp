// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/units.hpp"
#include "main_loop.hpp"
#include "settings_fixture.hpp"

#include <glib.h>
#include <gtest/gtest.h>

using UnitsTest = WithSettings;

// The unit code picks factor and label together, so the two must fall back together as well.
TEST_F(UnitsTest, DistanceTable) {
  struct Case {
    uint32_t unit;
    double metres_100;
    const char* label;
  };
  // For code 1, 100 m times 3.2808399 is 328.08399 ft.
  const Case cases[] = {
      {0, 100.0, "m"},        {1, 328.08399, "ft"}, {2, 109.36133, "yd"},
      {3, 0.49709695, "mfg"}, {4, 100.0, "m"},  // outside the table: unchanged, so the SI label
      {99, 100.0, "m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    // The first argument is the distance code, the second the speed code.
    units(c.unit, 0);
    EXPECT_NEAR(units::distance(100.0), c.metres_100, 1e-9);
    EXPECT_EQ(units::distance_units(), c.label);
  }
}

TEST_F(UnitsTest, SpeedAndVerticalSpeedTable) {
  struct Case {
    uint32_t unit;
    double at_10;
    const char* label;
    double va_at_10;
    const char* va_label;
  };
  // The speed code also picks the vertical unit: 0 and 1 give m/s, the others here ft/s. So code
  // 5, outside the table, shows speed in m/s but vertical speed in ft/s.
  const Case cases[] = {
      {0, 10.0, "m/s", 10.0, "m/s"},
      {1, 36.0, "kph", 10.0, "m/s"},
      {2, 22.369363, "mph", 32.808399, "ft/s"},
      {3, 19.438445, "kts", 32.808399, "ft/s"},
      {4, 60.128848, "mfg/µftn", 32.808399, "ft/s"},
      {5, 10.0, "m/s", 32.808399, "ft/s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    units(0, c.unit);
    EXPECT_NEAR(units::speed(10.0), c.at_10, 1e-9);
    EXPECT_EQ(units::speed_units(), c.label);
    EXPECT_NEAR(units::va_speed(10.0), c.va_at_10, 1e-9);
    EXPECT_EQ(units::va_speed_units(), c.va_label);
  }
}

TEST_F(UnitsTest, FixLabels) {
  const char* want[] = {"no fix", "", "2d", "3d", "3d", "3d", "3d"};
  // The bound must match the length of the array above, which is indexed by fix code.
  for (uint32_t f = 0; f < 7; f++) EXPECT_EQ(units::fix(f), want[f]) << f;
}

TEST_F(UnitsTest, WithoutAStoreTheUnitsAreSI) {
  // With the store gone, the conversions must still answer, so 12.5 m stays 12.5.
  tovo_conf.reset();
  EXPECT_EQ(units::distance(12.5), 12.5);
  EXPECT_EQ(units::speed_units(), "m/s");
  EXPECT_EQ(units::distance_units(), "m");
}

// A key changed through the settings object reaches the next conversion.
TEST_F(UnitsTest, FollowsTheSettingsKeys) {
  auto gs = tovo_conf->get_settings();
  ASSERT_TRUE(gs) << "the settings schema is not in the build tree";
  tovo_conf->read_settings();
  // Checks the starting unit, so that "ft" below can only come from the changed key.
  EXPECT_EQ(units::distance_units(), "m");
  gs->set_uint("display-distance", 1);
  gs->set_uint("display-speed", 3);
  // Lets the main loop deliver the change notices before the units are read again.
  testsupport::drain();
  EXPECT_EQ(units::distance_units(), "ft");
  EXPECT_EQ(units::speed_units(), "kts");
  EXPECT_NEAR(units::distance(100.0), 328.08399, 1e-9);
}
