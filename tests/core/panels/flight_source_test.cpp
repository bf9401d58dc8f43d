// SPDX-License-Identifier: GPL-3.0-or-later
// The flight views' values as the core holds them: the navigation panel's announcement
// values and the HDOP the flight state keeps, "none" until a report gives one.
#include <gtest/gtest.h>

#include "core/panels/flight_source.hpp"

TEST(FlightSource, TakesTheAnnouncementValuesAndTheHdop) {
  AnnounceState a;
  AppState s;
  FlightData d = flight_source::now(a, s);
  EXPECT_EQ(d.hdop, -1.0);  // unknown: the flight view shows no HDOP
  EXPECT_EQ(d.nsat, 0);
  EXPECT_FALSE(d.recip);

  a.hdr = 271;
  a.estalt = -1234;
  a.cg_range = 65000;
  a.cg_direction = -45;
  a.recip = true;
  a.numsat = 14;
  s.flight.hdop = 123;
  d = flight_source::now(a, s);
  EXPECT_EQ(d.hdr, 271);
  EXPECT_EQ(d.estalt, -1234);
  EXPECT_EQ(d.range, 65000);
  EXPECT_EQ(d.direction, -45);
  EXPECT_TRUE(d.recip);
  EXPECT_EQ(d.nsat, 14);
  EXPECT_DOUBLE_EQ(d.hdop, 1.23);
  s.flight.hdop = 0;
  EXPECT_EQ(flight_source::now(a, s).hdop, 0.0);
}
