// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated controller on a real pty and on loopback TCP: each MSP version answered
// in its own, the one-in-flight count, the fault switches, hang-ups and reconnection,
// listen-only, pacing, and waiting on a main loop.
#include <glib-unix.h>
#include <gtest/gtest.h>

#include <thread>

#include "frame_encoder.hpp"
#include "main_loop.hpp"
#include "sim_fc.hpp"
#include "sim_peer.hpp"
#include "test_support.hpp"

namespace {

namespace fe = frame_encoder;
using simfctest::Peer;
using testsupport::SimFc;
using Bytes = std::vector<uint8_t>;
using frame_parser::Frame;
using frame_parser::Proto;
using namespace std::chrono_literals;
namespace msp = testsupport::simfc::msp;

// Each test sets up a SimFc, starts it on a pty or TCP port, and talks to it through a Peer that
// parses whatever comes back. Results are checked from both ends: the frames the Peer received,
// and the simulator's own log and counters. The simulator works on its own thread, so its counters
// are read after a reply has arrived or through wait_for() with a time limit. Tests with several
// requests end with API_VERSION as a marker, and its reply shows that everything before it has
// been dealt with. Faults and streams are mostly set before the line is started.
Bytes v1(uint8_t cmd, Bytes p = {}) { return fe::msp_v1('<', cmd, p); }
Bytes v2(uint16_t cmd, Bytes p = {}) { return fe::msp_v2('<', cmd, p); }

// "<direction><command>" of each frame, e.g. ">1 !2".
std::string shape(const std::vector<Frame>& frames) {
  // Frames without a direction, LTM and MAVLink, get '~' in its place, so an LTM 'S' frame reads
  // "~83".
  std::string s;
  for (const auto& f : frames) {
    if (!s.empty()) s += ' ';
    s += static_cast<char>(f.direction ? f.direction : '~');
    s += std::to_string(f.cmd);
  }
  return s;
}

// Reads until the reply to API_VERSION (the marker each case sends last) arrives.
std::vector<Frame> until_marker(Peer& peer) {
  // Only the newest frame is looked at, and the test for an empty list has to come before back().
  return peer.read_until(
      [](const std::vector<Frame>& f) { return !f.empty() && f.back().cmd == msp::API_VERSION; });
}

TEST(SimFcLine, AnswersEachMspVersionInItsOwn) {
  SimFc fc(SimFc::Profile::inav7());
  fc.start_pty();
  Peer peer(fc.device());
  ASSERT_TRUE(peer.is_open());
  peer.send(Bytes{0x00, 'z', 0x7F});  // noise first
  peer.send(v1(msp::API_VERSION));
  peer.send(v2(msp::FC_VARIANT));
  // An MSP v2 request wrapped in a v1 frame must come back wrapped the same way.
  peer.send(fe::msp_v2_in_v1('<', msp::FC_VERSION, {}));
  peer.send(v1(msp::BOXNAMES));
  peer.send(v1(msp::IDENT));
  auto got = peer.read_frames(5);
  // The replies keep the order of the requests, and this profile answers IDENT with an error
  // frame.
  ASSERT_EQ(shape(got), ">1 >2 >3 >116 !100");
  EXPECT_EQ(got[0].proto, Proto::msp_v1);
  EXPECT_EQ(got[0].payload, (Bytes{0, 2, 5}));
  EXPECT_EQ(got[1].proto, Proto::msp_v2);
  EXPECT_EQ(got[1].payload, (Bytes{'I', 'N', 'A', 'V'}));
  EXPECT_EQ(got[2].proto, Proto::msp_v2_in_v1);
  EXPECT_EQ(got[2].payload, (Bytes{7, 1, 0}));
  EXPECT_TRUE(got[3].jumbo);  // the box names of current INAV need more than 255 bytes
  EXPECT_GT(got[3].payload.size(), 255u);
  EXPECT_EQ(got[4].proto, Proto::msp_v1);

  auto reqs = fc.requests();
  ASSERT_EQ(reqs.size(), 5u);
  EXPECT_EQ(reqs[1].proto, Proto::msp_v2);
  EXPECT_EQ(fc.count(msp::API_VERSION), 1);
  // Exactly the three noise bytes sent first; they appear in no request.
  EXPECT_EQ(fc.unparsed_bytes(), 3u);
  EXPECT_EQ(fc.sent().size(), 5u);
  EXPECT_TRUE(fc.sent()[0].reply);
}

TEST(SimFcLine, CountsRequestsSentWhileAReplyIsOwed) {
  SimFc fc;
  fc.start_pty();
  Peer peer(fc.device());
  // One at a time: no overlap.
  for (int i = 0; i < 3; ++i) {
    // The next request waits for the reply to this one, so nothing is owed when it arrives.
    peer.send(v2(msp::STATUS));
    ASSERT_EQ(peer.read_frames(1).size(), 1u);
  }
  EXPECT_EQ(fc.overlapping_requests(), 0);
  // Two in one write: the second arrives before the first reply left.
  Bytes two = v2(msp::STATUS);
  Bytes more = v2(msp::ANALOG);
  two.insert(two.end(), more.begin(), more.end());
  // A single write puts both requests on the line together, so the second is there while the first
  // is still unanswered.
  peer.send(two);
  EXPECT_EQ(shape(peer.read_frames(2)), ">101 >110");
  EXPECT_EQ(fc.overlapping_requests(), 1);
  // Clears the overlap count together with the log.
  fc.clear_log();
  EXPECT_EQ(fc.overlapping_requests(), 0);
  EXPECT_TRUE(fc.log().empty());
}

TEST(SimFcLine, FaultSwitches) {
  using Fault = SimFc::Fault;
  // arm sets the fault on a new simulator, sent lists the requests in order, and expect is the
  // shape() of everything that comes back.
  struct Case {
    const char* what;
    std::function<void(SimFc&)> arm;
    std::vector<Bytes> sent;
    std::string expect;
  };
  // A third argument to fault() limits how often it strikes: with 2, the first two of three
  // FC_VARIANT requests go unanswered and the third gives ">2". fault_nth() and fault_every()
  // count requests of any command: with every second one dropped, numbers 2 and 4 of five are
  // lost, leaving ">2 >2 >1".
  const std::vector<Case> cases = {
      {"error reply",
       [](SimFc& fc) { fc.fault(msp::FC_VARIANT, Fault::error_reply()); },
       {v2(msp::FC_VARIANT), v2(msp::API_VERSION)},
       "!2 >1"},
      {"no reply",
       [](SimFc& fc) { fc.fault(msp::FC_VARIANT, Fault::no_reply()); },
       {v2(msp::FC_VARIANT), v2(msp::API_VERSION)},
       ">1"},
      {"cut",
       [](SimFc& fc) { fc.fault(msp::FC_VARIANT, Fault::cut(2)); },
       {v2(msp::FC_VARIANT), v2(msp::API_VERSION)},
       ">2 >1"},
      {"unasked before",
       [](SimFc& fc) {
         // Without a third argument the extra frame goes out ahead of the reply; the next case
         // passes false to send it after.
         fc.fault(msp::FC_VARIANT, Fault::unasked(77, {1, 2, 3}));
       },
       {v2(msp::FC_VARIANT), v2(msp::API_VERSION)},
       ">77 >2 >1"},
      {"unasked after",
       [](SimFc& fc) { fc.fault(msp::FC_VARIANT, Fault::unasked(77, {}, false)); },
       {v2(msp::FC_VARIANT), v2(msp::API_VERSION)},
       ">2 >77 >1"},
      {"only twice",
       [](SimFc& fc) { fc.fault(msp::FC_VARIANT, Fault::no_reply(), 2); },
       {v2(msp::FC_VARIANT), v2(msp::FC_VARIANT), v2(msp::FC_VARIANT), v2(msp::API_VERSION)},
       ">2 >1"},
      {"the second request",
       [](SimFc& fc) { fc.fault_nth(2, Fault::error_reply()); },
       {v2(msp::FC_VARIANT), v2(msp::FC_VARIANT), v2(msp::API_VERSION)},
       ">2 !2 >1"},
      {"every second request",
       [](SimFc& fc) { fc.fault_every(2, Fault::no_reply()); },
       {v2(msp::FC_VARIANT), v2(msp::STATUS), v2(msp::FC_VARIANT), v2(msp::STATUS),
        v2(msp::API_VERSION)},
       ">2 >2 >1"},
  };
  for (const auto& c : cases) {
    // A new simulator for each case, because faults and request counts would otherwise carry over.
    SimFc fc;
    c.arm(fc);
    fc.start_pty();
    Peer peer(fc.device());
    for (const auto& b : c.sent) peer.send(b);
    auto got = until_marker(peer);
    EXPECT_EQ(shape(got), c.expect) << c.what;
    // The name of the case also selects this extra check, so both have to be changed together. A
    // cut reply is still a valid frame, only with its payload shortened to two bytes.
    if (std::string(c.what) == "cut") {
      EXPECT_EQ(got.at(0).payload, (Bytes{'I', 'N'}));
    }
    if (std::string(c.what) == "unasked before") {
      EXPECT_EQ(got.at(0).payload, (Bytes{1, 2, 3}));
    }
  }
}

TEST(SimFcLine, AHeldReplyIsOwedUntilReleased) {
  SimFc fc;
  fc.fault(msp::SET_WP, SimFc::Fault::hold());
  fc.start_pty();
  Peer peer(fc.device());
  SimFc::Waypoint w;
  w.number = 1;
  w.flag = 165;
  peer.send(v2(msp::SET_WP, testsupport::simfc::encode(w)));
  // The reply must be held before the next request goes out, or that request might not count as
  // overlapping.
  ASSERT_TRUE(fc.wait_for([&] { return fc.held() == 1; }, 5s));
  // The request took effect at once; only its answer waits.
  peer.send(v2(msp::WP_GETINFO));
  auto got = peer.read_frames(1);
  ASSERT_EQ(shape(got), ">20");
  EXPECT_EQ(got[0].payload, (Bytes{0, 120, 1, 1}));
  // WP_GETINFO came while the answer to SET_WP was still owed.
  EXPECT_EQ(fc.overlapping_requests(), 1);
  fc.release();
  EXPECT_EQ(shape(peer.read_frames(1)), ">209");
  EXPECT_EQ(fc.held(), 0u);
  peer.send(v2(msp::API_VERSION));
  EXPECT_EQ(shape(peer.read_frames(1)), ">1");
  // Still 1: once the held reply has gone out nothing is owed, so the last request adds no
  // overlap.
  EXPECT_EQ(fc.overlapping_requests(), 1);
}

TEST(SimFcLine, SilenceLastsUntilItIsLifted) {
  SimFc fc;
  // The fault strikes once, but the silence it starts goes on and swallows the FC_VARIANT request
  // too, until set_silent(false).
  fc.fault(msp::STATUS, SimFc::Fault::silence(), 1);
  fc.stream(SimFc::Stream::ltm(50, "S"));
  fc.start_pty();
  Peer peer(fc.device());
  // One received frame proves that the stream was running before the silence began.
  peer.read_frames(1);  // the stream runs
  peer.send(v2(msp::STATUS));
  peer.send(v2(msp::FC_VARIANT));
  // Requests are logged even when they are not answered. Waiting for both makes sure they were
  // taken in before the silence is lifted.
  ASSERT_TRUE(fc.wait_for([&] { return fc.requests().size() == 2; }, 5s));
  const size_t streamed = fc.sent().size();
  fc.set_silent(false);
  peer.send(v2(msp::API_VERSION));
  auto got = until_marker(peer);
  // Neither request was answered, and the stream paused meanwhile or went on; nothing
  // but LTM came before the marker's reply.
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].proto, Proto::ltm);
  // At least the marker's reply was added to the log after the count was taken.
  EXPECT_GE(fc.sent().size(), streamed + 1);
}

