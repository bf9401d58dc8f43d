// SPDX-License-Identifier: GPL-3.0-or-later
// tovo-sim-fc: its options, and the program itself started as a child, printing a
// device string that a peer then talks to.
#include "sim_fc_cli.hpp"

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "frame_encoder.hpp"
#include "main_loop.hpp"
#include "sim_peer.hpp"
#include "test_support.hpp"

namespace {

using namespace testsupport::simfc;
using simfctest::Peer;
using namespace std::chrono_literals;

// Tests the command line at two levels. parse_cli() is called directly with good and bad argument
// lists, and the built program is run as a child to check its output, service and exit status. In
// the second test the first line the child prints is the only source of its address, so that line
// must have arrived before a peer can connect.
TEST(SimFcCli, ReadsItsOptions) {
  std::string error;
  auto o = parse_cli({"--profile=multiwii", "--tcp=5761", "--baud=57600", "--ltm=5",
                      "--mavlink=2.5", "--mavlink-v1", "--capture=x.bin", "--capture-rate=20",
                      "--armed", "--listen-only", "--verbose"},
                     error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->profile, "multiwii");
  EXPECT_TRUE(o->tcp);
  EXPECT_EQ(o->port, 5761);
  EXPECT_EQ(o->baud, 57600u);
  EXPECT_EQ(o->ltm_hz, 5);
  EXPECT_EQ(o->mavlink_hz, 2.5);
  EXPECT_EQ(o->mavlink_version, 1);
  EXPECT_EQ(o->capture, "x.bin");
  EXPECT_EQ(o->capture_rate, 20);
  EXPECT_TRUE(o->armed && o->listen_only && o->verbose);
  // A bare --tcp leaves port 0, with which the system picks a free port at bind time; this is how
  // the next test avoids clashes.
  o = parse_cli({"--tcp"}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->port, 0);
  EXPECT_EQ(o->profile, "inav7");

  // Each entry pairs the arguments with the exact message expected, the offending text quoted in
  // it.
  struct Bad {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Bad> bad = {
      {{"--profile=apm"}, "unknown profile \"apm\""},
      {{"--profile"}, "option --profile needs a value"},
      {{"--tcp=port"}, "bad port \"port\""},
      {{"--tcp=70000"}, "bad port \"70000\""},
      {{"--baud=0"}, "bad baud rate \"0\""},
      {{"--ltm=-1"}, "bad rate \"-1\""},
      {{"--mavlink=fast"}, "bad rate \"fast\""},
      {{"--armed=yes"}, "unknown option \"--armed=yes\""},
      {{"-x"}, "unknown option \"-x\""},
  };
  for (const auto& b : bad) {
    // error is shared by all calls, so it is emptied to keep an earlier message from satisfying
    // the comparison.
    error.clear();
    EXPECT_FALSE(parse_cli(b.args, error)) << b.args[0];
    EXPECT_EQ(error, b.error) << b.args[0];
  }
}

TEST(SimFcCli, PrintsItsDeviceAndServesUntilTerminated) {
  const std::string prog = testsupport::build_path("tests/support/sim_fc/tovo-sim-fc");
  testsupport::ChildProcess child({prog, "--tcp", "--profile=btfl", "--ltm=20"},
                                  testsupport::ChildProcess::Output::collect);
  ASSERT_TRUE(child.started()) << child.err();
  // The child's exit also ends the wait; the prefix check below then fails and prints what the
  // child wrote.
  ASSERT_TRUE(testsupport::pump_until([&] {
    child.poll();
    return child.out().find('\n') != std::string::npos || !child.running();
  }));
  const std::string device = child.out().substr(0, child.out().find('\n'));
  // rfind with position 0 matches only at the start, so this is a prefix test.
  ASSERT_EQ(device.rfind("tcp://127.0.0.1:", 0), 0u) << child.out() << child.err();
  {
    Peer peer(device);
    ASSERT_TRUE(peer.is_open());
    peer.send(frame_encoder::msp_v1('<', msp::FC_VARIANT, {}));
    auto is_msp = [](const frame_parser::Frame& x) { return x.is_msp(); };
    auto is_ltm = [](const frame_parser::Frame& x) { return x.proto == frame_parser::Proto::ltm; };
    // Reply and telemetry share the line in no fixed order, so reading goes on until both kinds
    // have been seen.
    auto got = peer.read_until([&](const std::vector<frame_parser::Frame>& f) {
      return std::any_of(f.begin(), f.end(), is_msp) && std::any_of(f.begin(), f.end(), is_ltm);
    });
    auto reply = std::find_if(got.begin(), got.end(), is_msp);
    ASSERT_NE(reply, got.end());
    EXPECT_EQ(reply->payload, (std::vector<uint8_t>{'B', 'T', 'F', 'L'}));
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), is_ltm));
  }
  // The peer left while telemetry was on its way: the program goes on serving.
  Peer again(device);
  again.send(frame_encoder::msp_v1('<', msp::FC_VERSION, {}));
  auto got = again.read_until([](const std::vector<frame_parser::Frame>& f) {
    return std::any_of(f.begin(), f.end(), [](auto& x) { return x.is_msp(); });
  });
  // Telemetry may arrive around the reply, so any MSP frame with version 4.3.2 will do.
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](auto& x) {
    return x.is_msp() && x.payload == std::vector<uint8_t>{4, 3, 2};
  }));
  // poll() comes first, so that an exit in the meantime is noticed before running() is asked.
  child.poll();
  EXPECT_TRUE(child.running()) << child.err();
  child.stop();

  auto r = testsupport::run_process({prog, "--profile=apm"});
  // Bad options end with status 2 and the usage text; the unusable capture below passes the option
  // check and ends with status 1.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("tovo-sim-fc: unknown profile \"apm\"\nUsage: tovo-sim-fc", 0), 0u)
      << r.err;
  r = testsupport::run_process({prog, "--capture=/nonexistent.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no frames in capture /nonexistent.bin"), std::string::npos) << r.err;
}

}  // namespace
