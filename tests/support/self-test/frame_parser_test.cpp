// SPDX-License-Identifier: GPL-3.0-or-later
// The test support's frame parser against the test support's encoder, against the
// reference MAVLink frames and against the frames real INAV firmware sent: every frame
// is found in any chunking, and every byte that is not one is counted.
#include "frame_parser.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "frame_encoder.hpp"
#include "mavlink_messages.hpp"
#include "test_support.hpp"

namespace {

namespace fe = frame_encoder;
using frame_parser::Frame;
using frame_parser::Parser;
using frame_parser::Proto;
using Bytes = std::vector<uint8_t>;

// Runs the parser over one shared table of encoded frames in three ways: each frame alone, all of
// them in one noisy stream cut into chunks, and each one damaged with a good frame behind it. Two
// further tests read recorded files and compare the result with a CSV listing or with fixed counts
// per command. Besides the frames, the tests check the parser's own accounting: bytes in no frame,
// bytes still pending, and frames rejected. A parser keeps its counters between feeds, so most
// checks start with a new one.
const std::string kFixtures = TOVO_SHARED_FIXTURES;

Bytes read_bytes(const std::string& path) {
  auto s = testsupport::read_file(path);
  return {s.begin(), s.end()};
}

// Payload bytes that are never a frame's start byte, so that a broken frame hides none.
Bytes counting(size_t n) {
  Bytes b(n);
  // The product is taken before the remainder, so values run from 40 to 239: index 1 gives 47,
  // index 28 gives 236, and index 29 wraps to 43. That stays above '$' (36) and below the MAVLink
  // start bytes 0xFD and 0xFE.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(40 + i * 7 % 200);
  return b;
}

// One encoded frame and what the parser must report for it. direction stays 0 for LTM and MAVLink,
// whose frames carry no direction character.
struct Case {
  const char* what;
  Bytes frame;
  Proto proto;
  uint32_t cmd;
  size_t payload;
  uint8_t direction = 0;
};

// The signed frame must stay last, since a test takes it with back(). The "cut" entry encodes nine
// payload bytes but expects five, because MAVLink v2 drops trailing zeros: 5 0 0 0 2 remains. The
// 300-byte payloads exceed what a one-byte length can hold. The signature is filled with 0xFD, so
// a parser that looked for frames inside it would stumble over start bytes.
std::vector<Case> cases() {
  const Bytes p300 = counting(300);
  return {
      {"MSP v1", fe::msp_v1('>', 101, counting(11)), Proto::msp_v1, 101, 11, '>'},
      {"MSP v1 empty", fe::msp_v1('<', 1, {}), Proto::msp_v1, 1, 0, '<'},
      {"MSP v1 jumbo", fe::msp_v1('>', 116, p300), Proto::msp_v1, 116, 300, '>'},
      {"MSP v1 error", fe::msp_v1('!', 100, {}), Proto::msp_v1, 100, 0, '!'},
      {"MSP v2", fe::msp_v2('<', 0x2000, {}), Proto::msp_v2, 0x2000, 0, '<'},
      {"MSP v2 long", fe::msp_v2('>', 0x1003, p300), Proto::msp_v2, 0x1003, 300, '>'},
      {"MSP v2 in v1", fe::msp_v2_in_v1('<', 0x2002, counting(5)), Proto::msp_v2_in_v1, 0x2002, 5,
       '<'},
      {"LTM G", fe::ltm('G', counting(14)), Proto::ltm, 'G', 14},
      {"LTM x", fe::ltm('x', Bytes{3}), Proto::ltm, 'x', 1},
      {"MAVLink v1", fe::mavlink_v1({7, 1, 1}, 30, counting(28), 39), Proto::mavlink_v1, 30, 28},
      {"MAVLink v2 cut", fe::mavlink_v2({8, 1, 1}, 0, Bytes{5, 0, 0, 0, 2, 0, 0, 0, 0}, 50),
       Proto::mavlink_v2, 0, 5},
      {"MAVLink v2 signed",
       fe::mavlink_v2({9, 1, 1}, 24, counting(30), 24, true, 0, Bytes(13, 0xFD)), Proto::mavlink_v2,
       24, 30},
  };
}

TEST(FrameParser, FindsEachKindOfFrame) {
  for (const auto& c : cases()) {
    Parser p;
    auto frames = p.feed(c.frame);
    ASSERT_EQ(frames.size(), 1u) << c.what;
    const Frame& f = frames[0];
    EXPECT_EQ(f.proto, c.proto) << c.what;
    EXPECT_EQ(f.cmd, c.cmd) << c.what;
    EXPECT_EQ(f.payload.size(), c.payload) << c.what;
    EXPECT_EQ(f.direction, c.direction) << c.what;
    // raw must be the complete input, header and checksum included, not only the decoded fields.
    EXPECT_EQ(f.raw, c.frame) << c.what;
    EXPECT_TRUE(f.crc_extra_known) << c.what;
    EXPECT_EQ(p.unparsed_bytes(), 0u) << c.what;
    EXPECT_EQ(p.pending_bytes(), 0u) << c.what;
  }
  // One parser takes two frames in a row here, so state left over from the jumbo frame would show
  // up in the signed one.
  Parser p;
  auto jumbo = p.feed(fe::msp_v1('>', 116, counting(300)));
  EXPECT_TRUE(jumbo.at(0).jumbo);
  EXPECT_EQ(jumbo.at(0).payload, counting(300));
  auto signed_frame = p.feed(cases().back().frame);
  EXPECT_EQ(signed_frame.at(0).flags, 0x01);
  EXPECT_EQ(signed_frame.at(0).seq, 9);
}

// All frames, with noise before, between and after, cut into chunks of every size.
TEST(FrameParser, SplitAtEveryByteGivesTheSameFramesAndCountsTheNoise) {
  // The dollar signs begin an MSP header that never completes, so the parser has to give up on
  // them and count them as noise.
  const Bytes noise = {0x00, 'x', '$', '$', 'Q', 0x55};
  Bytes stream = noise;
  const auto all = cases();
  for (const auto& c : all) {
    stream.insert(stream.end(), c.frame.begin(), c.frame.end());
    stream.push_back(0x11);
  }
  stream.insert(stream.end(), noise.begin(), noise.end());
  // With six noise bytes at each end and one 0x11 after each of the twelve frames, this is 2 * 6 +
  // 12 = 24.
  const size_t noise_bytes = 2 * noise.size() + all.size();
  // Sizes 1 to 40 are all tried, then 137, 234 and so on, which keeps the run short while still
  // covering cuts inside headers and long payloads.
  for (size_t chunk = 1; chunk <= stream.size(); chunk += (chunk < 40 ? 1 : 97)) {
    Parser p;
    std::vector<Frame> got;
    for (size_t i = 0; i < stream.size(); i += chunk) {
      // The last chunk is shortened to what is left of the stream.
      const size_t n = std::min(chunk, stream.size() - i);
      for (auto& f : p.feed(std::span<const uint8_t>(stream.data() + i, n)))
        got.push_back(std::move(f));
    }
    ASSERT_EQ(got.size(), all.size()) << "chunk " << chunk;
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(got[i].raw, all[i].frame) << all[i].what;
    EXPECT_EQ(p.unparsed_bytes(), noise_bytes) << "chunk " << chunk;
    // Noise is counted in bytes only; a rejected frame is something else and must not be reported
    // here.
    EXPECT_EQ(p.bad_frames(), 0u);
  }
}

TEST(FrameParser, ABrokenFrameIsCountedAndTheNextOneStillFound) {
  struct Broken {
    const char* what;
    Bytes frame;
  };
  std::vector<Broken> broken;
  for (const auto& c : cases()) {
    Bytes b = c.frame;
    // The checksum, or for the signed frame (whose tail is the signature) a payload byte.
    const bool signed_frame = b.size() > 40 && b.front() == 0xFD;
    // The signed frame is 10 + 30 + 2 + 13 = 55 bytes, the only MAVLink v2 entry above 40, and
    // offset 10 is its first payload byte. In the other frames the last byte belongs to the
    // checksum, so flipping one bit there is enough.
    b.at(signed_frame ? 10 : b.size() - 1) ^= 0x40;
    broken.push_back({c.what, b});
  }
  const Bytes good = fe::msp_v2('>', 1, Bytes{0, 2, 5});
  for (const auto& k : broken) {
    Parser p;
    Bytes stream = k.frame;
    stream.insert(stream.end(), good.begin(), good.end());
    auto frames = p.feed(stream);
    ASSERT_EQ(frames.size(), 1u) << k.what;
    EXPECT_EQ(frames[0].raw, good) << k.what;
    EXPECT_EQ(p.bad_frames(), 1u) << k.what;
    // Every byte of the damaged frame has to be counted, and none of the good frame that follows.
    EXPECT_EQ(p.unparsed_bytes(), k.frame.size()) << k.what;
  }
}

TEST(FrameParser, MavlinkOutsideTheTableIsAcceptedWhenSomeCrcExtraFits) {
  Parser p;
  // Message 3 has no entry in the CRC_EXTRA table, so the parser can only report that some value,
  // here 77, makes the checksum fit.
  auto frames = p.feed(fe::mavlink_v1({0, 1, 1}, 3, counting(9), 77));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].cmd, 3u);
  EXPECT_FALSE(frames[0].crc_extra_known);
  // A message of the table must carry its own CRC_EXTRA.
  frames = p.feed(fe::mavlink_v1({0, 1, 1}, 30, counting(28), 40));
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(p.bad_frames(), 1u);
}

