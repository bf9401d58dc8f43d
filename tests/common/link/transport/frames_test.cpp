// SPDX-License-Identifier: GPL-3.0-or-later
// The frames a link sends, read back byte for byte from the other end of a socket pair,
// with checksums computed here independently of the link's own tables.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <numeric>

#include "link/protocol/mavlink_defs.hpp"
#include "link/transport/mw_serial.hpp"
#include "link_harness.hpp"

namespace {

using linktest::Bytes;

// CRC-8/DVB-S2 bit by bit.
uint8_t crc8(const Bytes& b, std::size_t from, std::size_t to) {
  uint8_t crc = 0;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k)
      crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0xD5 : crc << 1);
  }
  return crc;
}

// CRC-16/MCRF4XX bit by bit (reflected 0x1021, initial 0xFFFF).
uint16_t crc16(const Bytes& b) {
  uint16_t crc = 0xFFFF;
  for (uint8_t byte : b) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k)
      crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0x8408 : crc >> 1);
  }
  return crc;
}

Bytes msp_v1(uint8_t dir, uint8_t cmd, const Bytes& payload) {
  Bytes f = {'$', 'M', dir, static_cast<uint8_t>(payload.size()), cmd};
  f.insert(f.end(), payload.begin(), payload.end());
  uint8_t ck = 0;
  for (std::size_t i = 3; i < f.size(); ++i) ck ^= f[i];
  f.push_back(ck);
  return f;
}

Bytes msp_v2(uint8_t dir, uint16_t cmd, const Bytes& payload) {
  Bytes f = {'$',
             'X',
             dir,
             0,
             static_cast<uint8_t>(cmd),
             static_cast<uint8_t>(cmd >> 8),
             static_cast<uint8_t>(payload.size()),
             static_cast<uint8_t>(payload.size() >> 8)};
  f.insert(f.end(), payload.begin(), payload.end());
  f.push_back(crc8(f, 3, f.size()));
  return f;
}

Bytes mav_v1(uint8_t seq, uint8_t id, const Bytes& payload) {
  Bytes f = {0xFE, static_cast<uint8_t>(payload.size()), seq, 106, 104, id};
  f.insert(f.end(), payload.begin(), payload.end());
  Bytes covered(f.begin() + 1, f.end());
  covered.push_back(mav::crc_lookup(id));
  uint16_t crc = crc16(covered);
  f.push_back(static_cast<uint8_t>(crc));
  f.push_back(static_cast<uint8_t>(crc >> 8));
  return f;
}

Bytes filled(std::size_t n) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), uint8_t{1});
  return b;
}

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv_), 0);
    ASSERT_TRUE(link_.open_fd(sv_[0], -1, false));
  }
  void TearDown() override {
    link_.close();
    ::close(sv_[1]);
  }
  // Everything the far end has received so far.
  Bytes sent(std::size_t expect) { return linktest::read_bytes(sv_[1], expect, 2000); }
  bool nothing_sent() { return linktest::read_bytes(sv_[1], 1, 100).empty(); }

  int sv_[2] = {-1, -1};
  MWSerial link_;
};

