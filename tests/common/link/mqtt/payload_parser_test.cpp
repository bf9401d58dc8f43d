// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT payload parser: value forms, derived home, frame order and contents, waypoint
// messages and the one-shot name and mission, without a broker.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/geo.hpp"
#include "base/text.hpp"
#include "link/mqtt/mqtt_payload_parser.hpp"
#include "link/protocol/sede.hpp"
#include "log_capture.hpp"
#include "modem_session.hpp"
#include "test_support.hpp"

namespace {

// Feeds text messages to MqttPayloadParser and checks both what parse() returns and what the
// parser holds afterwards. Small helpers reduce the outputs to frame codes, cut out or decode a
// single frame, or pick out names and missions. Number form, home, stored fields and the one-shot
// name and mission carry over between messages, so tables of cases mostly use a fresh parser, and
// where one parser is reused the order of the parse() calls is part of the test. The last tests
// replay modem::SESSION through one parser and compare it with the fuzzer seed.
std::vector<MSPCmds> cmds(const std::vector<MqttOutput>& outs) {
  std::vector<MSPCmds> out;
  for (const auto& o : outs)
    if (auto* f = std::get_if<MqttFrame>(&o)) out.push_back(f->cmd);
  return out;
}

// The payload of the only frame with this code.
std::vector<uint8_t> frame(const std::vector<MqttOutput>& outs, MSPCmds cmd) {
  std::vector<uint8_t> found;
  int n = 0;
  for (const auto& o : outs)
    if (auto* f = std::get_if<MqttFrame>(&o); f && f->cmd == cmd) {
      // raw is a fixed buffer, 32 bytes for most frames, of which the first len are payload; the
      // rest must stay out of comparisons.
      found.assign(f->raw.begin(), f->raw.begin() + static_cast<long>(f->len));
      ++n;
    }
  // A non-fatal check, since this function returns a value: with no match the caller gets an empty
  // vector, with several the last one.
  EXPECT_EQ(n, 1) << "frames with code 0x" << std::hex << static_cast<uint32_t>(cmd);
  return found;
}

// Decodes the one frame with this code as R. The length must equal R::wire_size, so a frame that
// is too short or too long for its record fails here.
template <class R>
R record(const std::vector<MqttOutput>& outs, MSPCmds cmd) {
  auto bytes = frame(outs, cmd);
  EXPECT_EQ(bytes.size(), R::wire_size);
  return sede::read<R>(bytes.data(), bytes.size());
}

int count_names(const std::vector<MqttOutput>& outs) {
  int n = 0;
  for (const auto& o : outs) n += std::holds_alternative<MqttCraftName>(o);
  return n;
}

// The pointer leads into outs, so a test that reads through it must keep the vector in a named
// variable; a temporary will do just for a comparison with nullptr.
const MqttMission* mission(const std::vector<MqttOutput>& outs) {
  for (const auto& o : outs)
    if (auto* m = std::get_if<MqttMission>(&o)) return m;
  return nullptr;
}

using G = MSPCmds;

TEST(MqttPayloadParser, IntegerFormPassesPositionsAndDecimalFormScalesThemForGood) {
  MqttPayloadParser p;
  auto outs = p.parse("gla:515000000,glo:-1234567,alt:2500,gsp:1234,gsc:12,3df:1");
  auto g = record<LTM_GFRAME>(outs, G::TG_FRAME);
  EXPECT_EQ(g.lat, 515000000);
  EXPECT_EQ(g.lon, -1234567);
  EXPECT_EQ(g.alt, 2500);
  // Speed is divided by 100 and truncated: 1234 gives 12.
  EXPECT_EQ(g.speed, 12);
  // The satellite count sits above the two fix bits: 12 << 2 | 3 is 51, and "3df:1" sets both low
  // bits.
  EXPECT_EQ(g.sats, 12 << 2 | 3);
  EXPECT_EQ(p.number_form(), MqttPayloadParser::NumberForm::integer);

  // A point in free text (the craft name, an acknowledgement) changes nothing: a craft
  // called "My.Quad" keeps its integer positions.
  p.parse("cs:My.Quad,");
  p.parse("cmd:ack,cid:A.1,");
  EXPECT_EQ(p.number_form(), MqttPayloadParser::NumberForm::integer);
  outs = p.parse("gla:515000000,glo:-1234567,");
  EXPECT_EQ(record<LTM_GFRAME>(outs, G::TG_FRAME).lat, 515000000);

  // A point in any other value switches to decimal degrees, for every later message too.
  p.parse("bpv:12.6,");
  EXPECT_EQ(p.number_form(), MqttPayloadParser::NumberForm::decimal);
  // Without a point of its own, 51 now means 51 degrees, or 510000000 in the frame. "-0" reads as
  // 0 and still counts as a coordinate, as the frame shows.
  outs = p.parse("gla:51,glo:-0");
  EXPECT_EQ(record<LTM_GFRAME>(outs, G::TG_FRAME).lat, 510000000);
  outs = p.parse("gla:51.5,glo:-0.1234567,bpv:12.6");
  g = record<LTM_GFRAME>(outs, G::TG_FRAME);
  EXPECT_EQ(g.lat, 515000000);
  EXPECT_EQ(g.lon, -1234567);
  // Both forms end in the same unit: 12.6 times 1000 here, and 1260 times 10 in the integer form,
  // give 12600.
  EXPECT_EQ(record<LTM_SFRAME>(outs, G::TS_FRAME).vbat, 12600);
}

TEST(MqttPayloadParser, ValueConversionsAndFieldWidths) {
  struct Case {
    const char* payload;
    int32_t alt;
    uint8_t speed;
    int16_t pitch;
    int16_t roll;
    uint8_t rssi;
    uint16_t vbat;
  };
  // Angles are divided by 10 toward zero, so -45 gives -4. RSSI goes from percent to 0..255 and is
  // capped: 50 gives 127, and 356 gives 907, held at 255 rather than wrapped to 139. Other fields
  // keep their low bits: speed -100 becomes -1, stored as 255; roll 327680 becomes 32768, stored
  // as -32768; voltage 6554 becomes 65540, stored as 4. The 20-digit voltage saturates in a 64-bit
  // long, and ten times that leaves 65526 in 16 bits.
  const Case cases[] = {
      {"alt:-300,gsp:1234,pan:-45,ran:19,rsi:50,bpv:1260", -300, 12, -4, 1, 127, 12600},
      {"alt: +12.7,gsp:99,pan:9,ran:-9,rsi:150,bpv:0", 12, 0, 0, 0, 255, 0},
      // strtol reading: leading blanks, stop at the first other character, saturation.
      {"alt:  42abc,gsp:-100,pan:x,ran:327680,rsi:356,bpv:6554", 42, 255, 0, -32768, 255, 4},
      // Stored in the field's width: the low bits.
      {"alt:4294967297,gsp:25600,pan:0,ran:0,rsi:0,bpv:99999999999999999999", 1, 0, 0, 0, 0, 65526},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    // A fresh parser for each case, because the '.' in the second one would leave the later ones
    // in decimal form.
    MqttPayloadParser p;
    p.parse(c.payload);
    EXPECT_EQ(p.position().alt, c.alt);
    EXPECT_EQ(p.position().speed, c.speed);
    EXPECT_EQ(p.attitude().pitch, c.pitch);
    EXPECT_EQ(p.attitude().roll, c.roll);
    EXPECT_EQ(p.status().rssi, c.rssi);
    EXPECT_EQ(p.status().vbat, c.vbat);
  }
}

TEST(MqttPayloadParser, PositionWaitsForBothCoordinatesAndCarriesStoredFields) {
  MqttPayloadParser p;
  // One coordinate is stored but makes no frame.
  EXPECT_TRUE(p.parse("gla:100,alt:700,gsc:9").empty());
  EXPECT_EQ(p.position().lat, 100);
  // Both coordinates in one message, in either order, make the frame. Altitude and satellite count
  // come from the message before.
  auto outs = p.parse("glo:200,gla:101");
  ASSERT_EQ(cmds(outs), std::vector<MSPCmds>{G::TG_FRAME});
  auto g = record<LTM_GFRAME>(outs, G::TG_FRAME);
  EXPECT_EQ(g.lat, 101);
  EXPECT_EQ(g.lon, 200);
  EXPECT_EQ(g.alt, 700);
  EXPECT_EQ(g.sats, 9 << 2);
  // "3df" sets only the fix bits, "gsc" only the count.
  p.parse("3df:256");
  // 256 sets no fix bit, where 1 sets both.
  EXPECT_EQ(p.position().sats, 9 << 2);
  p.parse("3df:1,gsc:63");
  // 63 is the largest count that fits above the fix bits: 63 << 2 | 3 is 255, the whole byte.
  EXPECT_EQ(p.position().sats, 63 << 2 | 3);
}

TEST(MqttPayloadParser, FramesFollowTheFixedOrderWithWalkOutputsFirst) {
  MqttPayloadParser p;
  // The items are deliberately out of frame order, and "flt" stands both before and after "ont".
  auto outs = p.parse(
      "hea:270,hla:514000000,hlo:-1100000,ghp:150,bpv:1260,cwn:2,glo:-1000000,gla:515000000,"
      "flt:120,ont:5,flt:121,cs:Nemo");
  // Seven frames and the name.
  ASSERT_EQ(outs.size(), 8u);
  EXPECT_TRUE(std::holds_alternative<MqttFrame>(outs[0]));  // q, met during the walk
  EXPECT_TRUE(std::holds_alternative<MqttCraftName>(outs[1]));
  EXPECT_EQ(cmds(outs), (std::vector<MSPCmds>{G::Tq_FRAME, G::TG_FRAME, G::TN_FRAME, G::TS_FRAME,
                                              G::TX_FRAME, G::TO_FRAME, G::TA_FRAME}));
  for (const auto& o : outs) {
    if (auto* f = std::get_if<MqttFrame>(&o)) {
      EXPECT_EQ(f->raw.size(), f->cmd == G::Tq_FRAME ? 2u : 32u);
    }
  }
  // The value is 121, not 120: the first "flt" came before "ont" and made no frame.
  EXPECT_EQ(frame(outs, G::Tq_FRAME), (std::vector<uint8_t>{121, 0}));
  EXPECT_EQ(record<LTM_AFRAME>(outs, G::TA_FRAME).heading, 270);
  auto x = record<LTM_XFRAME>(outs, G::TX_FRAME);
  EXPECT_EQ(x.hdop, 150);
  // The counter starts at 1 with the parser's first X frame.
  EXPECT_EQ(x.x_counter, 1);
}

TEST(MqttPayloadParser, FrameBytesAreLittleEndianInWireOrder) {
  MqttPayloadParser p;
  auto outs = p.parse("gla:16909060,glo:-2,gsp:500,alt:258,gsc:4,3df:1");
  // 16909060 is 0x01020304, so its bytes run 4, 3, 2, 1. Speed 500 becomes 5, altitude 258 is
  // 0x0102, and the last byte is 4 satellites with a fix, 19.
  EXPECT_EQ(frame(outs, G::TG_FRAME),
            (std::vector<uint8_t>{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 5, 2, 1, 0, 0, 4 << 2 | 3}));
  outs = p.parse("arm:1,fs:1,ftm:7,cad:513,rsi:100,bpv:1234");
  // Voltage 1234 becomes 12340, or 0x3034; "cad" 513 is 0x0201; RSSI 100 becomes 255. The sixth
  // byte stays 0, and the flags are mode 10 with failsafe and armed set, 43.
  EXPECT_EQ(frame(outs, G::TS_FRAME),
            (std::vector<uint8_t>{0x34, 0x30, 1, 2, 255, 0, 10 << 2 | 3}));
  outs = p.parse("nvs:5,cwn:4");
  // The leading 3 follows from "ftm:7" in the message before, since the flight mode is kept
  // between messages.
  EXPECT_EQ(frame(outs, G::TN_FRAME), (std::vector<uint8_t>{3, 5, 0, 4, 0, 0}));
}

TEST(MqttPayloadParser, StatusFlagsArmFailsafeAndFlightModes) {
  MqttPayloadParser p;
  p.parse("arm:1,fs:1,ftm:7");
  // Bit 0 is armed, bit 1 failsafe, and the mode starts at bit 2. The steps below show that each
  // item rewrites its own bits and leaves the others.
  EXPECT_EQ(p.status().flags, 10 << 2 | 3);
  p.parse("fs:0");
  EXPECT_EQ(p.status().flags, 10 << 2 | 1);
  p.parse("arm:0");
  EXPECT_EQ(p.status().flags, 10 << 2);
  p.parse("ftm");  // no value: manual, with a warning
  EXPECT_EQ(p.status().mode(), MSPLTM::manual);

  using F = MqttPayloadParser::NumberForm;
  struct Case {
    const char* text;
    F form;
    MSPLTM mode;
  };
  // The integer form knows modes by number, the decimal form by text. A value of the other kind,
  // an unknown number such as 12, or a text in the wrong case such as "rth" falls back to acro.
  // Modes 3 and 4 both mean position hold.
  const Case cases[] = {
      {"WP", F::decimal, MSPLTM::waypoints}, {"WP", F::integer, MSPLTM::acro},
      {"7", F::integer, MSPLTM::waypoints},  {"7", F::decimal, MSPLTM::acro},
      {"MANU", F::decimal, MSPLTM::manual},  {"1", F::integer, MSPLTM::manual},
      {"A H", F::decimal, MSPLTM::althold},  {"P H", F::decimal, MSPLTM::poshold},
      {"3CRS", F::decimal, MSPLTM::cruise},  {"6", F::integer, MSPLTM::cruise},
      {"LNCH", F::decimal, MSPLTM::launch},  {"HOR", F::decimal, MSPLTM::horizon},
      {"10", F::integer, MSPLTM::horizon},   {"rth", F::decimal, MSPLTM::acro},
      {"3", F::integer, MSPLTM::poshold},    {"3", F::decimal, MSPLTM::acro},
      {"4", F::integer, MSPLTM::poshold},    {"12", F::integer, MSPLTM::acro},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MqttPayloadParser::flight_mode(c.text, c.form), c.mode) << c.text;
}

// The first byte of the N frame is worked out when "cwn" is read, from the mode held at that
// moment. A mode given later in the same message therefore shows up no earlier than the next
// "cwn".
TEST(MqttPayloadParser, NavigationGpsModeFollowsTheFlightModeHeldAtTheItem) {
  MqttPayloadParser p;
  auto outs = p.parse("cwn:3,ftm:2");  // mode set after cwn: still manual there
  EXPECT_EQ(frame(outs, G::TN_FRAME)[0], 0);
  outs = p.parse("ftm:2,cwn:3");
  EXPECT_EQ(frame(outs, G::TN_FRAME), (std::vector<uint8_t>{2, 0, 0, 3, 0, 0}));
  outs = p.parse("ftm:4,cwn:3");
  EXPECT_EQ(frame(outs, G::TN_FRAME)[0], 1);
  outs = p.parse("ftm:3,cwn:3");
  EXPECT_EQ(frame(outs, G::TN_FRAME)[0], 1);
}

TEST(MqttPayloadParser, FlightTimeFrameNeedsAnEarlierNonZeroOnTime) {
  struct Case {
    const char* payload;
    bool frame;
    uint16_t stored;
  };
  // The frame needs a non-zero "ont" earlier in the message and a non-zero flight time, but the
  // time is stored either way. It is kept in 16 bits: 65656 - 65536 is 120.
  const Case cases[] = {
      {"ont:10,flt:120", true, 120}, {"flt:120,ont:10", false, 120}, {"flt:120", false, 120},
      {"ont:0,flt:120", false, 120}, {"ont:10,flt:0", false, 0},     {"ont:1,flt:65656", true, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    MqttPayloadParser p;
    auto outs = p.parse(c.payload);
    EXPECT_EQ(cmds(outs).size(), c.frame ? 1u : 0u);
    EXPECT_EQ(p.flight_time(), c.stored);
  }
  MqttPayloadParser p;
  p.parse("ont:9");
  EXPECT_TRUE(p.parse("flt:5").empty()) << "the on-time gate lasts one message";
}

TEST(MqttPayloadParser, CraftNameOncePerDisarm) {
  MqttPayloadParser p;
  // The first name uses up the one allowed, so the second is dropped even within the same message.
  auto outs = p.parse("cs:Nemo,cs:Other");
  ASSERT_EQ(count_names(outs), 1);
  EXPECT_EQ(std::get<MqttCraftName>(outs[0]).name, "Nemo");
  EXPECT_EQ(count_names(p.parse("cs:Nemo")), 0);
  // Arming does not allow the name again; disarming does.
  EXPECT_EQ(count_names(p.parse("arm:1,cs:Nemo")), 0);
  p.parse("flt:77");
  // The disarm takes effect before "cs" is read, so the name in the same message goes out. It also
  // clears the flight time, 77 until now.
  outs = p.parse("arm:256,cs:Again");  // low byte 0 disarms
  EXPECT_EQ(count_names(outs), 1);
  EXPECT_EQ(p.flight_time(), 0);
}

TEST(MqttPayloadParser, ItemsWithoutValuesLeaveTheOthersAlone) {
  MqttPayloadParser p;
  // Armed first, so that the bare "arm" below could do visible harm if it were read as 0.
  p.parse("arm:1,cwn:7");
  // Empty items, a lone ':' and keys without values are skipped without ending the walk: "rsi:50"
  // at the very end is still read.
  auto outs = p.parse("arm,cs,gla:5,alt,glo:6,hea,wpv,,:,rsi:50");
  EXPECT_EQ(count_names(outs), 0);
  EXPECT_EQ(cmds(outs), std::vector<MSPCmds>{G::TG_FRAME});
  EXPECT_EQ(p.position().lat, 5);
  EXPECT_EQ(p.position().lon, 6);
  EXPECT_TRUE(p.status().armed());
  EXPECT_EQ(p.status().rssi, 127);
  // A name given later in the same message still counts.
  EXPECT_EQ(count_names(p.parse("cs,cs:Late")), 1);
  // In decimal form a coordinate without a value reads 0 (with a warning).
  p.parse("hds:1.5");
  outs = p.parse("gla,glo:2.5");
  EXPECT_EQ(p.position().lat, 0);
  EXPECT_EQ(p.position().lon, 25000000);
}

TEST(MqttPayloadParser, ExplicitHomeSendsOFrameAndStopsDerivation) {
  MqttPayloadParser p;
  auto outs = p.parse("hla:514000000,hlo:-1100000");
  auto o = record<LTM_OFRAME>(outs, G::TO_FRAME);
  EXPECT_EQ(o.lat, 514000000);
  EXPECT_EQ(o.lon, -1100000);
  EXPECT_EQ(o.alt, 0);
  EXPECT_EQ(o.osd, 1);
  EXPECT_EQ(o.fix, 1);
  EXPECT_TRUE(p.home_known());
  // Distance and bearing are both non-zero here, so without the known home this message would
  // yield an estimated one.
  outs = p.parse("gla:515000000,glo:-1000000,hds:1000,hdr:90");
  EXPECT_EQ(cmds(outs), std::vector<MSPCmds>{G::TG_FRAME});
  EXPECT_EQ(p.home().lat, 514000000);
}

TEST(MqttPayloadParser, HomeDerivedOnceFromDistanceAndBearing) {
  MqttPayloadParser p;
  // Zero distance or bearing, or only one of the two coordinates, derive nothing.
  EXPECT_EQ(cmds(p.parse("gla:515000000,glo:-1000000,hds:0,hdr:45")).size(), 1u);
  // The longitude is still stored from the message before, but an estimate needs both coordinates
  // in the same message.
  EXPECT_TRUE(cmds(p.parse("gla:515000000,hds:500,hdr:45")).empty());
  EXPECT_FALSE(p.home_known());

  // The '.' of this very message switches it to decimal degrees before it is read.
  auto outs = p.parse("gla:51.5,glo:-0.1,hds:1852.0,hdr:225.0");
  // An estimated home goes out before the position, unlike a given one, which follows it further
  // down.
  ASSERT_EQ(cmds(outs), (std::vector<MSPCmds>{G::TO_FRAME, G::TG_FRAME}));
  // 1852 m is one nautical mile, hence the distance 1.0.
  auto home = geo::posit(515000000 / 1e7, -1000000 / 1e7, 225.0, 1.0, true);
  auto o = record<LTM_OFRAME>(outs, G::TO_FRAME);
  EXPECT_EQ(o.lat, static_cast<int32_t>(home.lat * 1e7));
  EXPECT_EQ(o.lon, static_cast<int32_t>(home.lon * 1e7));
  // Checked without geo::posit as well: one mile is 1/60 degree, and bearing 225 takes the cosine
  // of 45 degrees of it southward, about 0.0118, giving roughly 51.4882.
  EXPECT_NEAR(o.lat / 1e7, 51.5 - 1.0 / 60 * std::sqrt(0.5), 1e-4);
  EXPECT_EQ(o.osd, 1);
  EXPECT_TRUE(p.home_known());
  EXPECT_EQ(cmds(p.parse("gla:51.6,glo:-0.1,hds:900.0,hdr:10.0")),
            std::vector<MSPCmds>{G::TG_FRAME});

  // A home given in the same message is not replaced by an estimate.
  MqttPayloadParser q;
  // The given home wins although it comes after the distance and bearing in the message.
  outs = q.parse("gla:515000000,glo:-1000000,hds:1852,hdr:225,hla:1,hlo:2");
  EXPECT_EQ(cmds(outs), (std::vector<MSPCmds>{G::TG_FRAME, G::TO_FRAME}));
  EXPECT_EQ(q.home().lat, 1);
  EXPECT_EQ(q.home().lon, 2);

  // Not-a-number distances give no home at 0°N 0°E.
  MqttPayloadParser r;
  // NaN compares unequal to zero, so a test for zero alone would let it through.
  EXPECT_EQ(cmds(r.parse("gla:51.5,glo:-0.1,hds:nan,hdr:45")).size(), 1u);
  EXPECT_FALSE(r.home_known());
}

TEST(MqttPayloadParser, WaypointMessagesReplaceOneEntry) {
  MqttPayloadParser p;
  // Entry n is stored at index n - 1. p1 keeps 16 bits: 70000 becomes 4464.
  p.parse("wpno:3,la:515000000,lo:-1000000,al:5000,ac:1,p1:70000,p2:-2,p3:3,f:0");
  auto wp = p.waypoints()[2];
  EXPECT_EQ(wp.wp_no, 3);
  EXPECT_EQ(wp.lat, 515000000);
  EXPECT_EQ(wp.lon, -1000000);
  EXPECT_EQ(wp.alt, 5000);
  EXPECT_EQ(wp.action, 1);
  EXPECT_EQ(wp.p1, static_cast<int16_t>(70000));
  EXPECT_EQ(wp.p2, -2);
  EXPECT_EQ(wp.p3, 3);

  // A message replaces the whole entry: every field it leaves out goes back to 0 instead of
  // keeping the old value.
  p.parse("wpno:3,la:1");
  wp = p.waypoints()[2];
  EXPECT_EQ(wp.wp_no, 3);
  EXPECT_EQ(wp.lat, 1);
  EXPECT_EQ(wp.lon, 0);
  EXPECT_EQ(wp.alt, 0);
  EXPECT_EQ(wp.action, 0);

  // Valid numbers run from 1 to 255. In the last case the second "wpno" is out of range, so entry
  // 2 is not written although the message began with a valid number.
  for (const char* bad : {"wpno:0,la:9", "wpno:256,la:9", "wpno:,la:9", "wpno:-1,la:9",
                          "wpno:x,la:9", "wpno:2,la:9,wpno:300"}) {
    p.parse(bad);
    // The whole table is searched, so a write to any wrong entry shows too.
    for (const auto& e : p.waypoints()) ASSERT_NE(e.lat, 9) << bad;
    EXPECT_EQ(p.waypoints()[1].wp_no, 0) << bad;
  }
  p.parse("wpno:255,f:165");
  EXPECT_EQ(p.waypoints()[254].flag, 165);
  // Waypoint keys mean nothing in a telemetry message, and the other way round.
  EXPECT_TRUE(p.parse("wpno:4,gla:1,glo:2").empty());
  EXPECT_EQ(p.position().lat, 0);
}

TEST(MqttPayloadParser, MissionOnceTheLastWaypointCarriesTheEndFlag) {
  MqttPayloadParser p;
  p.parse("wpno:1,la:515000000,lo:-1000000,al:2000,ac:1");
  p.parse("wpno:2,la:515100000,lo:-1000000,al:2000,ac:1,f:0");
  // The end flag is looked up in the entry that "wpc" names as the last, so a mission still being
  // received is held back.
  EXPECT_EQ(mission(p.parse("wpc:2,wpv:1")), nullptr) << "entry 2 lacks the end flag";
  EXPECT_EQ(mission(p.parse("wpc:0,wpv:1")), nullptr);
  p.parse("wpno:2,la:515100000,lo:-1000000,al:2000,ac:4,f:165");
  EXPECT_EQ(mission(p.parse("wpc:2,wpv:0")), nullptr);
  // 257 counts as valid, since its low byte is 1.
  auto outs = p.parse("wpc:2,wpv:257");
  const auto* m = mission(outs);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->count, 2);
  // items holds the full table; count tells how many entries belong to the mission.
  ASSERT_EQ(m->items.size(), 255u);
  EXPECT_EQ(m->items[0].lat, 515000000);
  EXPECT_EQ(m->items[1].action, 4);
  EXPECT_EQ(m->items[1].flag, 165);

  // The copy handed out does not change with later waypoint messages.
  p.parse("wpno:1,la:7");
  EXPECT_EQ(m->items[0].lat, 515000000);
  EXPECT_EQ(mission(p.parse("wpv:1")), nullptr) << "once per disarm";
  // The parser was not armed, so "arm:0" itself allows the mission again, without a change from
  // armed to disarmed.
  p.parse("arm:0");
  EXPECT_NE(mission(p.parse("wpc:2,wpv:1")), nullptr);
}

TEST(MqttPayloadParser, InitKeepsStickyStateAndResetClearsEverything) {
  MqttPayloadParser p;
  // The point puts the parser in decimal form, so 1.5 is stored as 15000000.
  p.parse("wpno:1,la:1.5,f:165");
  p.parse("hla:10,hlo:20,gla:1,glo:2,bpv:11.1,cs:N,wpc:1,wpv:1,arm:1");
  // init() clears the telemetry, the waypoint count and the sent-name mark, but keeps the home,
  // the number form and the waypoint table.
  p.init();
  EXPECT_EQ(p.position().lat, 0);
  EXPECT_EQ(p.status().vbat, 0);
  EXPECT_EQ(p.waypoint_count(), 0);
  EXPECT_EQ(count_names(p.parse("cs:N")), 1);
  EXPECT_TRUE(p.home_known());
  EXPECT_EQ(p.number_form(), MqttPayloadParser::NumberForm::decimal);
  EXPECT_EQ(p.waypoints()[0].lat, 15000000);

  p.reset();
  EXPECT_FALSE(p.home_known());
  EXPECT_EQ(p.number_form(), MqttPayloadParser::NumberForm::integer);
  EXPECT_EQ(p.waypoints()[0].lat, 0);
  EXPECT_EQ(p.waypoints()[0].flag, 0);
}

TEST(MqttPayloadParser, HostileValuesStayInsideTheirFields) {
  MqttPayloadParser p;
  // A '.' in an unknown item is enough to select decimal form, where values are read as floating
  // point. Converting a double that is out of range, infinite or NaN to an integer is undefined in
  // C++, so these payloads probe the step before that conversion.
  p.parse("x.y");
  for (const char* payload : {"gla:1e300,glo:-1e300,bpv:inf", "gla:nan,glo:0x7fffffff,bpv:-1e30",
                              "gla:51.5,glo:1,hds:1e308,hdr:1e308", "wpno:1,la:-inf,lo:9e99"}) {
    SCOPED_TRACE(payload);
    p.parse(payload);
  }
  // An infinite coordinate is stored as 0.
  EXPECT_EQ(p.waypoints()[0].lat, 0);
}

TEST(MqttPayloadParser, CoordinatesWithoutANumberMakeNoPositionOrHome) {
  struct Case {
    const char* payload;
    bool position;
  };
  // Integer form: a value that strtol reads nothing from is no coordinate.
  const Case integer[] = {
      {"gla:5,glo:", false},       {"gla:,glo:6", false},
      {"gla:x,glo:6", false},      {"gla:-,glo:6", false},
      {"gla:5,gla:,glo:6", false}, {"gla:5,glo:6,hds:100,hdr:90,glo:", false},
      {"gla: -5,glo:+6x", true},   {"gla:,gla:5,glo:6", true},
  };
  for (const auto& c : integer) {
    SCOPED_TRACE(c.payload);
    MqttPayloadParser p;
    auto outs = p.parse(c.payload);
    EXPECT_EQ(cmds(outs), c.position ? std::vector<MSPCmds>{G::TG_FRAME} : std::vector<MSPCmds>{});
    EXPECT_FALSE(p.home_known()) << "no home derived from a position that is not there";
  }
  // Decimal form: the same, and "nan" or "inf" are no coordinates either.
  const Case decimal[] = {
      {"gla,glo:2.5", false},      {"gla:,glo:2.5", false},    {"gla:nan,glo:2.5", false},
      {"gla:1.5,glo:-inf", false}, {"gla:.5,glo:-0.25", true}, {"gla:51,glo:0", true},
  };
  testsupport::LogCapture warnings;  // the valueless "gla" warns
  for (const auto& c : decimal) {
    SCOPED_TRACE(c.payload);
    MqttPayloadParser p;
    p.parse("x.y");
    auto outs = p.parse(c.payload);
    EXPECT_EQ(cmds(outs), c.position ? std::vector<MSPCmds>{G::TG_FRAME} : std::vector<MSPCmds>{});
  }
  // Home coordinates likewise; the value itself is still stored as read.
  MqttPayloadParser p;
  EXPECT_TRUE(p.parse("hla:,hlo:-1100000").empty());
  EXPECT_TRUE(p.parse("hla:514000000,hlo:abc").empty());
  EXPECT_FALSE(p.home_known());
  EXPECT_EQ(p.home().lat, 514000000);
  // "abc" was stored as 0 and replaced the -1100000 of the message before.
  EXPECT_EQ(p.home().lon, 0);
  // The coordinate left out waits for the next message that gives both.
  EXPECT_TRUE(p.parse("gla:515000000,glo:").empty());
  // Both coordinates are given again here; the latitude from the incomplete message is replaced,
  // not paired with the new longitude.
  auto outs = p.parse("glo:-1000000,gla:515000001");
  auto g = record<LTM_GFRAME>(outs, G::TG_FRAME);
  EXPECT_EQ(g.lat, 515000001);
  EXPECT_EQ(g.lon, -1000000);
}

// Everything the parser holds, to tell whether a message changed any of it.
std::vector<uint8_t> snapshot(const MqttPayloadParser& p) {
  std::vector<uint8_t> out;
  auto add = [&](const std::vector<uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  add(sede::write(p.position()));
  add(sede::write(p.home()));
  add(sede::write(p.attitude()));
  add(sede::write(p.extra()));
  add(sede::write(p.status()));
  for (const auto& wp : p.waypoints()) add(sede::write(wp));
  // The flight time has 16 bits and goes in as two bytes, so that a change in either half shows.
  out.push_back(static_cast<uint8_t>(p.flight_time()));
  out.push_back(static_cast<uint8_t>(p.flight_time() >> 8));
  out.push_back(p.waypoint_count());
  out.push_back(p.waypoint_valid());
  out.push_back(p.home_known());
  out.push_back(static_cast<uint8_t>(p.number_form()));
  return out;
}

// The integer value of the item `key` in a message, when there is one.
std::optional<long> item(std::string_view payload, std::string_view key) {
  // The first item with this key and a ':' is used; a key without ':' counts as absent.
  for (const std::string_view piece : text::split(payload, ',')) {
    const auto colon = piece.find(':');
    if (colon != std::string_view::npos && piece.substr(0, colon) == key)
      return text::leading_int<long>(piece.substr(colon + 1));
  }
  return std::nullopt;
}

TEST(MqttPayloadParser, ModemSessionYieldsItsFramesNameAndMission) {
  testsupport::LogCapture warnings;
  // One parser takes the whole session, because later messages rely on stored state: the mission
  // in the "wpv:1" message uses the "wpc:3" of the first telemetry message.
  MqttPayloadParser p;
  std::vector<std::vector<MqttOutput>> yielded;
  std::optional<long> latest_alt;
  for (const auto& m : modem::SESSION) {
    SCOPED_TRACE(m.payload);
    const auto before = snapshot(p);
    auto outs = p.parse(m.payload);
    std::vector<std::string> labels;
    for (const auto& o : outs) labels.push_back(modem::label(o));
    EXPECT_EQ(labels, m.outputs);
    // No message of the modem holds a '.', so its integers stay integers.
    EXPECT_EQ(p.number_form(), MqttPayloadParser::NumberForm::integer);
    if (std::string_view(m.payload).starts_with("cmd:")) {
      EXPECT_EQ(snapshot(p), before) << "an acknowledgement changes nothing";
    }

    // A position only where a message gives both coordinates, and then exactly those,
    // with the latest altitude of any message.
    if (const auto a = item(m.payload, "alt")) latest_alt = a;
    const auto lat = item(m.payload, "gla"), lon = item(m.payload, "glo");
    if (lat && lon && !std::string_view(m.payload).starts_with("wpno:")) {
      auto g = record<LTM_GFRAME>(outs, G::TG_FRAME);
      EXPECT_EQ(g.lat, *lat);
      EXPECT_EQ(g.lon, *lon);
      EXPECT_EQ(g.alt, latest_alt.value_or(0));
    }
    // Kept in step with SESSION, one entry per message, so that the lookup below can use the same
    // index.
    yielded.push_back(std::move(outs));
  }
  EXPECT_EQ(warnings.text, "") << "keys nothing reads pass without a word";

  // Finds a message's outputs by the start of its payload; the first match is used, so the prefix
  // must be long enough to be unique. A failed lookup marks the test as failed and still returns a
  // valid reference.
  auto at = [&](std::string_view start) -> const std::vector<MqttOutput>& {
    for (std::size_t i = 0; i < modem::SESSION.size(); ++i)
      if (std::string_view(modem::SESSION[i].payload).starts_with(start)) return yielded[i];
    ADD_FAILURE() << "no message " << start;
    return yielded.front();
  };

  // Armed in the modem's mode 3: position hold, not acro.
  auto s = record<LTM_SFRAME>(at("gla:515012345,arm:1"), G::TS_FRAME);
  EXPECT_EQ(s.mode(), MSPLTM::poshold);
  EXPECT_TRUE(s.armed());
  // "bpv:1598" times 10.
  EXPECT_EQ(s.vbat, 15980);
  EXPECT_EQ(p.status().mode(), MSPLTM::poshold) << "and still after the later \"ftm:3\" items";

  // The home estimated from distance and bearing lies within a few metres of the one the
  // low-priority message then gives exactly.
  auto derived = record<LTM_OFRAME>(at("gla:515013456"), G::TO_FRAME);
  // The units are 1e-7 degree, so both limits are a little over 2 m. The estimate takes 13 m at
  // bearing 198 from the craft: about 12.4 m south, or 1113 units, and 4.0 m west, or 581 units at
  // this latitude.
  EXPECT_NEAR(derived.lat, modem::HOME_LAT, 200);
  EXPECT_NEAR(derived.lon, modem::HOME_LON, 300);
  // The home is sent with each of these messages, although it is known after the first, and now
  // exactly as given.
  for (const char* low : {"pv:2,bcc:4,cs:HEXA7,hla:515012345,hlo:-1234567,hal:3520,ont:180",
                          "pv:2,bcc:4,cs:HEXA7,hla:515012345,hlo:-1234567,hal:3520,ont:240"}) {
    auto o = record<LTM_OFRAME>(at(low), G::TO_FRAME);
    EXPECT_EQ(o.lat, modem::HOME_LAT);
    EXPECT_EQ(o.lon, modem::HOME_LON);
    EXPECT_EQ(o.alt, 0);
    EXPECT_EQ(o.fix, 1);
  }
  EXPECT_EQ(
      frame(at("pv:2,bcc:4,cs:HEXA7,hla:515012345,hlo:-1234567,hal:3520,ont:180"), G::Tq_FRAME),
      (std::vector<uint8_t>{95, 0}));

  // After the one-coordinate messages, the next position has both and the stored fields.
  auto g = record<LTM_GFRAME>(at("gla:515014500"), G::TG_FRAME);
  // "gsp:240" divided by 100 and truncated.
  EXPECT_EQ(g.speed, 2);
  // This message has no altitude; 1550 came with the longitude-only message.
  EXPECT_EQ(g.alt, 1550);
  // The 14 satellites and the fix date from the first telemetry message and were not sent again.
  EXPECT_EQ(g.sats, 14 << 2 | 3);

  // One name and one mission of three points; the home point 0 went nowhere.
  std::vector<std::string> names;
  std::vector<MqttMission> missions;
  for (const auto& outs : yielded)
    for (const auto& o : outs) {
      if (auto* n = std::get_if<MqttCraftName>(&o)) names.push_back(n->name);
      if (auto* m = std::get_if<MqttMission>(&o)) missions.push_back(*m);
    }
  EXPECT_EQ(names, std::vector<std::string>{"HEXA7"});
  ASSERT_EQ(missions.size(), 1u);
  const auto& wps = missions[0].items;
  EXPECT_EQ(missions[0].count, 3);
  ASSERT_EQ(wps.size(), MqttPayloadParser::WP_TABLE_SIZE);
  // The initialiser runs number, action, latitude, longitude, altitude, p1, p2, p3, flag; this is
  // the one point with a p1.
  EXPECT_EQ(sede::write(wps[0]), sede::write(MSP_WP{1, 1, 515020000, -1230000, 3000, 5, 0, 0, 0}));
  EXPECT_EQ(sede::write(wps[1]), sede::write(MSP_WP{2, 1, 515030000, -1240000, 3500, 0, 0, 0, 0}));
  EXPECT_EQ(sede::write(wps[2]),
            sede::write(MSP_WP{3, 4, modem::HOME_LAT, modem::HOME_LON, 2000, 0, 0, 0, 165}));
  // All entries after the third are still zero, so the dropped point 0 left nothing behind.
  for (std::size_t i = 3; i < wps.size(); ++i)
    ASSERT_EQ(sede::write(wps[i]), sede::write(MSP_WP{})) << "entry " << i;
}

// SESSION and the seed file must hold the same messages in the same order, so a change to one
// needs the same change in the other.
TEST(MqttPayloadParser, ModemSessionIsTheFuzzerSeed) {
  const std::string seed = testsupport::read_file(
      testsupport::source_path("fuzz/seeds/fuzz-mqtt-payload/modem-session"));
  // Copied into strings so that the comparison is of text, not of the pointers in SESSION.
  std::vector<std::string> payloads;
  for (const auto& m : modem::SESSION) payloads.emplace_back(m.payload);
  EXPECT_EQ(testsupport::split_lines(seed), payloads);
}

}  // namespace