TEST(FrameParser, ReadsTheReferenceMavlinkFrames) {
  const Bytes data = read_bytes(kFixtures + "/mavlink/common-v2-v1.bin");
  ASSERT_FALSE(data.empty());
  Parser p;
  auto frames = p.feed(data);
  EXPECT_EQ(p.unparsed_bytes(), 0u);
  std::istringstream csv(testsupport::read_file(kFixtures + "/mavlink/common-v2-v1.csv"));
  std::string line;
  std::getline(csv, line);  // header
  size_t i = 0;
  while (std::getline(csv, line)) {
    if (line.empty()) continue;
    unsigned index, version, msgid, sysid, compid, seq, len, whole;
    // All eight columns must convert, so a damaged row stops the test instead of comparing unset
    // variables.
    ASSERT_EQ(std::sscanf(line.c_str(), "%u,%u,%u,%u,%u,%u,%u,%u", &index, &version, &msgid, &sysid,
                          &compid, &seq, &len, &whole),
              8);
    // Guards the index below when the parser found fewer frames than the listing has rows.
    ASSERT_LT(i, frames.size());
    const Frame& f = frames[i++];
    EXPECT_EQ(f.proto, version == 2 ? Proto::mavlink_v2 : Proto::mavlink_v1) << index;
    EXPECT_EQ(f.cmd, msgid) << index;
    EXPECT_EQ(f.sysid, sysid) << index;
    EXPECT_EQ(f.compid, compid) << index;
    EXPECT_EQ(f.seq, seq) << index;
    EXPECT_EQ(f.payload.size(), len) << index;
    EXPECT_EQ(f.raw.size(), whole) << index;
    EXPECT_TRUE(f.crc_extra_known) << index;
  }
  // Checks the number of rows as well as the number of frames, so neither a short listing nor
  // surplus frames can pass.
  EXPECT_EQ(i, 64u);
  EXPECT_EQ(frames.size(), 64u);
}

