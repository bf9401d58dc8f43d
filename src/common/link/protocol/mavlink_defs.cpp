// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/mavlink_defs.hpp"

#include <algorithm>
#include <array>

#include "link/protocol/mavlink_records.hpp"

namespace {

// CRC_EXTRA values of the MAVLink common message set as real peers compute them
// (166, RADIO, is the ardupilotmega dialect's). 8, 52 and 380 were dropped from later
// common sets and keep their last published values; 202 and 203 (a traffic receiver's
// OWNSHIP and STATUS) have no published definition, so they read as unknown.
constexpr MavCRCEntry kCrcTable[] = {
    {1, 124},     {2, 137},     {4, 237},     {5, 217},    {6, 104},    {7, 119},    {8, 117},
    {11, 89},     {20, 214},    {21, 159},    {22, 220},   {23, 168},   {24, 24},    {25, 23},
    {26, 170},    {27, 144},    {28, 67},     {29, 115},   {30, 39},    {31, 246},   {32, 185},
    {33, 104},    {34, 237},    {35, 244},    {36, 222},   {37, 212},   {38, 9},     {39, 254},
    {40, 230},    {41, 28},     {42, 28},     {43, 132},   {44, 221},   {45, 232},   {46, 11},
    {47, 153},    {48, 41},     {49, 39},     {50, 78},    {51, 196},   {52, 132},   {54, 15},
    {55, 3},      {61, 167},    {62, 183},    {63, 119},   {64, 191},   {65, 118},   {66, 148},
    {67, 21},     {69, 243},    {70, 124},    {73, 38},    {74, 20},    {75, 158},   {76, 152},
    {77, 143},    {81, 106},    {82, 49},     {83, 22},    {84, 143},   {85, 140},   {86, 5},
    {87, 150},    {89, 231},    {90, 183},    {91, 63},    {92, 54},    {93, 47},    {100, 175},
    {101, 102},   {102, 158},   {103, 208},   {104, 56},   {105, 93},   {106, 138},  {107, 108},
    {108, 32},    {109, 185},   {110, 84},    {111, 34},   {112, 174},  {113, 124},  {114, 237},
    {115, 4},     {116, 76},    {117, 128},   {118, 56},   {119, 116},  {120, 134},  {121, 237},
    {122, 203},   {123, 250},   {124, 87},    {125, 203},  {126, 220},  {127, 25},   {128, 226},
    {129, 46},    {130, 29},    {131, 223},   {132, 85},   {133, 6},    {134, 229},  {135, 203},
    {136, 1},     {137, 195},   {138, 109},   {139, 168},  {140, 181},  {141, 47},   {142, 72},
    {143, 131},   {144, 127},   {146, 103},   {147, 154},  {148, 178},  {149, 200},  {162, 189},
    {166, 21},    {202, 0},     {203, 0},     {230, 163},  {231, 105},  {232, 151},  {233, 35},
    {234, 150},   {235, 179},   {241, 90},    {242, 104},  {243, 85},   {244, 95},   {245, 130},
    {246, 184},   {247, 81},    {248, 8},     {249, 204},  {250, 49},   {251, 170},  {252, 44},
    {253, 83},    {254, 46},    {256, 71},    {257, 131},  {258, 187},  {259, 92},   {260, 146},
    {261, 179},   {262, 12},    {263, 133},   {264, 49},   {265, 26},   {266, 193},  {267, 35},
    {268, 14},    {269, 109},   {270, 59},    {280, 70},   {281, 48},   {282, 123},  {283, 74},
    {284, 99},    {285, 137},   {286, 210},   {299, 19},   {300, 217},  {301, 243},  {310, 28},
    {311, 95},    {320, 243},   {321, 88},    {322, 243},  {323, 78},   {324, 132},  {330, 23},
    {331, 91},    {332, 236},   {333, 231},   {334, 72},   {335, 225},  {339, 199},  {340, 99},
    {350, 232},   {360, 11},    {370, 75},    {371, 10},   {373, 117},  {375, 251},  {380, 232},
    {385, 147},   {390, 156},   {395, 0},     {400, 110},  {401, 183},  {9000, 113}, {12900, 114},
    {12901, 254}, {12902, 140}, {12903, 249}, {12904, 77}, {12905, 49}, {12915, 94},
};
// Pins the row count, so a row lost or doubled while editing the table stops the build.
static_assert(std::size(kCrcTable) == 202);

// Compares each row with the one before it, hence the start at 1. The test is >=, so a repeated id
// fails as well as a misplaced one. crc_lookup depends on this order for its binary search.
constexpr bool ascending() {
  for (size_t i = 1; i < std::size(kCrcTable); i++)
    if (kCrcTable[i - 1].msgid >= kCrcTable[i].msgid) return false;
  return true;
}
static_assert(ascending(), "the CRC_EXTRA table must be sorted by message id");

// Kept apart from the table because crc_lookup answers id 0 before it searches. Code that walks
// crc_table() will not meet this value.
constexpr uint8_t kHeartbeatCrc = 50;

// MAVLink vehicle types 1..15 to MultiWii model types.
constexpr uint8_t kMav2Mw[] = {8, 3, 15, 15, 3, 3, 3, 3, 3, 3, 3, 3, 10, 11, 1};
// The fallback for a type with no row in kMav2Mw; it is also the value the table gives for type 2.
constexpr uint8_t kQuadX = 3;

using M = MSPLTM;
// The position in the list is the mode number. The acro entries between other modes hold places:
// rth is 11 only while eleven entries stand before it, so an entry must be replaced, not removed.
constexpr M kFixedWing[] = {M::manual,    M::acro,    M::horizon, M::acro,  M::acro,
                            M::angle,     M::althold, M::cruise,  M::acro,  M::acro,
                            M::waypoints, M::rth,     M::poshold, M::launch};
// Multirotor modes as current firmware sends them: 0 (stabilise) for angle and horizon, 9 its
// failsafe landing, and 22 (the end of the copter table) for what has no copter mode of its
// own (course hold, the other failsafe phases).
constexpr M kMulti[] = {M::angle, M::acro, M::althold, M::waypoints, M::acro,     M::acro,
                        M::rth,   M::acro, M::acro,    M::land,      M::acro,     M::acro,
                        M::acro,  M::acro, M::acro,    M::acro,      M::poshold,  M::acro,
                        M::acro,  M::acro, M::acro,    M::acro,      M::undefined};
// Numbers differ from kFixedWing: 1 is poshold here and acro there, 5 is althold here and angle
// there, and launch is 15 instead of 13. The wrong table therefore gives a plausible but false
// mode, not an error.
constexpr M kOldFixedWing[] = {
    M::manual, M::poshold, M::horizon,   M::acro, M::acro, M::althold, M::acro, M::acro,
    M::acro,   M::acro,    M::waypoints, M::rth,  M::acro, M::acro,    M::acro, M::launch};
// Against kMulti, 0 is horizon instead of angle, 9 is acro instead of land, and 18 is launch
// instead of acro.
constexpr M kOldMulti[] = {M::horizon, M::acro,    M::althold, M::waypoints, M::acro,
                           M::acro,    M::rth,     M::acro,    M::acro,      M::acro,
                           M::acro,    M::acro,    M::acro,    M::acro,      M::acro,
                           M::acro,    M::poshold, M::acro,    M::launch};
// A dropped or added entry would shift every later mode by one and still compile, so the sizes are
// fixed here. The last valid numbers are 13 and 22 for the current tables, 15 and 18 for the older
// ones.
static_assert(std::size(kFixedWing) == 14 && std::size(kMulti) == 23);
static_assert(std::size(kOldFixedWing) == 16 && std::size(kOldMulti) == 19);

// N is deduced from the array passed in, so the bound follows each table's own length and no
// caller has to state it.
template <size_t N>
MSPLTM map_mode(const M (&table)[N], uint32_t mode) {
  // The mode is unsigned, so one comparison covers the whole range. With kFixedWing, 13 gives
  // launch and 14 is past the end and gives acro.
  return mode < N ? table[mode] : M::acro;
}

// Every record's message must be one the receiver can check.
static_assert(sede::field_bytes<MavMAVLINK_HEARTBEAT>() == MavMAVLINK_HEARTBEAT::wire_size);
// These compare byte totals only. Two fields of the same size swapped in fields() would still
// pass, so the order has to be checked by eye against the message definition.
static_assert(sede::field_bytes<MavMAVLINK_SYS_STATUS>() == MavMAVLINK_SYS_STATUS::wire_size);
static_assert(sede::field_bytes<MavMAVLINK_GPS_RAW_INT>() == MavMAVLINK_GPS_RAW_INT::wire_size);
static_assert(sede::field_bytes<MavMAVLINK_GPS_GLOBAL_INT>() ==
              MavMAVLINK_GPS_GLOBAL_INT::wire_size);
static_assert(sede::field_bytes<MavMAVLINK_ATTITUDE>() == MavMAVLINK_ATTITUDE::wire_size);
static_assert(sede::field_bytes<MavMAVLINK_RC_CHANNELS>() == MavMAVLINK_RC_CHANNELS::wire_size);
static_assert(sede::field_bytes<MavMAVLINK_GPS_GLOBAL_ORIGIN>() ==
              MavMAVLINK_GPS_GLOBAL_ORIGIN::wire_size);
static_assert(sede::field_bytes<MavMAVLINK_VFR_HUD>() == MavMAVLINK_VFR_HUD::wire_size);

}  // namespace