TEST(SimFcLine, RebootAcknowledgesThenHangsUpAndComesBackOnThePty) {
  SimFc fc;
  // Sets the clock to something other than zero, so that the check after the reboot can show it
  // was reset.
  fc.state([](SimFc::State& s) { s.rtc_seconds = 1700000000; });
  fc.start_pty();
  Peer peer(fc.device());
  peer.send(v2(msp::REBOOT));
  EXPECT_TRUE(peer.wait_hang_up());
  // The acknowledgement has to arrive before the line drops, and it is the only frame.
  EXPECT_EQ(shape(peer.take()), ">68");
  ASSERT_TRUE(fc.wait_for([&] { return fc.hang_ups() == 1; }, 5s));
  EXPECT_EQ(fc.state().reboots, 1);
  EXPECT_EQ(fc.state().rtc_seconds, 0u);
  // The same device string reaches the controller again.
  ASSERT_TRUE(peer.open(fc.device()));
  peer.send(v2(msp::API_VERSION));
  EXPECT_EQ(shape(peer.read_frames(1)), ">1");
  EXPECT_EQ(fc.pty_path().rfind("/dev/pts/", 0), 0u);
}

TEST(SimFcTcp, AcceptsAgainAfterAHangUpOrAPeerLeaving) {
  SimFc fc(SimFc::Profile::btfl());
  // Counts requests, so it hits API_VERSION in the first connection and leaves the later ones
  // alone.
  fc.fault_nth(2, SimFc::Fault::hang_up());
  fc.start_tcp();
  ASSERT_EQ(fc.device().rfind("tcp://127.0.0.1:", 0), 0u);
  {
    Peer peer(fc.device());
    peer.send(v1(msp::FC_VARIANT));
    EXPECT_EQ(peer.read_frames(1).at(0).payload, (Bytes{'B', 'T', 'F', 'L'}));
    peer.send(v1(msp::API_VERSION));  // the second request: the line drops
    EXPECT_TRUE(peer.wait_hang_up());
    // The line drops instead of a reply, so nothing is left to take.
    EXPECT_TRUE(peer.take().empty());
  }
  {
    Peer peer(fc.device());
    peer.send(v1(msp::API_VERSION));
    EXPECT_EQ(peer.read_frames(1).at(0).payload, (Bytes{0, 1, 44}));
  }  // leaves without a word
  Peer peer(fc.device());
  peer.send(v1(msp::FC_VERSION));
  EXPECT_EQ(peer.read_frames(1).at(0).payload, (Bytes{4, 3, 2}));
  EXPECT_EQ(fc.connections(), 3);
  // Three connections but one hang-up: a peer that closes its own end is not counted.
  EXPECT_EQ(fc.hang_ups(), 1);
}

