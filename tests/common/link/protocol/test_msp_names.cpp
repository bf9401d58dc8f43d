// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link/protocol/msp_action.hpp"
#include "link/protocol/msp_names.hpp"

namespace {

// One table row holds the function along with its argument and result, so lookups of different
// kinds run through a single loop. The text in what is used only in the failure message.
struct LookupCase {
  const char* what;
  std::function<std::string(unsigned)> fn;
  unsigned arg;
  const char* want;
};

TEST(MspNames, ByteLookups) {
  // Most rows sit at the edges of a table or just past them. Arguments above 255 show which
  // lookups use only the low byte: 259 is 256 + 3 and reads as 3, and 256 reads as 0. get_mrtype
  // compares the full value, so 259 is unknown there. ltm_mode is overloaded, and the cast picks
  // the version taking a number, since std::function cannot choose one.
  const LookupCase cases[] = {
      {"gps_mode", msp::gps_mode, 0, "None"},
      {"gps_mode", msp::gps_mode, 3, "Mission"},
      {"gps_mode", msp::gps_mode, 4, "Unknown"},
      {"gps_mode", msp::gps_mode, 259, "Mission"},  // low byte 3
      {"gps_mode", msp::gps_mode, 14, "Unknown"},
      {"gps_mode", msp::gps_mode, 15, "Emergency landing"},
      {"gps_mode", msp::gps_mode, 271, "Emergency landing"},  // low byte 15
      {"gps_mode", msp::gps_mode, 16, "Unknown"},
      {"bb_disarm", msp::bb_disarm, 3, "Switch_3D"},
      {"bb_disarm", msp::bb_disarm, 7, "Navigation"},
      {"bb_disarm", msp::bb_disarm, 8, "Landing"},
      {"bb_disarm", msp::bb_disarm, 9, "Unknown"},
      {"nav_state", msp::nav_state, 1, "RTH Start"},
      {"nav_state", msp::nav_state, 2, "RTH Enroute"},
      {"nav_state", msp::nav_state, 12, "Start descent"},
      {"nav_state", msp::nav_state, 14, "Emergency landing"},
      {"nav_state", msp::nav_state, 15, "RTH Climb"},
      {"nav_state", msp::nav_state, 16, "Unknown"},
      // The error codes have texts of their own, not the states of the same number.
      {"nav_error", msp::nav_error, 0, "None"},
      {"nav_error", msp::nav_error, 1, "Next waypoint too far"},
      {"nav_error", msp::nav_error, 2, "GPS spoiled"},
      {"nav_error", msp::nav_error, 3, "Waypoint CRC error"},
      {"nav_error", msp::nav_error, 4, "Finished"},
      {"nav_error", msp::nav_error, 5, "Waiting for hold timer"},
      {"nav_error", msp::nav_error, 6, "Invalid jump"},
      {"nav_error", msp::nav_error, 7, "Invalid data"},
      {"nav_error", msp::nav_error, 8, "Waiting for RTH altitude"},
      {"nav_error", msp::nav_error, 9, "GPS fix lost"},
      {"nav_error", msp::nav_error, 10, "Disarmed"},
      {"nav_error", msp::nav_error, 11, "Landing"},
      {"nav_error", msp::nav_error, 12, "Unknown"},
      {"nav_error", msp::nav_error, 267, "Landing"},  // low byte 11
      {"ltm_mode", static_cast<std::string (*)(unsigned)>(msp::ltm_mode), 0, "Manual"},
      {"ltm_mode", static_cast<std::string (*)(unsigned)>(msp::ltm_mode), 4, "Acro"},
      {"ltm_mode", static_cast<std::string (*)(unsigned)>(msp::ltm_mode), 19, "Nav mode undefined"},
      {"ltm_mode", static_cast<std::string (*)(unsigned)>(msp::ltm_mode), 21, "Autotune"},
      {"ltm_mode", static_cast<std::string (*)(unsigned)>(msp::ltm_mode), 22, "Unknown"},
      {"ltm_mode", static_cast<std::string (*)(unsigned)>(msp::ltm_mode), 256, "Manual"},
      {"get_mrtype", msp::get_mrtype, 0, ""},
      {"get_mrtype", msp::get_mrtype, 3, "QUADX"},
      {"get_mrtype", msp::get_mrtype, 25, "CUSTOMTRI"},
      {"get_mrtype", msp::get_mrtype, 26, "Unknown"},
      {"get_mrtype", msp::get_mrtype, 259, "Unknown"},  // not a byte lookup
      {"get_pidname", msp::get_pidname, 0, "ROLL"},
      {"get_pidname", msp::get_pidname, 9, "VEL"},
      {"get_pidname", msp::get_pidname, 10, "Unknown"},
  };
  // The function and argument are printed because many rows expect the same text.
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.arg), c.want) << c.what << "(" << c.arg << ")";
  // The overload that takes the enum directly.
  EXPECT_EQ(msp::ltm_mode(MSPLTM::cruise), "Cruise");
}

