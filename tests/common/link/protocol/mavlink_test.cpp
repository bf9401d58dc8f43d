// SPDX-License-Identifier: GPL-3.0-or-later
// MAVLink v1 and v2: the reference frames of the MAVLink project and of real INAV
// firmware, checksum failures that cost one frame only, zero-extended payloads,
// signatures and message ids the CRC_EXTRA table does not know.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "link/protocol/mavlink_defs.hpp"
#include "recorder.hpp"
#include "test_support.hpp"

namespace fe = frame_encoder;
using dectest::Bytes;
using dectest::Rig;
using Kind = dectest::Event::Kind;

namespace {

// What the CSV says about one frame. payload_len is the length as sent, and frame_len is the
// distance to the next frame in the binary stream.
struct CsvRow {
  int version;
  uint32_t msgid;
  int sysid, compid, seq;
  unsigned payload_len;
  size_t frame_len;
};

std::vector<CsvRow> reference_rows() {
  std::vector<CsvRow> rows;
  std::istringstream in(
      testsupport::read_file(std::string(TOVO_SHARED_FIXTURES) + "/mavlink/common-v2-v1.csv"));
  std::string line;
  // Drops the heading line.
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    CsvRow r{};
    int index;
    char c;
    std::istringstream ls(line);
    // The char takes up the commas between the numbers. The leading index is read only to step
    // over it, since row order already matches frame order.
    ls >> index >> c >> r.version >> c >> r.msgid >> c >> r.sysid >> c >> r.compid >> c >> r.seq >>
        c >> r.payload_len >> c >> r.frame_len;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST(MavlinkReference, AllSixtyFourFramesDecodeWithIdsLengthsAndSequence) {
  const Bytes stream = dectest::read_fixture("mavlink/common-v2-v1.bin");
  const auto rows = reference_rows();
  // Fatal, because the loop below indexes rows and events up to 63.
  ASSERT_EQ(rows.size(), 64u);
  Rig r;
  r.feed(stream);
  EXPECT_TRUE(r.rec.errors().empty());
  const auto ev = r.rec.of(Kind::SERIAL);
  ASSERT_EQ(ev.size(), 64u);
  ASSERT_EQ(r.rec.mav_headers.size(), 64u);
  for (size_t i = 0; i < 64; i++) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // MAVLink ids are published above 0x20000, which keeps them apart from MSP commands.
    EXPECT_EQ(ev[i].cmd, 0x20000u + rows[i].msgid);
    EXPECT_EQ(ev[i].len, rows[i].payload_len);
    EXPECT_EQ(ev[i].dir, 0);
    EXPECT_FALSE(ev[i].error);
    EXPECT_EQ(r.rec.mav_headers[i].seq, rows[i].seq);
    EXPECT_EQ(r.rec.mav_headers[i].sysid, rows[i].sysid);
    EXPECT_EQ(r.rec.mav_headers[i].compid, rows[i].compid);
  }
  EXPECT_EQ(r.rec.good, 64u);
}

// Breaks one frame at a time, each time in a fresh copy of the stream and with a fresh decoder,
// and expects the other 63 unharmed.
TEST(MavlinkReference, AFlippedPayloadByteFailsThatFrameOnly) {
  const Bytes stream = dectest::read_fixture("mavlink/common-v2-v1.bin");
  const auto rows = reference_rows();
  size_t offset = 0;
  for (size_t i = 0; i < rows.size(); i++) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // Header length including the start byte: 10 for v2 and 6 for v1.
    const size_t header = rows[i].version == 2 ? 10 : 6;
    Bytes broken = stream;
    // Hits the middle of the payload: in a v1 frame with 9 payload bytes that is 6 + 4 = 10 bytes
    // from its start. The length field stays intact, so the decoder still knows where the frame
    // ends.
    broken[offset + header + rows[i].payload_len / 2] ^= 0x10;
    Rig r;
    r.feed(broken);
    EXPECT_EQ(r.rec.errors(),
              (std::vector<std::string>{rows[i].version == 2 ? "Mav2/CRC" : "Mav/CRC"}));
    const auto ev = r.rec.of(Kind::SERIAL);
    ASSERT_EQ(ev.size(), 63u);
    // k walks the sent frames and j the received ones. Past the broken frame j lags by one: with i
    // = 2, row 3 is compared with event 2.
    for (size_t k = 0, j = 0; k < rows.size(); k++) {
      if (k == i) continue;
      EXPECT_EQ(r.rec.mav_headers[j].seq, rows[k].seq);
      EXPECT_EQ(ev[j].cmd, 0x20000u + rows[k].msgid);
      j++;
    }
    // Has to advance on every round, as the next frame's position is the sum of all earlier frame
    // lengths.
    offset += rows[i].frame_len;
  }
}