TEST(SimFcStreams, LtmAtItsRateBesideMsp) {
  SimFc fc;
  fc.stream(SimFc::Stream::ltm(50, "SG"));
  fc.start_pty();
  Peer peer(fc.device());
  peer.send(v1(msp::API_VERSION));
  // Eleven 'S' frames span ten periods, which the timing check below needs.
  auto got = peer.read_until([](const std::vector<Frame>& f) {
    return std::count_if(f.begin(), f.end(), [](auto& x) { return x.cmd == 'S'; }) >= 11;
  });
  // The reply is sent once and arrives whole among the telemetry frames.
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& f) { return f.is_msp(); }), 1);
  std::vector<SimFc::Clock::time_point> at;
  // Uses the simulator's own send times, so delays in reading on the test's side do not distort
  // the spacing.
  for (const auto& s : fc.sent())
    if (s.frame.proto == Proto::ltm && s.frame.cmd == 'S') at.push_back(s.at);
  ASSERT_GE(at.size(), 11u);
  // Ten periods of 20 ms (less what the first round was late by): the rounds are paced,
  // not sent as fast as the line takes them.
  EXPECT_GE(at[10] - at[0], 150ms);
}

TEST(SimFcStreams, MavlinkFollowsTheStateAndCountsHeartbeats) {
  SimFc fc;
  // 50 rounds a second of MAVLink v1, restricted to message 0, the heartbeat; this is why every
  // frame can be read as one below.
  fc.stream(SimFc::Stream::mavlink(50, 1, {0}));
  fc.start_tcp();
  Peer peer(fc.device());
  auto first = peer.read_frames(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].proto, Proto::mavlink_v1);
  // Byte 6 of a heartbeat payload is base_mode, after four bytes of custom_mode and one each for
  // type and autopilot. Its bit 0x80 says armed.
  EXPECT_EQ(first[0].payload.at(6) & 0x80, 0);
  // The state is changed while the stream runs; later heartbeats must pick it up. Frames sent
  // before the change may still arrive, hence the reading until the bit appears.
  fc.state([](SimFc::State& s) { s.armed = true; });
  auto armed = peer.read_until(
      [](const std::vector<Frame>& f) { return !f.empty() && (f.back().payload.at(6) & 0x80); });
  ASSERT_FALSE(armed.empty());
  EXPECT_EQ(armed.back().payload[6] & 0x80, 0x80);
  // Heartbeats that come in are counted (the program sends one every eighth message).
  Bytes hb = fe::mavlink_v1({0, 255, 0}, 0, Bytes(9, 0), 50);
  peer.send(hb);
  peer.send(hb);
  EXPECT_TRUE(fc.wait_for([&] { return fc.heartbeats() == 2; }, 5s));
}

