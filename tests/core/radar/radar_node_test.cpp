// SPDX-License-Identifier: GPL-3.0-or-later
// A radar node on a line of its own, played by the test on a pty: the fake controller's
// replies byte for byte, the position it gives, the node's reports in the traffic list, the
// no-poll flag, a node's request on the main link, and the 15 s retry of a link that would
// not open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core_harness.hpp"
#include "frame_encoder.hpp"
#include "le_bytes.hpp"
#include "log_tail.hpp"
#include "node_pty.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::TempDir;
using C = MSPCmds;
using Bytes = std::vector<uint8_t>;
namespace fe = frame_encoder;

namespace {

uint16_t code(C c) { return static_cast<uint16_t>(c); }

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes raw_gps(int32_t lat, int32_t lon) {
  le::Writer w;
  w.u8(2).u8(42).i32(lat).i32(lon).i16(0).u16(0).u16(0).u16(99);
  return w.take();
}

Bytes node_pos(uint8_t id, uint8_t state, int32_t lat, int32_t lon, int32_t alt_cm, uint16_t hdg,
               uint16_t speed_cms, uint8_t lq) {
  le::Writer w;
  w.u8(id).u8(state).i32(lat).i32(lon).i32(alt_cm).u16(hdg).u16(speed_cms).u8(lq);
  return w.take();
}

// A core whose main link stays closed, with one radar link on the node's pty, opened.
struct NodeRig {
  explicit NodeRig(const std::string& device, int32_t debug_flags = 0)
      : h(CoreHarness::with_cli(options(device, debug_flags), false)) {
    h.core.radar().set_dump_folder(dump.path());
    h.core.radar().setup_radar_devices();
  }
  static cli::Options options(const std::string& device, int32_t debug_flags) {
    cli::Options o;
    o.radar_devices = {device};
    o.debug_flags = debug_flags;
    return o;
  }
  RadarTraffic& radar() { return h.core.radar(); }

  TempDir dump;
  CoreHarness h;
};

// The node asks; the frame that comes back, whole.
Bytes ask(NodePty& node, const Bytes& request) {
  const size_t before = node.frames().size();
  node.send(request);
  if (!node.wait_frames(before + 1)) return {};
  return node.frames().back().raw;
}

TEST(RadarNode, FakeControllerRepliesByteForByte) {
  NodePty node;
  NodeRig rig(node.device());
  ASSERT_TRUE(rig.radar().links().links().at(0).serial->get_available());
  auto& fakes = rig.h.fakes;
  fakes.map_view.centre = {45.0625, 7.5};

  struct Case {
    const char* what;
    C cmd;
    Bytes reply;
  };
  const Case fixed[] = {
      {"variant without a ground-station position", C::FC_VARIANT, text("GCS")},
      {"version 6.6.6", C::FC_VERSION, {6, 6, 6}},
      {"name", C::NAME, text("TOVO Fake Node")},
      {"status", C::STATUS, {0xE8, 0x03, 0x00, 0x00, 0x83, 0x00, 0x00, 0x10, 0x10, 0x00, 0x00}},
      {"analog", C::ANALOG, {0x76, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"box ids", C::BOXIDS, {0x00, 0x33, 0x01, 0x02, 0x23, 0x05, 0x06, 0x07, 0x20,
                              0x08, 0x03, 0x21, 0x0C, 0x24, 0x25, 0x15, 0x0D, 0x13,
                              0x1A, 0x26, 0x1B, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C}},
      {"fix at the map centre", C::RAW_GPS, raw_gps(450625000, 75000000)},
  };
  for (const auto& c : fixed) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask(node, fe::msp_v1('<', uint8_t(code(c.cmd)), {})),
              fe::msp_v1('>', uint8_t(code(c.cmd)), c.reply));
  }

