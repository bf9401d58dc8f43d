// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "link/protocol/mavlink_enums.hpp"
#include "link/protocol/msp_action.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/msp_enums.hpp"

namespace {

// One row ties a code to its full name and its nick. The code is a plain number, so the test pins
// the numeric value and not just the enumerator.
struct NameCase {
  uint32_t code;
  const char* name;
  const char* nick;
};

// Shared values find the first name listed; the two base codes name their ranges.
const NameCase kNames[] = {
    {0, "MSP_CMDS_NOOP", "noop"},
    {71, "MSP_CMDS_DATAFLASH_READ", "dataflash-read"},
    {113, "MSP_CMDS_BOX", "box"},
    {205, "MSP_CMDS_ACC_CALIBRATION", "acc-calibration"},
    {206, "MSP_CMDS_MAG_CALIBRATION", "mag-calibration"},
    {255, "MSP_CMDS_MSPV2", "mspv2"},
    {0x100B, "MSP_CMDS_COMMON_SET_RADAR_POS", "common-set-radar-pos"},
    {0x201A, "MSP_CMDS_BLACKBOX_CONFIGv2", "blackbox-configv2"},
    {0x2039, "MSP_CMDS_SET_SAFEHOME", "set-safehome"},
    {0x10000, "MSP_CMDS_LTM_BASE", "ltm-base"},
    {0x10041, "MSP_CMDS_TA_FRAME", "ta-frame"},
    {0x10061, "MSP_CMDS_Ta_FRAME", "ta-frame"},
    {0x10078, "MSP_CMDS_Tx_FRAME", "tx-frame"},
    {0x20000, "MSP_CMDS_MAV_BASE", "mav-base"},
    {0x20018, "MSP_CMDS_MAVLINK_MSG_GPS_RAW_INT", "mavlink-msg-gps-raw-int"},
    {0x200CA, "MSP_CMDS_MAVLINK_MSG_ID_OWNSHIP", "mavlink-msg-id-ownship"},
    {0x200FD, "MSP_CMDS_MAVLINK_MSG_STATUSTEXT", "mavlink-msg-statustext"},
    {0x30000, "MSP_CMDS_INFO_WP", "info-wp"},
    {0xFFFFF, "MSP_CMDS_INVALID", "invalid"},
};

// Goes from code to name and nick, then from the name back to the code. The nick is not resolved
// back here, because 0x10041 and 0x10061 share "ta-frame" and only one of them can be found by it.
TEST(MSPCmds, NameOfCodeIsTheFirstRegistered) {
  for (const auto& c : kNames) {
    SCOPED_TRACE(c.name);
    auto cmd = static_cast<MSPCmds>(c.code);
    EXPECT_EQ(mspcmds::name(cmd), c.name);
    EXPECT_EQ(mspcmds::nick(cmd), c.nick);
    EXPECT_EQ(enums::from_name<MSPCmds>(c.name), cmd);
  }
}

// Looking up by name accepts every alias, while looking up by value returns one name. The
// heartbeat has message id 0, so its code is the MAVLink base plus 0 and equals MAV_BASE.
TEST(MSPCmds, SecondNamesOfSharedValuesStillResolve) {
  EXPECT_EQ(enums::from_name<MSPCmds>("MSP_CMDS_ACTIVEBOXES"), MSPCmds::BOX);
  EXPECT_EQ(enums::from_name<MSPCmds>("MSP_CMDS_CALIBRATE_ACC"), MSPCmds::ACC_CALIBRATION);
  EXPECT_EQ(enums::from_name<MSPCmds>("MSP_CMDS_CALIBRATE_MAG"), MSPCmds::MAG_CALIBRATION);
  EXPECT_EQ(enums::from_name<MSPCmds>("MSP_CMDS_MAVLINK_MSG_ID_HEARTBEAT"), MSPCmds::MAV_BASE);
  // TA/Ta and TX/Tx share nicks: the nick finds the upper-case letter.
  EXPECT_EQ(enums::from_nick<MSPCmds>("ta-frame"), MSPCmds::TA_FRAME);
  EXPECT_EQ(enums::from_nick<MSPCmds>("tx-frame"), MSPCmds::TX_FRAME);
}

TEST(MSPCmds, TableHoldsEveryCodeOnce) {
  auto entries = enums::entries<MSPCmds>();
  // Adding or removing a registered command changes this number.
  EXPECT_EQ(entries.size(), 109u);
  std::set<std::string_view> names;
  // insert reports false for a name already in the set, so a duplicate fails and is printed. Nicks
  // are left out because some are shared.
  for (const auto& e : entries) EXPECT_TRUE(names.insert(e.name).second) << e.name;
}

TEST(MSPCmds, RangesAndHelpers) {
  // An LTM code is the base plus the ASCII value of the letter: 'G' is 0x47, giving 0x10047. Case
  // matters, since 'q' is 0x71 and gives 0x10071.
  EXPECT_EQ(mspcmds::ltm('G'), MSPCmds::TG_FRAME);
  EXPECT_EQ(mspcmds::ltm('q'), MSPCmds::Tq_FRAME);
  EXPECT_EQ(mspcmds::ltm_letter(MSPCmds::Tr_FRAME), 'r');
  // A MAVLink code is the base plus the message id: 74 is 0x4A, giving 0x2004A. mav_id takes the
  // base off again.
  EXPECT_EQ(mspcmds::mav(74), MSPCmds::MAVLINK_MSG_VFR_HUD);
  EXPECT_EQ(mspcmds::mav_id(MSPCmds::MAVLINK_MSG_ID_TRAFFIC_REPORT), 246u);

  // A MAVLink message without a name still has its code, and no name.
  auto unnamed = mspcmds::mav(25);
  EXPECT_EQ(mspcmds::code(unnamed), 0x20019u);
  EXPECT_TRUE(mspcmds::is_mav(unnamed));
  EXPECT_TRUE(mspcmds::name(unnamed).empty());
  // A default-constructed string_view is also empty but has a null data pointer, so the check for
  // emptiness alone would not cover this.
  ASSERT_NE(mspcmds::name(unnamed).data(), nullptr);  // printable with %s
  EXPECT_STREQ(mspcmds::name(unnamed).data(), "");

  // The ranges are tested at their edges. Each base belongs to the range it opens and not to the
  // one before it, and INFO_WP at 0x30000 is already past the MAVLink range.
  EXPECT_TRUE(mspcmds::is_msp(MSPCmds::SAFEHOME));
  EXPECT_FALSE(mspcmds::is_msp(MSPCmds::LTM_BASE));
  EXPECT_TRUE(mspcmds::is_ltm(MSPCmds::LTM_BASE));
  EXPECT_FALSE(mspcmds::is_ltm(MSPCmds::MAV_BASE));
  EXPECT_FALSE(mspcmds::is_mav(MSPCmds::INFO_WP));
  EXPECT_FALSE(mspcmds::is_mav(MSPCmds::INVALID));
}

// Every registered name is the prefix and the word; the nick is the word in lower case
// with '-' for '_'.
template <typename E>
void expect_naming_rule(std::string_view prefix) {
  // Walks the registered entries of one enum, so a new entry is checked without touching this
  // test.
  for (const auto& e : enums::entries<E>()) {
    SCOPED_TRACE(std::string(e.name));
    // Fatal, because the substr below throws when a name is shorter than the prefix. It ends only
    // this call, and the other enums are still checked.
    ASSERT_EQ(e.name.substr(0, prefix.size()), prefix);
    std::string nick;
    // For example MSP_CMDS_BLACKBOX_CONFIGv2 loses its prefix and becomes "blackbox-configv2". The
    // cast to unsigned char is needed because tolower is undefined for negative values.
    for (char ch : e.name.substr(prefix.size()))
      nick += ch == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(e.nick, nick);
  }
}

TEST(EnumTables, FollowTheNamingRule) {
  expect_naming_rule<MSPCmds>("MSP_CMDS_");
  expect_naming_rule<MSize>("MSIZE_");
  expect_naming_rule<MSPCaps>("MSP_CAPS_");
  expect_naming_rule<MSPFeature>("MSP_FEATURE_");
  expect_naming_rule<MSPSensors>("MSP_SENSORS_");
  expect_naming_rule<MSPAction>("MSP_ACTION_");
  expect_naming_rule<MSPLTM>("MSP_LTM_");
  expect_naming_rule<MavCmds>("MAV_CMDS_");
  expect_naming_rule<MavTYPE>("MAV_TYPE_");
  expect_naming_rule<MavAUTOPILOT>("MAV_AUTOPILOT_");
  expect_naming_rule<MavMODE_FLAG>("MAV_MODE_FLAG_");
}

TEST(EnumTables, SiblingValues) {
  // The name keeps the mixed case of the enumerator; only the nick is lowered.
  EXPECT_EQ(enums::name(MSPLTM::flybywireA), "MSP_LTM_flybywireA");
  EXPECT_EQ(enums::nick(MSPLTM::flybywireA), "flybywirea");
  EXPECT_EQ(static_cast<int>(MSPLTM::autotune), 21);
  EXPECT_EQ(enums::name(MSize::MSP_ALTITUDE), "MSIZE_MSP_ALTITUDE");
  // MSP_ATTITUDE shares 6 with MSP_ALTITUDE, listed first.
  EXPECT_EQ(enums::name(MSize::MSP_ATTITUDE), "MSIZE_MSP_ALTITUDE");
  EXPECT_EQ(static_cast<uint32_t>(MSize::MSP_ANALOG2), 40u);
  // The top bit is set, so the comparison is made unsigned.
  EXPECT_EQ(static_cast<uint32_t>(MSPCaps::CAP_PLATFORM_32BIT), 0x80000000u);
  EXPECT_EQ(static_cast<uint32_t>(MSPSensors::OK), 32768u);
  EXPECT_EQ(enums::name(MSPAction::UNKNOWN), "MSP_ACTION_UNKNOWN");
  // The negative value needs a signed underlying type.
  EXPECT_EQ(static_cast<int>(MSPAction::UNKNOWN), -1);
  EXPECT_EQ(enums::nick(MSPAction::POSHOLD_TIME), "poshold-time");
  // A C++ identifier cannot start with a digit, so the enumerator carries SENSOR_ itself. The
  // registered name must not repeat that word, and the nick starts at the digit.
  EXPECT_EQ(enums::name(MavSYS_STATUS_SENSOR::SENSOR_3D_GYRO), "MAV_SYS_STATUS_SENSOR_3D_GYRO");
  EXPECT_EQ(enums::nick(MavSYS_STATUS_SENSOR::SENSOR_3D_GYRO), "3d-gyro");
  EXPECT_EQ(static_cast<uint32_t>(MavSYS_STATUS_SENSOR::TERRAIN), 0x400000u);
  EXPECT_EQ(static_cast<uint32_t>(MavTYPE::VTOL_RESERVED5), 25u);
  EXPECT_EQ(static_cast<uint32_t>(MavAUTOPILOT::ENUM_END), 18u);
  EXPECT_EQ(static_cast<uint32_t>(MavMODE_FLAG::SAFETY_ARMED), 128u);
  EXPECT_EQ(static_cast<uint32_t>(MavCmds::MAVLINK_MSG_STATUSTEXT), 253u);
}

}  // namespace
