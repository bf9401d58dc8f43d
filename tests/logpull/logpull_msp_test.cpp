// SPDX-License-Identifier: GPL-3.0-or-later
// MSP frames of logpull: request encoders, the reply decoder and the reader task.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <thread>

#include "logpull_fake_fc.hpp"
#include "msg_queue.hpp"
#include "msp_decoder.hpp"
#include "msp_frame.hpp"
#include "msp_serial.hpp"
#include "ser_dev.hpp"

using namespace logpull;
using Bytes = std::vector<uint8_t>;
using testsupport::LogpullFakeFc;

namespace {

// Feeds one byte at a time and takes a message as soon as one is reported. Bad checksums are
// counted only if the caller passes a counter, and the other outcomes are ignored.
std::vector<SChan> decode(MSPDecoder& d, const Bytes& in, int* bad = nullptr) {
  std::vector<SChan> out;
  for (uint8_t b : in) {
    auto o = d.feed(b);
    if (o == MSPDecoder::Outcome::message) out.push_back(d.take());
    if (o == MSPDecoder::Outcome::bad_checksum && bad) ++*bad;
  }
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

}  // namespace

TEST(LogpullFrames, RequestEncodings) {
  // After the start characters come a flag byte, then command and length with the low byte first,
  // then payload and checksum. Command 71 with six payload bytes gives 0x47 0x00 0x06 0x00.
  EXPECT_EQ(msp::encode_msp(70, {}), (Bytes{'$', 'X', '<', 0x00, 0x46, 0x00, 0x00, 0x00, 0x8C}));
  EXPECT_EQ(msp::encode_msp(71, {0x00, 0x10, 0x00, 0x00, 0x00, 0x10}),
            (Bytes{'$', 'X', '<', 0x00, 0x47, 0x00, 0x06, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10,
                   0x27}));
  // Version 1 puts the length before the command and ends with the XOR of both and the payload,
  // here 0 ^ 1 = 1.
  EXPECT_EQ(*msp::encode_mspv1(1, {}), (Bytes{'$', 'M', '<', 0x00, 0x01, 0x01}));
  // 249 payload bytes still encode. From 250 on the result is empty, so callers must test it
  // before dereferencing.
  EXPECT_TRUE(msp::encode_mspv1(1, Bytes(249, 0)).has_value());
  EXPECT_FALSE(msp::encode_mspv1(1, Bytes(250, 0)).has_value());
}

TEST(LogpullFrames, EncodersAgreeWithTheFakesCoding) {
  // The fixed seed makes a failure repeatable. Lengths run from 0 to 299, on both sides of the
  // version 1 limit.
  std::mt19937 rng(7);
  for (int i = 0; i < 50; ++i) {
    Bytes p(rng() % 300);
    for (auto& b : p) b = static_cast<uint8_t>(rng());
    uint16_t cmd = static_cast<uint16_t>(rng());
    EXPECT_EQ(msp::encode_msp(cmd, p), LogpullFakeFc::frame_v2('<', cmd, p));
    if (p.size() < 250) {
      EXPECT_EQ(*msp::encode_mspv1(cmd & 0xff, p),
                LogpullFakeFc::frame_v1('<', static_cast<uint8_t>(cmd), p));
    }
  }
}

TEST(LogpullDecoder, RepliesOfBothVersions) {
  MSPDecoder d;
  // One decoder gets four frames back to back, so it must be ready for a new start after each,
  // whichever version came before.
  auto msgs =
      decode(d, cat({LogpullFakeFc::frame_v2('>', 70, {}), LogpullFakeFc::frame_v1('!', 2, {'x'}),
                     LogpullFakeFc::frame_v2('>', 0x201A, {1, 1, 1, 0, 1, 0}),
                     LogpullFakeFc::frame_v1('>', 1, {0, 2, 5})}));
  ASSERT_EQ(msgs.size(), 4u);
  EXPECT_EQ(msgs[0].cmd, 70);
  EXPECT_EQ(msgs[0].len, 0);
  EXPECT_TRUE(msgs[0].data.empty());
  EXPECT_TRUE(msgs[0].ok);
  EXPECT_EQ(msgs[1].cmd, 2);
  // A '!' reply is still delivered with its payload; only ok tells it from a good one.
  EXPECT_FALSE(msgs[1].ok);
  EXPECT_EQ(msgs[1].data, Bytes{'x'});
  EXPECT_EQ(msgs[2].cmd, 0x201A);
  EXPECT_EQ(msgs[2].len, 6);
  EXPECT_EQ(msgs[3].data, (Bytes{0, 2, 5}));
}

TEST(LogpullDecoder, DropsBadFramesRequestsAndNoise) {
  MSPDecoder d;
  Bytes bad1 = LogpullFakeFc::frame_v2('>', 71, {1, 2, 3, 4, 5});
  // The payload starts at index 8, so this turns its second byte from 2 into 0x42. The length
  // stays right and the decoder still finds the end of the frame.
  bad1[9] ^= 0x40;
  Bytes bad2 = LogpullFakeFc::frame_v1('>', 3, {7, 1, 2});
  bad2.back() ^= 1;
  int bad = 0;
  // The noise breaks off once after '$' and once after "$M". Neither that nor the request frame
  // may count as a bad checksum, so the count stays at two.
  auto msgs = decode(d,
                     cat({{'x', '$', 'Q', '$', 'M', 'z'},
                          bad1,
                          LogpullFakeFc::frame_v2('<', 70, {}),
                          bad2,
                          LogpullFakeFc::frame_v2('>', 72, {9})}),
                     &bad);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].cmd, 72);
  EXPECT_EQ(msgs[0].data, Bytes{9});
  EXPECT_EQ(bad, 2);
}