  // A known home comes before the map centre...
  rig.h.state().flight.home = {50.125, 8.375};
  rig.h.state().flight.home_known = true;
  EXPECT_EQ(ask(node, fe::msp_v1('<', 106, {})),
            fe::msp_v1('>', 106, raw_gps(501250000, 83750000)));
  // ...and the ground station's own position before both; with it the controller is INAV.
  fakes.gcs_icon.location = geo::Position{-33.875, 151.25};
  EXPECT_EQ(ask(node, fe::msp_v1('<', 106, {})),
            fe::msp_v1('>', 106, raw_gps(-338750000, 1512500000)));
  EXPECT_EQ(ask(node, fe::msp_v1('<', 2, {})), fe::msp_v1('>', 2, text("INAV")));
  // A request the fake controller does not know gets no answer; the next one is answered.
  node.send(fe::msp_v1('<', code(C::MISC), {}));
  EXPECT_EQ(ask(node, fe::msp_v1('<', 3, {})), fe::msp_v1('>', 3, Bytes{6, 6, 6}));
  EXPECT_EQ(node.frames().size(), std::size(fixed) + 4);
}

TEST(RadarNode, PositionsBecomeNamedEntriesAndCutOnesAreIgnored) {
  NodePty node;
  LogTail log;
  NodeRig rig(node.device(), static_cast<int32_t>(TOVODEBUG_FLAGS::RADAR));
  auto& radar = rig.radar();
  EXPECT_FALSE(rig.h.state().link.no_poll);

  struct Case {
    uint8_t id;
    const char* name;
  };
  // Names run from "A" for node 0; beyond "Z" the number stands (a letter there would be a
  // byte above 0x7F).
  const Case nodes[] = {{0, "⚙ inav A"}, {2, "⚙ inav C"}, {25, "⚙ inav Z"}, {63, "⚙ inav 63"}};
  for (const auto& n : nodes) {
    node.send(fe::msp_v2('<', code(C::COMMON_SET_RADAR_POS),
                         node_pos(n.id, 1, 515000000 + n.id, -2500000, 12345, 270, 1550, 90)));
  }
  ASSERT_TRUE(rig.h.run_until([&] { return radar.traffic().size() == 4; }));
  EXPECT_TRUE(rig.h.state().link.no_poll);
  for (const auto& n : nodes) {
    SCOPED_TRACE(int(n.id));
    const RadarPlot* p = radar.find_radar_data(n.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, n.name);
    EXPECT_EQ(p->source, RadarPlot::SOURCE_INAV);
    EXPECT_EQ(p->state, 1);
    EXPECT_DOUBLE_EQ(p->latitude, (515000000 + n.id) / 1e7);
    EXPECT_DOUBLE_EQ(p->longitude, -0.25);
    EXPECT_DOUBLE_EQ(p->altitude, 123.45);
    EXPECT_EQ(p->heading, 270);
    EXPECT_DOUBLE_EQ(p->speed, 15.5);
    EXPECT_EQ(p->lq, 90);
  }
  const std::string c = "{id=2 name=⚙ inav C lat=51.5000002 lon=-0.25 alt=123.45 state=1 source=1}";
  EXPECT_TRUE(rig.h.calls().contains("RadarView.update(" + c + ", false)")) << rig.h.calls().text();
  EXPECT_TRUE(rig.h.calls().contains("TOVOMarkers.update_radar(" + c + ")"));
  EXPECT_TRUE(rig.h.calls().faults().empty());
  EXPECT_EQ(log.lines_with("RDR-recv 2: Lat, Lon 51.500000 -0.250000").size(), 1u);
  EXPECT_EQ(log.lines_with("RDR-msg: MSP_CMDS_COMMON_SET_RADAR_POS").size(), 4u);

  // A report a byte short would have put node 5 at 0°N 0°E: it is ignored. A later whole
  // one moves node 0.
  auto cut = node_pos(5, 1, 515000000, -2500000, 0, 0, 0, 0);
  cut.pop_back();
  node.send(fe::msp_v2('<', code(C::COMMON_SET_RADAR_POS), cut));
  node.send(fe::msp_v2('<', code(C::COMMON_SET_RADAR_POS), node_pos(0, 3, 1, 2, 0, 0, 0, 0)));
  ASSERT_TRUE(rig.h.run_until([&] { return radar.find_radar_data(0)->state == 3; }));
  EXPECT_EQ(radar.find_radar_data(5), nullptr);
  EXPECT_EQ(radar.traffic().size(), 4u);

  // Other messages are only logged.
  node.send(fe::msp_v1('<', code(C::MISC), Bytes{1, 2}));
  ASSERT_TRUE(log.wait_for("RADAR: MSP_CMDS_MISC 114 (2)\n"));
}