TEST_F(Frames, MspVersionFollowsCommandLengthAndSetting) {
  const Bytes two = {0xAA, 0xBB};
  struct Case {
    const char* what;
    uint16_t cmd;
    Bytes payload;
    bool as_fc;
    bool v2;
    Bytes want;
  };
  const Case cases[] = {
      {"empty v1", 101, {}, false, false, msp_v1('<', 101, {})},
      {"v1 with payload", 101, two, false, false, msp_v1('<', 101, two)},
      {"as flight controller", 101, two, true, false, msp_v1('>', 101, two)},
      {"254-byte payload stays v1", 100, filled(254), false, false, msp_v1('<', 100, filled(254))},
      {"command above 254", 0x2000, {1}, false, false, msp_v2('<', 0x2000, {1})},
      {"command 255", 255, {}, false, false, msp_v2('<', 255, {})},
      {"255-byte payload", 100, filled(255), false, false, msp_v2('<', 100, filled(255))},
      {"forced v2", 1, two, false, true, msp_v2('<', 1, two)},
      {"long v2 payload", 0x1F00, filled(3000), false, false, msp_v2('<', 0x1F00, filled(3000))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    link_.use_v2 = c.v2;
    link_.send_command(c.cmd, c.payload, c.as_fc);
    EXPECT_EQ(sent(c.want.size()), c.want);
  }
  link_.use_v2 = false;
  EXPECT_TRUE(nothing_sent());
}

TEST_F(Frames, SimulatorModeSwapsDirections) {
  link_.set_mode(MWSerialMode::SIM);
  EXPECT_EQ(link_.rx_direction(), '<');
  EXPECT_EQ(link_.tx_direction(), '>');
  link_.send_command(106, {});
  EXPECT_EQ(sent(6), msp_v1('>', 106, {}));
  link_.set_mode(MWSerialMode::NORMAL);
  EXPECT_EQ(link_.rx_direction(), '>');
  link_.send_command(106, {});
  EXPECT_EQ(sent(6), msp_v1('<', 106, {}));
}

TEST_F(Frames, LtmByLetterOrCodeAndNothingWhenEmpty) {
  const Bytes s = {0x10, 0x2E, 0x00, 0x00, 0x64, 0x00, 0x05};
  Bytes want = {'$', 'T', 'S'};
  want.insert(want.end(), s.begin(), s.end());
  uint8_t ck = 0;
  for (uint8_t b : s) ck ^= b;
  want.push_back(ck);

  link_.send_ltm('S', s);
  EXPECT_EQ(sent(want.size()), want);
  link_.send_ltm(MSPCmds::TS_FRAME, s);
  EXPECT_EQ(sent(want.size()), want);
  link_.send_ltm('x', {});
  EXPECT_TRUE(nothing_sent());
}

TEST_F(Frames, MavlinkV1WithCrcExtraAndCountingSequence) {
  const Bytes heartbeat = {0, 0, 0, 0, 6, 8, 0, 0, 3};
  link_.send_mav(uint8_t{0}, heartbeat);
  EXPECT_EQ(sent(17), mav_v1(0, 0, heartbeat));
  link_.send_mav(MSPCmds::MAVLINK_MSG_ID_HEARTBEAT, heartbeat);
  EXPECT_EQ(sent(17), mav_v1(1, 0, heartbeat));
  // A listed message uses its own CRC_EXTRA byte.
  const Bytes attitude = filled(28);
  link_.send_mav(MSPCmds::MAVLINK_MSG_ATTITUDE, attitude);
  EXPECT_EQ(sent(36), mav_v1(2, 30, attitude));
}

TEST_F(Frames, MavlinkChecksumStep) {
  // The CRC-16/MCRF4XX check value.
  uint16_t crc = 0xFFFF;
  for (char c : std::string("123456789")) crc = MWSerial::mavlink_crc(crc, static_cast<uint8_t>(c));
  EXPECT_EQ(crc, 0x6F91);
}

TEST_F(Frames, TransmitBufferGrowsInSteps) {
  EXPECT_EQ(link_.get_txbuf(), 256u);
  const Bytes big = filled(250);
  link_.send_mav(uint8_t{30}, big);
  EXPECT_EQ(link_.get_txbuf(), 512u);
  EXPECT_EQ(sent(258), mav_v1(0, 30, big));

  link_.set_txbuf(100);
  EXPECT_EQ(link_.get_txbuf(), 100u);
  link_.send_command(100, filled(200));  // 206 bytes: 100 + 2 * 100
  EXPECT_EQ(link_.get_txbuf(), 300u);
  EXPECT_EQ(sent(206), msp_v1('<', 100, filled(200)));
}

TEST_F(Frames, ErrorReply) {
  link_.send_error(101);
  EXPECT_EQ(sent(6), (Bytes{'$', 'M', '!', 0, 101, 101}));
}

TEST_F(Frames, NothingIsSentOnAClosedLinkOrByAReader) {
  link_.close();
  link_.send_command(101, {});
  link_.send_ltm('S', Bytes{1});
  link_.send_mav(uint8_t{0}, {});
  link_.send_error(1);
  EXPECT_TRUE(nothing_sent());

  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  auto reader = MWSerial::create_reader();
  EXPECT_EQ(reader->get_txbuf(), 0u);
  ASSERT_TRUE(reader->open_fd(sv[0], -1, false));
  EXPECT_EQ(reader->write(linktest::bytes("abc")), 0);
  reader->send_command(101, {});
  reader->send_error(1);
  EXPECT_TRUE(linktest::read_bytes(sv[1], 1, 100).empty());
  EXPECT_EQ(reader->dump_stats().txbytes, 0u);
  reader->close();
  ::close(sv[1]);
}

TEST_F(Frames, CodesOutsideTheirRangeAreRefused) {
  // A MAVLink v1 id has one byte and an LTM code needs a letter.
  link_.send_mav(static_cast<MSPCmds>(0x20000 + 300), {});
  link_.send_ltm(MSPCmds::STATUS, Bytes{1});
  link_.send_mav(uint8_t{1}, filled(256));
  EXPECT_TRUE(nothing_sent());
}

}  // namespace