TEST(SimFcStreams, ReplaysACaptureFrameByFrame) {
  const std::string file = std::string(TOVO_SHARED_FIXTURES) + "/inav/ltm-7.0.0.bin";
  SimFc fc;
  fc.stream(SimFc::Stream::capture(file, 2000));
  fc.start_pty();
  Peer peer(fc.device());
  // Two more than the 126 frames of the file, to see the replay start over.
  auto got = peer.read_frames(126 + 2);
  ASSERT_EQ(got.size(), 128u);
  const auto s = testsupport::read_file(file);
  frame_parser::Parser p;
  auto frames = p.feed(Bytes(s.begin(), s.end()));
  ASSERT_EQ(frames.size(), 126u);
  // The index wraps with the file: received frames 126 and 127 must equal frames 0 and 1.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].raw, frames[i % 126].raw) << i;
  // A capture that cannot be read is reported while the stream is being set up, not later from the
  // simulator's thread.
  EXPECT_THROW(fc.stream(SimFc::Stream::capture("/nonexistent/capture.bin", 10)),
               std::runtime_error);
}

TEST(SimFcLine, ListenOnlyLogsAndAnswersNothing) {
  SimFc::Options o;
  o.listen_only = true;
  SimFc fc(SimFc::Profile::inav7(), o);
  // A stream is configured as well, so the empty sent() at the end covers telemetry and not only
  // replies.
  fc.stream(SimFc::Stream::ltm(100));
  fc.start_tcp();
  Peer peer(fc.device());
  peer.send(v2(msp::STATUS));
  peer.send(Bytes{1, 2, 3, 4});
  peer.send(fe::ltm('S', Bytes(7, 0)));
  peer.send(fe::mavlink_v1({0, 1, 1}, 0, Bytes(9, 0), 50));
  // The request, the LTM frame and the heartbeat make three entries; the four loose bytes are only
  // counted as unparsed.
  ASSERT_TRUE(fc.wait_for([&] { return fc.log().size() == 3; }, 5s));
  EXPECT_EQ(fc.count(msp::STATUS), 1);
  EXPECT_EQ(fc.heartbeats(), 1);
  EXPECT_EQ(fc.unparsed_bytes(), 4u);
  EXPECT_TRUE(fc.sent().empty());
}