namespace mav {

// A view of the static table, valid for the whole run; nothing is copied.
std::span<const MavCRCEntry> crc_table() { return kCrcTable; }

uint8_t crc_lookup(uint32_t msgid) {
  // Without this line id 0 would land on the row for id 1, fail the equality test and come back as
  // 0, like an unknown message.
  if (msgid == 0) return kHeartbeatCrc;
  // Finds the first row whose id is not below msgid, which is either the match or the next higher
  // id. Id 24 finds its own row and gives 24; id 3 lands on the row for 4 and gives 0.
  auto it = std::lower_bound(std::begin(kCrcTable), std::end(kCrcTable), msgid,
                             [](const MavCRCEntry& e, uint32_t id) { return e.msgid < id; });
  // The end test must come first: an id above 12915 leaves the iterator past the last row, where
  // it may not be read. A result of 0 does not prove that the id is absent, since 202, 203 and 395
  // are listed with 0.
  return (it != std::end(kCrcTable) && it->msgid == msgid) ? it->crc_extra : 0;
}

uint8_t mav2mw(uint32_t type) {
  // Types start at 1 and the table at 0. Type 1 reads index 0 and gives 8, type 15 reads index 14
  // and gives 1. Type 0 wraps to 255, past the fifteen entries, so the upper bound alone also
  // catches it and it gives kQuadX.
  auto idx = static_cast<uint8_t>(type - 1);
  return idx < std::size(kMav2Mw) ? kMav2Mw[idx] : kQuadX;
}

// The same number means different things by airframe: mode 11 is rth for a fixed wing and acro for
// a multirotor, so the vehicle type must be known first.
MSPLTM mav2inav(uint32_t mode, bool fixed_wing) {
  return fixed_wing ? map_mode(kFixedWing, mode) : map_mode(kMulti, mode);
}

// Differs from mav2inav only in the tables. Nothing in the mode number tells which numbering a
// sender uses, so the caller has to choose the function: fixed-wing mode 1 is poshold here and
// acro there.
MSPLTM xmav2inav(uint32_t mode, bool fixed_wing) {
  return fixed_wing ? map_mode(kOldFixedWing, mode) : map_mode(kOldMulti, mode);
}

}  // namespace mav