// The reverse of get_mrtype. It returns 0 both for the empty name, which is the text of model 0,
// and for a name it does not find, so a caller cannot tell the two apart. Matching is
// case-sensitive, and "Unknown" is only a fallback text, not a model.
TEST(MspNames, FindModel) {
  EXPECT_EQ(msp::find_model(""), 0u);
  EXPECT_EQ(msp::find_model("QUADX"), 3u);
  EXPECT_EQ(msp::find_model("CUSTOMTRI"), 25u);
  EXPECT_EQ(msp::find_model("quadx"), 0u);
  EXPECT_EQ(msp::find_model("Unknown"), 0u);
}

TEST(MspNames, WaypointActionNames) {
  const struct {
    int action;
    const char* name;
  } cases[] = {{0, "UNASSIGNED"},   {1, "WAYPOINT"}, {2, "POSHOLD_UNLIM"},
               {3, "POSHOLD_TIME"}, {4, "RTH"},      {5, "SET_POI"},
               {6, "JUMP"},         {7, "SET_HEAD"}, {8, "LAND"}};
  // Checked in both directions, so the two lookups cannot drift apart for the actions 0 to 8.
  for (const auto& c : cases) {
    EXPECT_EQ(msp::get_wpname(c.action), c.name);
    EXPECT_EQ(msp::lookup_name(c.name), c.action);
  }
  // The numbers just outside the range, -1 and 9, fall back to the name of action 0. Reading that
  // name back gives 0, not the original number.
  EXPECT_EQ(msp::get_wpname(-1), "UNASSIGNED");
  EXPECT_EQ(msp::get_wpname(9), "UNASSIGNED");
  EXPECT_EQ(msp::get_wpname(MSPAction::UNKNOWN), "UNASSIGNED");
  EXPECT_EQ(msp::get_wpname(MSPAction::SET_HEAD), "SET_HEAD");
  // Names must match exactly: lower case, an empty string or a trailing space all give 0, the same
  // result as "UNASSIGNED".
  EXPECT_EQ(msp::lookup_name("land"), 0);
  EXPECT_EQ(msp::lookup_name(""), 0);
  EXPECT_EQ(msp::lookup_name("LAND "), 0);
}

TEST(MspNames, SensorsInDisplayOrder) {
  std::string all;
  // A space follows every name, the last one included, which is why the expected text ends in one.
  // Joining them in sequence makes the order part of the check.
  for (auto s : msp::sensors_all()) all += msp::sensors_to_string(s) + " ";
  EXPECT_EQ(all, "Acc Baro Mag GPS Sonar ");
}

// GoogleTest runs suites whose names end in DeathTest before the others, so keep that ending.
TEST(MspNamesDeathTest, SensorOutsideTheFiveIsAProgrammingError) {
  // The statement runs in a child process, so the abort does not end the test run. The second
  // argument is a pattern looked for in what the child writes to stderr.
  EXPECT_DEATH(msp::sensors_to_string(MSPSensors::PITOT), "mspcmd:sensors_to_string");
}

}  // namespace