TEST(FrameParser, ReadsTheFramesOfRealFirmware) {
  struct Capture {
    std::string file;
    std::map<uint32_t, int> counts;
  };
  const std::vector<Capture> captures = {
      {"ltm-7.0.0.bin", {{'A', 51}, {'S', 25}, {'N', 15}, {'G', 25}, {'O', 5}, {'X', 5}}},
      {"mavlink-7.0.0.bin",
       {{0, 10}, {1, 10}, {29, 4}, {30, 41}, {35, 23}, {74, 10}, {147, 4}, {253, 4}}},
  };
  for (const auto& c : captures) {
    const Bytes data = read_bytes(kFixtures + "/inav/" + c.file);
    ASSERT_FALSE(data.empty()) << c.file;
    Parser p;
    std::map<uint32_t, int> counts;
    for (const auto& f : p.feed(data)) {
      ++counts[f.cmd];
      EXPECT_TRUE(f.crc_extra_known) << c.file << " " << f.cmd;
    }
    // The maps are compared whole, so an unexpected command fails as surely as a wrong count. The
    // LTM counts add up to 126 frames.
    EXPECT_EQ(counts, c.counts) << c.file;
    EXPECT_EQ(p.unparsed_bytes(), 0u) << c.file;
  }
}

}  // namespace