TEST(RadarNode, RequestOnTheMainLinkIsAnsweredThere) {
  CoreHarness h;
  h.fakes.gcs_icon.location = geo::Position{10.5, 20.25};
  h.fc.clear_log();
  auto replies = [&] {
    std::vector<frame_parser::Frame> r;
    for (const auto& f : h.fc.log())
      if (f.is_msp() && f.direction == '>') r.push_back(f);
    return r;
  };
  // A link that expects replies takes a request for a bad frame: the node's NAME still
  // reaches the fake controller...
  h.fc.send_msp(code(C::NAME), {}, testsupport::SimFc::MspVersion::v1, '<');
  ASSERT_TRUE(h.run_until([&] { return replies().size() == 1; }));
  EXPECT_EQ(replies()[0].raw, fe::msp_v1('>', 10, text("TOVO Fake Node")));
  EXPECT_TRUE(h.state().link.no_poll);
  // ...and in relaxed mode every request of the node does.
  h.core.link().set_relaxed(true);
  h.fc.send_msp(code(C::FC_VARIANT), {}, testsupport::SimFc::MspVersion::v1, '<');
  h.fc.send_msp(code(C::RAW_GPS), {}, testsupport::SimFc::MspVersion::v1, '<');
  ASSERT_TRUE(h.run_until([&] { return replies().size() == 3; }));
  EXPECT_EQ(replies()[1].raw, fe::msp_v1('>', 2, text("INAV")));
  EXPECT_EQ(replies()[2].raw, fe::msp_v1('>', 106, raw_gps(105000000, 202500000)));
}

TEST(RadarNode, LinkThatWouldNotOpenIsTriedEveryFifteenSeconds) {
  NodePty node;
  TempDir dir;
  const std::string device = dir.file("node");  // not there yet
  LogTail log;
  NodeRig rig(device);
  auto& radar = rig.radar();
  const auto& link = *radar.links().links().at(0).serial;
  EXPECT_EQ(log.lines_with("Set up radar device " + device).size(), 1u);
  EXPECT_EQ(log.lines_with("Radar reader " + device).size(), 1u);
  EXPECT_FALSE(link.get_available());
  EXPECT_TRUE(radar.lookup_radar(device));
  EXPECT_FALSE(radar.lookup_radar(node.device()));
  EXPECT_FALSE(radar.dumping());

  rig.h.timers.advance(15000);
  EXPECT_EQ(log.lines_with("Radar reader " + device).size(), 2u);
  ASSERT_EQ(symlink(node.device().c_str(), device.c_str()), 0);
  rig.h.timers.advance(14999);
  EXPECT_FALSE(link.get_available());
  rig.h.timers.advance(1);
  EXPECT_TRUE(link.get_available());
  EXPECT_EQ(log.lines_with("start radar reader " + device).size(), 1u);
  EXPECT_TRUE(radar.dumping());
  // Open links are left alone by the next runs.
  rig.h.timers.advance(15000);
  EXPECT_EQ(log.lines_with("start radar reader").size(), 1u);
  EXPECT_EQ(ask(node, fe::msp_v1('<', 3, {})), fe::msp_v1('>', 3, Bytes{6, 6, 6}));

  // From the opening on, the list is dumped every 5 minutes.
  rig.h.timers.advance(RadarTraffic::dump_interval_ms);
  size_t dumps = 0;
  for (const auto& e : std::filesystem::directory_iterator(rig.dump.path())) {
    EXPECT_TRUE(e.path().filename().string().starts_with("radar_")) << e.path();
    ++dumps;
  }
  EXPECT_EQ(dumps, 1u);
}

}  // namespace