TEST(SimFcLine, PacesItsOutputAtTheBaudRate) {
  SimFc::Options o;
  o.baud = 19200;
  SimFc fc(SimFc::Profile::inav7(), o);
  fc.start_pty();
  Peer peer(fc.device());
  // Taken before the request is written, so the measured time covers both directions.
  const auto start = SimFc::Clock::now();
  peer.send(v2(msp::BOXNAMES));
  auto got = peer.read_frames(1);
  const auto took = SimFc::Clock::now() - start;
  ASSERT_EQ(got.size(), 1u);
  // At 10 bits a byte the request and the reply take this long on a real line.
  const auto line = std::chrono::microseconds((got[0].raw.size() + 9) * 10'000'000 / o.baud);
  // The 9 added above is the length of the request, an MSP v2 frame without payload. A reply of
  // 300 bytes would give 309 * 10,000,000 / 19200 = 160937 microseconds, and one tenth of that is
  // allowed as tolerance.
  EXPECT_GE(took, line * 9 / 10);
}

// A reader on the main loop, as an in-process core has one, waits with the main-loop
// pump; the simulator's thread serves it meanwhile.
TEST(SimFcLine, ServesAReaderOnTheMainLoop) {
  SimFc fc;
  fc.start_pty();
  // Non-blocking, so that a read in the callback can never stall the main loop; O_NOCTTY keeps the
  // pty from becoming the controlling terminal.
  int fd = ::open(fc.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // The parser lives across callbacks, because a reply may arrive in several reads.
  struct Reader {
    frame_parser::Parser parser;
    int replies = 0;
  } reader;
  const guint watch = g_unix_fd_add(
      fd, G_IO_IN,
      [](gint f, GIOCondition, gpointer p) -> gboolean {
        auto* r = static_cast<Reader*>(p);
        uint8_t buf[512];
        ssize_t n = ::read(f, buf, sizeof buf);
        // Zero or an error adds nothing, and the watch stays in place for the next event.
        if (n > 0)
          r->replies += static_cast<int>(r->parser.feed({buf, static_cast<size_t>(n)}).size());
        return G_SOURCE_CONTINUE;
      },
      &reader);
  Bytes req = v2(msp::API_VERSION);
  ASSERT_EQ(::write(fd, req.data(), req.size()), static_cast<ssize_t>(req.size()));
  EXPECT_TRUE(testsupport::pump_until([&] { return reader.replies == 1; }, 5000));
  EXPECT_EQ(fc.count(msp::API_VERSION), 1);
  // The watch goes before the descriptor is closed and before reader leaves scope, since the
  // callback uses both.
  g_source_remove(watch);
  ::close(fd);
}

}  // namespace
