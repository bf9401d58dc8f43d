// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "link/protocol/mavlink_defs.hpp"

namespace {

TEST(MavCrc, Lookups) {
  const struct {
    uint32_t id;
    uint8_t crc;
  } cases[] = {
      {0, 50},    {1, 124},    {24, 24},    {30, 39},        {33, 104}, {35, 244}, {74, 20},
      {109, 185}, {147, 154},  {166, 21},   {253, 83},       {29, 115}, {3, 0},    {9, 0},
      {255, 0},   {12915, 94}, {9000, 113}, {281, 48},  // GIMBAL_MANAGER_STATUS as published, not 0
      {202, 0},   {203, 0},    {100000, 0}, {0xFFFFFFFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(mav::crc_lookup(c.id), c.crc) << "id " << c.id;
}

TEST(MavCrc, TableIsSortedAndHasNoHeartbeat) {
  auto t = mav::crc_table();
  ASSERT_EQ(t.size(), 202u);
  EXPECT_EQ(t.front().msgid, 1u);
  EXPECT_EQ(t.back().msgid, 12915u);
  for (size_t i = 1; i < t.size(); i++) EXPECT_LT(t[i - 1].msgid, t[i].msgid);
  // Every entry is found by the lookup.
  for (const auto& e : t) EXPECT_EQ(mav::crc_lookup(e.msgid), e.crc_extra) << e.msgid;
}

TEST(MavMaps, VehicleTypeToModelType) {
  const uint8_t want[] = {3, 8, 3, 15, 15, 3, 3, 3, 3, 3, 3, 3, 3, 10, 11, 1, 3, 3};
  for (uint32_t t = 0; t < std::size(want); t++) EXPECT_EQ(mav::mav2mw(t), want[t]) << t;
  EXPECT_EQ(mav::mav2mw(255), 3);
  // The argument is taken as a byte after subtracting one.
  EXPECT_EQ(mav::mav2mw(257), 8);
}

TEST(MavMaps, FlightModes) {
  EXPECT_EQ(mav::mav2inav(11, true), MSPLTM::rth);
  EXPECT_EQ(mav::mav2inav(6, false), MSPLTM::rth);
  EXPECT_EQ(mav::mav2inav(13, true), MSPLTM::launch);
  EXPECT_EQ(mav::mav2inav(14, true), MSPLTM::acro);
  EXPECT_EQ(mav::mav2inav(16, false), MSPLTM::poshold);
  EXPECT_EQ(mav::mav2inav(17, false), MSPLTM::acro);
  EXPECT_EQ(mav::mav2inav(0, true), MSPLTM::manual);
  // Current firmware: angle and horizon both send 0, 9 is its failsafe landing and the end
  // of the copter table stands for a mode without a copter number.
  EXPECT_EQ(mav::mav2inav(0, false), MSPLTM::angle);
  EXPECT_EQ(mav::mav2inav(9, false), MSPLTM::land);
  EXPECT_EQ(mav::mav2inav(22, false), MSPLTM::undefined);
  EXPECT_EQ(mav::mav2inav(23, false), MSPLTM::acro);
  EXPECT_EQ(mav::xmav2inav(0, false), MSPLTM::horizon);
  EXPECT_EQ(mav::xmav2inav(9, false), MSPLTM::acro);
  EXPECT_EQ(mav::mav2inav(7, true), MSPLTM::cruise);

  EXPECT_EQ(mav::xmav2inav(1, true), MSPLTM::poshold);
  EXPECT_EQ(mav::xmav2inav(15, true), MSPLTM::launch);
  EXPECT_EQ(mav::xmav2inav(16, true), MSPLTM::acro);
  EXPECT_EQ(mav::xmav2inav(18, false), MSPLTM::launch);
  EXPECT_EQ(mav::xmav2inav(16, false), MSPLTM::poshold);
  EXPECT_EQ(mav::xmav2inav(19, false), MSPLTM::acro);
  EXPECT_EQ(mav::xmav2inav(0xFFFFFFFF, false), MSPLTM::acro);
}

}  // namespace