TEST(MavlinkReference, InavFirmwareStreamDecodesWithCutPayloadsZeroExtended) {
  Rig r;
  r.feed(dectest::read_fixture("inav/mavlink-7.0.0.bin"));
  EXPECT_TRUE(r.rec.errors().empty());
  const auto ev = r.rec.of(Kind::SERIAL);
  ASSERT_EQ(ev.size(), 106u);
  std::map<uint32_t, int> counts;
  for (const auto& e : ev) counts[e.cmd - 0x20000]++;
  // Message id to number of frames. The counts add up to the 106 events above.
  const std::map<uint32_t, int> expected = {{0, 10},  {1, 10},  {29, 4},  {30, 41},
                                            {35, 23}, {74, 10}, {147, 4}, {253, 4}};
  EXPECT_EQ(counts, expected);
  for (const auto& h : r.rec.mav_headers) {
    EXPECT_EQ(h.sysid, 1);
    EXPECT_EQ(h.compid, 250);
  }
  for (const auto& e : ev) {
    if (e.cmd == 0x20000u + 30) {
      // Message 30 has 28 bytes in full, but here only two are sent, because v2 cuts trailing
      // zeros. The reported length is the one sent.
      EXPECT_EQ(e.len, 2u);
    }
  }
}

TEST(MavlinkReference, InavLtmStreamDecodes) {
  Rig r;
  r.feed(dectest::read_fixture("inav/ltm-7.0.0.bin"));
  EXPECT_TRUE(r.rec.errors().empty());
  const auto ev = r.rec.of(Kind::SERIAL);
  ASSERT_EQ(ev.size(), 126u);
  std::map<char, int> counts;
  std::map<char, Bytes> first;
  for (const auto& e : ev) {
    // LTM commands are the frame letter plus 0x10000.
    const char letter = static_cast<char>(e.cmd - 0x10000);
    // The old count is zero only for the first frame of a letter, so only that one is kept.
    if (!counts[letter]++) first[letter] = e.data;
  }
  EXPECT_EQ(counts,
            (std::map<char, int>{{'A', 51}, {'S', 25}, {'N', 15}, {'G', 25}, {'O', 5}, {'X', 5}}));
  EXPECT_EQ(first['S'], (Bytes{0, 0, 0, 0, 0, 0, 4}));
  EXPECT_EQ(first['N'], (Bytes{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(first['X'], (Bytes{0, 0, 0, 0x1c, 0, 0}));
  EXPECT_EQ(first['O'], (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(Mavlink, ShortPayloadNeverShowsTheBytesOfAnEarlierFrame) {
  Rig r;
  const uint8_t attitude = 30;
  const uint8_t extra = mav::crc_lookup(attitude);
  // A non-zero pattern over the full 28 bytes, so that any leftover would show up in the shorter
  // frame that follows.
  Bytes full(28, 0xA5);
  r.feed(fe::mavlink_v2({}, attitude, full, extra));
  ASSERT_EQ(r.rec.events.size(), 1u);
  EXPECT_EQ(r.rec.events[0].len, 28u);

  // The same message with all but the first two bytes zero: the sender cuts it to 2.
  Bytes cut(28, 0);
  cut[0] = 1;
  cut[1] = 2;
  r.feed(fe::mavlink_v2({}, attitude, cut, extra));
  ASSERT_EQ(r.rec.events.size(), 2u);
  EXPECT_EQ(r.rec.events[1].len, 2u);
  EXPECT_EQ(r.rec.events[1].data, (Bytes{1, 2}));
  // The two payload bytes and these 254 make 256. Readers of the full message may look past the
  // reported length and must find zeros there, not 0xA5.
  EXPECT_EQ(r.rec.tail, Bytes(254, 0));

  // Also after a long MSP frame and a frame that failed half-way.
  Bytes junk = fe::msp_v1('>', 1, Bytes(200, 0x77));
  Bytes failed = fe::mavlink_v2({}, attitude, full, extra);
  // Spoils the checksum only, so the whole payload has been taken in before the frame is rejected.
  failed.back() ^= 1;
  r.feed(fe::concat({junk, failed, fe::mavlink_v1({}, attitude, Bytes(10, 0x01), extra),
                     fe::mavlink_v2({}, attitude, cut, extra)}));
  const auto ev = r.rec.of(Kind::SERIAL);
  // Two events from before, then the MSP frame, the v1 frame and the cut frame. The failed one
  // adds none, so index 4 is the cut frame.
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[4].len, 2u);
  EXPECT_EQ(r.rec.tail, Bytes(254, 0));
}

TEST(Mavlink, V1KnownUnknownAndHeartbeat) {
  Rig r;
  const uint8_t extra25 = mav::crc_lookup(25);
  // Zero would mean the table does not know id 25, and the first frame would then be no example of
  // a known id.
  ASSERT_NE(extra25, 0);
  r.feed(fe::concat({fe::mavlink_v1({7, 1, 1}, 25, Bytes(5, 3), extra25),
                     // id 3 has no CRC_EXTRA: dropped without an error
                     fe::mavlink_v1({8, 1, 1}, 3, Bytes(4, 3), 0),
                     fe::mavlink_v1({9, 1, 1}, 0, Bytes(9, 0), 50)}));
  EXPECT_TRUE(r.rec.errors().empty());
  const auto ev = r.rec.of(Kind::SERIAL);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].cmd, 0x20019u);
  EXPECT_EQ(ev[1].cmd, 0x20000u);
  // Sequence 9 shows that the second event is the heartbeat and that id 3 left no header behind.
  EXPECT_EQ(r.rec.mav_headers[1].seq, 9);
}

TEST(Mavlink, V2SignatureIsSkippedEvenWhenItHoldsStartBytes) {
  Rig r;
  // 13 bytes, the fixed length of a v2 signature, with start bytes of several protocols among
  // them. The decoder has to skip by count, as a search for the next start byte would stop inside.
  const std::vector<uint8_t> sig = {0xFD, 0xFE, '$', 0x7E, 0xEA, 'M', 0xFD, 1, 2, 3, 4, 5, 6};
  const Bytes payload = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  r.feed(fe::concat({fe::mavlink_v2({1, 1, 1}, 0, payload, 50, true, 0, sig),
                     fe::mavlink_v2({2, 1, 1}, 0, payload, 50)}));
  EXPECT_TRUE(r.rec.errors().empty());
  ASSERT_EQ(r.rec.of(Kind::SERIAL).size(), 2u);
  // The second frame follows the signature directly, so skipping one byte too many or too few
  // would lose it.
  EXPECT_EQ(r.rec.mav_headers[1].seq, 2);
}

TEST(Mavlink, V2UnlistedIdPassesWithExtraZeroButIdsPastTheCommandSpaceAreDropped) {
  Rig r;
  // An unlisted v2 id is checked with an extra of zero, so 12000 passes and 12001, built with 99,
  // fails. Id 0x10000 would become command 0x30000, outside the range from 0x20000 to 0x2FFFF. The
  // last frame shows that the decoder is still in step.
  r.feed(fe::concat({fe::mavlink_v2({}, 12000, Bytes{1, 2, 3}, 0),
                     fe::mavlink_v2({}, 12001, Bytes{1, 2, 3}, 99),  // wrong extra
                     fe::mavlink_v2({}, 0x10000, Bytes{1, 2, 3}, 0),
                     fe::mavlink_v2({}, 0xDFFFF, Bytes{1, 2, 3}, 0),
                     fe::mavlink_v2({}, 1, Bytes{1}, mav::crc_lookup(1))}));
  const auto ev = r.rec.of(Kind::SERIAL);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].cmd, 0x20000u + 12000);
  EXPECT_EQ(ev[1].cmd, 0x20001u);
  // Only the wrong extra counts as an error. The two ids that are too large vanish silently.
  EXPECT_EQ(r.rec.errors(), (std::vector<std::string>{"Mav2/CRC"}));
}

TEST(Mavlink, ZeroLengthFrames) {
  Rig r;
  const uint8_t extra = mav::crc_lookup(1);
  // With no payload the checksum follows the header at once. The v2 frame comes right behind the
  // v1 frame, so waiting for even one payload byte would eat into it. The final false turns off
  // the encoder's trimming.
  r.feed(fe::concat({fe::mavlink_v1({}, 1, {}, extra), fe::mavlink_v2({}, 1, {}, extra, false)}));
  const auto ev = r.rec.of(Kind::SERIAL);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].len, 0u);
  EXPECT_EQ(ev[1].len, 0u);
  EXPECT_TRUE(r.rec.errors().empty());
}