TEST(LogpullDecoder, LargePayloadByteAtATime) {
  // 64516 is 0xFC04, so both length bytes matter.
  Bytes p(64516);
  // i * 37 alone repeats every 256 bytes. Adding i >> 8 shifts each block, so a lost or swapped
  // block shows up.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
  MSPDecoder d;
  auto msgs = decode(d, LogpullFakeFc::frame_v2('>', 71, p));
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].len, 64516);
  EXPECT_EQ(msgs[0].data, p);
}

namespace {

// One end of a socket pair as the tool's device.
class PairDev : public SerDev {
 public:
  explicit PairDev(int fd) : fd_(fd) {}
  ~PairDev() override { close(); }
  ssize_t read(uint8_t* b, size_t n) override { return ::read(fd_, b, n); }
  // Without MSG_NOSIGNAL a write after the peer has closed would raise SIGPIPE and end the test
  // program.
  ssize_t write(const uint8_t* b, size_t n) override { return ::send(fd_, b, n, MSG_NOSIGNAL); }
  void close() override {
    if (fd_ >= 0) ::close(fd_);
    // The -1 makes a second close harmless, including the destructor's, and lets the tests see
    // that the device was closed.
    fd_ = -1;
  }
  int fd() const override { return fd_; }

 private:
  int fd_;
};

// Polls about once a millisecond and gives up with nullopt, so a missing message fails the test
// instead of hanging it.
std::optional<SChan> take(MsgQueue& q, int ms = 2000) {
  for (int i = 0; i < ms; ++i) {
    if (auto m = q.try_take()) return m;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

}  // namespace

class LogpullReader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv_), 0);
    err_ = tmpfile();
    auto dev = std::make_unique<PairDev>(sv_[0]);
    // Taken before the move, after which dev is empty. The device belongs to msp_ from then on.
    dev_ = dev.get();
    msp_ = std::make_unique<MSPSerial>(std::move(dev), err_);
    msp_->init(q_);
  }
  void TearDown() override {
    // Must come before fclose, because msp_ was given err_ for its error messages.
    msp_.reset();
    if (sv_[1] >= 0) ::close(sv_[1]);
    fclose(err_);
  }
  Bytes peer_read() {
    uint8_t buf[256];
    ssize_t n = ::read(sv_[1], buf, sizeof buf);
    return n > 0 ? Bytes(buf, buf + n) : Bytes{};
  }
  void peer_write(const Bytes& b) {
    ASSERT_EQ(::write(sv_[1], b.data(), b.size()), ssize_t(b.size()));
  }
  std::string errors() {
    // The stream was last written to, so it must be flushed and rewound before it can be read.
    fflush(err_);
    rewind(err_);
    std::string s;
    for (int c; (c = fgetc(err_)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
  }

  int sv_[2] = {-1, -1};
  FILE* err_ = nullptr;
  MsgQueue q_;
  PairDev* dev_ = nullptr;
  std::unique_ptr<MSPSerial> msp_;
};

TEST_F(LogpullReader, InitSendsApiVersionAndDecodesSplitAndJoinedFrames) {
  EXPECT_EQ(peer_read(), (Bytes{'$', 'M', '<', 0, 1, 1}));
  Bytes a = LogpullFakeFc::frame_v2('>', 71, {0, 0, 0, 0, 'a', 'b', 'c'});
  // Five bytes end between the two bytes of the command. The pause lets the reader meet this piece
  // alone before the rest arrives joined to two whole frames.
  peer_write(Bytes(a.begin(), a.begin() + 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  peer_write(cat({Bytes(a.begin() + 5, a.end()), LogpullFakeFc::frame_v1('>', 3, {7, 1, 2}),
                  LogpullFakeFc::frame_v2('>', 70, {})}));
  auto m1 = take(q_), m2 = take(q_), m3 = take(q_);
  ASSERT_TRUE(m1 && m2 && m3);
  EXPECT_EQ(m1->cmd, 71);
  EXPECT_EQ(m1->data.size(), 7u);
  EXPECT_EQ(m2->cmd, 3);
  EXPECT_EQ(m3->cmd, 70);
}

TEST_F(LogpullReader, ReportsBadChecksum) {
  Bytes bad = LogpullFakeFc::frame_v2('>', 70, {1});
  bad.back() ^= 0xff;
  peer_write(cat({bad, LogpullFakeFc::frame_v2('>', 72, {})}));
  auto m = take(q_);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->cmd, 72);
  // Checked after 72 has arrived: the damaged frame came first in the stream, so its report is due
  // by then.
  EXPECT_EQ(errors(), "CRC error on 70\n");
}

TEST_F(LogpullReader, HangUpStopsReaderButLeavesDeviceToItsOwner) {
  peer_read();  // the API version request, so the close is a plain end of stream
  ::close(sv_[1]);
  sv_[1] = -1;
  auto m = take(q_);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->cmd, kReaderStopped);
  EXPECT_FALSE(m->ok);
  EXPECT_EQ(errors(), "Read error: EOF\n");
  // Still ours: requests after the reader stopped go to the dead link, not to a file
  // that took over the descriptor number.
  int fd = dev_->fd();
  ASSERT_GE(fd, 0);
  // F_GETFD fails on a closed descriptor, so this shows that the end of the stream did not close
  // it.
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  msp_->msp_dataflash_summary();  // must not crash or block
  msp_->close();
  EXPECT_EQ(dev_->fd(), -1);
}

TEST_F(LogpullReader, CloseWhileReaderWaitsToHandOver) {
  peer_write(LogpullFakeFc::frame_v2('>', 70, {}));
  // Gives the reader time to decode the frame and reach the handover before the close.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  msp_->close();  // nobody takes the message: the reader must still end
  EXPECT_EQ(dev_->fd(), -1);
}
