// SPDX-License-Identifier: GPL-3.0-or-later
// MSP v1 (plain, jumbo, carrying v2), MSP v2 and LTM frames: what each reports, the
// direction and error flags, and the error label of each kind of broken frame.
#include <gtest/gtest.h>

#include <numeric>

#include "recorder.hpp"

namespace fe = frame_encoder;
using dectest::Bytes;
using dectest::Event;
using dectest::Rig;
using Kind = dectest::Event::Kind;

namespace {

// Values wrap modulo 256, so counting(1025) runs 1 to 255, then 0, 1 and so on. Long payloads
// therefore hold '$' and 'M' too, and a decoder that searched for headers inside a payload would
// fail. A size of 0 gives an empty payload.
Bytes counting(size_t n, uint8_t start = 1) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), start);
  return b;
}

}  // namespace

TEST(MspV1, HandWrittenFrameAndItsDirectionFlags) {
  // Written out by hand, so that the encoder is checked too.
  const uint8_t x = 0x02 ^ 0x65 ^ 0xAA ^ 0xBB;
  // With default settings '>' passes and '<' is flagged. Relaxed mode clears the flag for '<' but
  // not for '!', and sim swaps the two directions, so there '>' is the flagged one.
  struct Case {
    uint8_t dir;
    bool relaxed;
    bool sim;
    bool error;
  } cases[] = {
      {'>', false, false, false}, {'<', false, false, true}, {'<', true, false, false},
      {'!', false, false, true},  {'!', true, false, true},  {'<', false, true, false},
      {'>', false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("dir ") + char(c.dir) + (c.relaxed ? " relaxed" : "") +
                 (c.sim ? " sim" : ""));
    Rig r;
    r.dec.settings().relaxed = c.relaxed;
    if (c.sim) {
      r.dec.settings().rx_dir = '<';
      r.dec.settings().tx_dir = '>';
    }
    // The checksum is the XOR of length, command and payload: 0x02 ^ 0x65 = 0x67, ^ 0xAA = 0xCD, ^
    // 0xBB = 0x76. The direction lies outside it, so the same x serves all the cases.
    const Bytes frame = {'$', 'M', c.dir, 0x02, 0x65, 0xAA, 0xBB, x};
    EXPECT_EQ(frame, fe::msp_v1(c.dir, 0x65, Bytes{0xAA, 0xBB}));
    r.feed(frame);
    ASSERT_EQ(r.rec.events.size(), 1u);
    const Event& e = r.rec.events[0];
    EXPECT_EQ(e.kind, Kind::SERIAL);
    EXPECT_EQ(e.cmd, 101u);
    EXPECT_EQ(e.len, 2u);
    EXPECT_EQ(e.data, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(e.dir, c.dir);
    EXPECT_EQ(e.error, c.error);
    EXPECT_EQ(r.dec.state(), MWSerialStates::S_HEADER);
    // The direction flag and the checksum are judged apart: a frame with the error flag set is
    // still delivered with its payload and counted as good.
    EXPECT_EQ(r.rec.good, 1u);
  }
}

TEST(MspV1, EmptyPayloadAndBackToBackFrames) {
  Rig r;
  // The three frames arrive in one chunk with nothing between them, so each must end exactly at
  // its checksum. 254 is the longest payload a plain frame can have, because a length byte of 255
  // marks a jumbo frame.
  r.feed(fe::concat({fe::msp_v1('>', 100, {}), fe::msp_v1('>', 108, counting(6)),
                     fe::msp_v1('>', 254, counting(254))}));
  ASSERT_EQ(r.rec.events.size(), 3u);
  EXPECT_EQ(r.rec.events[0].cmd, 100u);
  EXPECT_EQ(r.rec.events[0].len, 0u);
  EXPECT_EQ(r.rec.events[1].data, counting(6));
  EXPECT_EQ(r.rec.events[2].cmd, 254u);
  EXPECT_EQ(r.rec.events[2].data, counting(254));
}

TEST(MspV1, JumboFrames) {
  Rig r;
  // 1024 is 0x0400 and travels low byte first, as 0x00 0x04.
  const Bytes p1024 = counting(1024);
  const Bytes frame = fe::msp_v1('>', 100, p1024);
  // The 0xFF is the length byte, 0x64 the command, 0x00 0x04 the real length.
  ASSERT_EQ(Bytes(frame.begin(), frame.begin() + 7),
            (Bytes{'$', 'M', '>', 0xFF, 0x64, 0x00, 0x04}));
  r.feed(frame);
  ASSERT_EQ(r.rec.events.size(), 1u);
  EXPECT_EQ(r.rec.events[0].cmd, 100u);
  EXPECT_EQ(r.rec.events[0].len, 1024u);
  EXPECT_EQ(r.rec.events[0].data, p1024);
  // A payload of exactly 1024 bytes must not make the buffer grow; the limit is inclusive.
  EXPECT_EQ(r.dec.payload_buffer().size(), 1024u);

  // One byte more grows the buffer by one step, and the buffer handed out is the grown one.
  r.feed(fe::msp_v1('>', 101, counting(1025)));
  ASSERT_EQ(r.rec.events.size(), 2u);
  EXPECT_EQ(r.rec.events[1].data, counting(1025));
  EXPECT_EQ(r.dec.payload_buffer().size(), 2048u);
  EXPECT_EQ(r.rec.buffer_sizes.back(), 2048u);

  // 255 bytes only fit a jumbo frame; a jumbo length of 0 is a frame without payload.
  r.feed(fe::msp_v1('>', 102, counting(255)));
  // The checksum covers the 0xFF marker, the command and both bytes of the real length: 0xFF ^
  // 0x67 = 0x98, and the two zeros leave it unchanged.
  const uint8_t x0 = 0xFF ^ 0x67 ^ 0x00 ^ 0x00;
  r.feed(Bytes{'$', 'M', '>', 0xFF, 0x67, 0x00, 0x00, x0});
  ASSERT_EQ(r.rec.events.size(), 4u);
  EXPECT_EQ(r.rec.events[2].data, counting(255));
  EXPECT_EQ(r.rec.events[3].cmd, 0x67u);
  EXPECT_EQ(r.rec.events[3].len, 0u);
  EXPECT_TRUE(r.rec.errors().empty());
}

TEST(MspV1, CarryingV2EmitsOnceWithTheV2IdAndNeedsTheOuterChecksum) {
  Rig r;
  const Bytes payload = counting(20);
  // The id 0x2038 does not fit the single command byte of a v1 frame, so the reported command can
  // only come from the inner frame.
  Bytes frame = fe::msp_v2_in_v1('>', 0x2038, payload);
  r.feed(frame);
  ASSERT_EQ(r.rec.events.size(), 1u);
  EXPECT_EQ(r.rec.events[0].cmd, 0x2038u);
  EXPECT_EQ(r.rec.events[0].data, payload);
  EXPECT_EQ(r.rec.good, 2u);  // the inner frame and the outer one
  EXPECT_EQ(r.dec.state(), MWSerialStates::S_HEADER);

  // A bad outer checksum: the inner frame was already reported, then the error.
  r.rec.clear();
  // The last byte is the outer checksum, so flipping a bit there leaves the inner frame intact.
  // The inner event goes out before the outer checksum has been read, and a sink cannot take it
  // back.
  frame.back() ^= 0x01;
  r.feed(frame);
  ASSERT_EQ(r.rec.events.size(), 2u);
  EXPECT_EQ(r.rec.events[0].cmd, 0x2038u);
  EXPECT_EQ(r.rec.events[1].label, "MSP/CRC");
}

TEST(MspV2, FramesOfEverySizeAndFlag) {
  Rig r;
  // The frames below travel as '<', which would carry the error flag without relaxed mode.
  r.dec.settings().relaxed = true;
  // 254 and 255 lie on both sides of the v1 jumbo limit, which must play no part in v2, and 1500
  // needs a grown buffer. The sizes share one decoder, so a value left over from one frame would
  // show up in the next.
  for (size_t n : {size_t(0), size_t(1), size_t(254), size_t(255), size_t(1500)}) {
    SCOPED_TRACE(n);
    r.rec.clear();
    r.feed(fe::msp_v2('<', 0x1F03, counting(n, 7), 0x5A));
    ASSERT_EQ(r.rec.events.size(), 1u);
    EXPECT_EQ(r.rec.events[0].cmd, 0x1F03u);
    EXPECT_EQ(r.rec.events[0].len, n);
    EXPECT_EQ(r.rec.events[0].data, counting(n, 7));
    EXPECT_EQ(r.rec.events[0].dir, '<');
    EXPECT_FALSE(r.rec.events[0].error);
  }
  EXPECT_EQ(r.dec.payload_buffer().size(), 2048u);
}

TEST(Ltm, EveryFrameLetterAndAnUnknownOne) {
  // An LTM frame carries no length byte: the decoder derives the payload size from the letter. A
  // wrong size for one letter would misplace its checksum and upset the frames after it.
  const std::pair<char, size_t> letters[] = {{'A', 6}, {'G', 14}, {'N', 6}, {'O', 14}, {'S', 7},
                                             {'X', 6}, {'a', 2},  {'q', 2}, {'r', 8},  {'x', 1}};
  Rig r;
  for (auto [letter, n] : letters) r.feed(fe::ltm(letter, counting(n, 0x40)));
  ASSERT_EQ(r.rec.events.size(), std::size(letters));
  for (size_t i = 0; i < std::size(letters); i++) {
    // LTM letters are reported above the 16-bit range of MSP ids, so the two cannot collide: 'G'
    // is 0x47 and becomes 0x10047.
    EXPECT_EQ(r.rec.events[i].cmd, 0x10000u + letters[i].first);
    EXPECT_EQ(r.rec.events[i].data, counting(letters[i].second, 0x40));
    EXPECT_FALSE(r.rec.events[i].error);
  }
  EXPECT_EQ(r.rec.events[1].cmd, 0x10047u);

  r.rec.clear();
  // Without a known letter the decoder cannot tell how long the frame is, so it gives up at 'Z'.
  // The three bytes that follow must not add a second error.
  r.feed(Bytes{'$', 'T', 'Z', 1, 2, 3});
  EXPECT_EQ(r.rec.errors(), (std::vector<std::string>{"LTM/Proto"}));
  EXPECT_TRUE(r.rec.of(Kind::SERIAL).empty());
}

TEST(Ltm, FrameAfterAnErrorFramedMspFrameHasNoErrorFlag) {
  Rig r;
  // LTM has no direction byte that would set the flag anew, so a flag left from the '!' frame
  // before it would stick to this one.
  r.feed(fe::concat({fe::msp_v1('!', 1, {}), fe::ltm('x', Bytes{9})}));
  ASSERT_EQ(r.rec.events.size(), 2u);
  EXPECT_TRUE(r.rec.events[0].error);
  EXPECT_FALSE(r.rec.events[1].error);
}

TEST(MspErrors, EachBrokenFrameHasItsLabelAndTheNextFrameStillDecodes) {
  // The frame is taken by value and changed only in its last byte, the checksum. Header, length
  // and payload stay valid, so the decoder reads to the end before it finds the fault.
  auto bad_crc = [](Bytes f) {
    f.back() ^= 0x40;
    return f;
  };
  // The header cases stop at the byte that breaks them. The expected labels also fix the number of
  // errors: three garbage bytes in a row give one "Detect", not three.
  struct Case {
    const char* what;
    Bytes broken;
    std::vector<std::string> labels;
  } cases[] = {
      {"header1", {'$', 'Q'}, {"MSP/Proto"}},
      {"header2", {'$', 'M', '?'}, {"MSP/Proto"}},
      {"v2 header2", {'$', 'X', 'x'}, {"MSP2/Proto"}},
      {"v1 checksum", bad_crc(fe::msp_v1('>', 101, Bytes{1, 2, 3})), {"MSP/CRC"}},
      {"v2 checksum", bad_crc(fe::msp_v2('>', 0x3000, Bytes{1, 2, 3})), {"MSP2/CRC"}},
      {"ltm checksum", bad_crc(fe::ltm('S', counting(7))), {"MSP/CRC"}},
      {"ltm letter", {'$', 'T', 'B'}, {"LTM/Proto"}},
      {"garbage", {0x11, 0x22, 0x33}, {"Detect"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    const Bytes good = fe::msp_v1('>', 108, counting(6));
    // The good frame follows in the same chunk without a reset, so the decoder has to find its way
    // back from the error by itself and must not swallow the '$' that comes next.
    r.feed(fe::concat({c.broken, good}));
    EXPECT_EQ(r.rec.errors(), c.labels);
    ASSERT_EQ(r.rec.of(Kind::SERIAL).size(), 1u);
    EXPECT_EQ(r.rec.of(Kind::SERIAL)[0].cmd, 108u);
    EXPECT_EQ(r.rec.good, 1u);  // a broken frame is never counted good
  }
}

TEST(MspErrors, MaskWithoutInavIgnoresMspQuietly) {
  Rig r;
  // INAV is the mask bit that admits MSP and LTM. With it absent, their bytes must not even be
  // reported as garbage.
  r.dec.settings().pmask = MWSerialPMask::SPORT | MWSerialPMask::CRSF;
  r.feed(fe::concat({fe::msp_v1('>', 101, Bytes{1, 2}), fe::ltm('x', Bytes{1})}));
  EXPECT_TRUE(r.rec.of(Kind::SERIAL).empty());
  EXPECT_TRUE(r.rec.errors().empty());
}
