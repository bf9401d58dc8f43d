// SPDX-License-Identifier: GPL-3.0-or-later
// Streams as links deliver them: protocols mixed, garbage between frames, and every
// frame split at every byte boundary, which must give exactly what one whole chunk gives.
#include <gtest/gtest.h>

#include <random>

#include "link/protocol/mavlink_defs.hpp"
#include "recorder.hpp"

namespace fe = frame_encoder;
using dectest::Bytes;
using dectest::Event;
using dectest::Rig;
using Kind = dectest::Event::Kind;

namespace {

// Bytes that start no frame of any protocol.
Bytes garbage(std::mt19937& rng, size_t n) {
  Bytes out;
  std::uniform_int_distribution<int> d(0, 255);
  while (out.size() < n) {
    const uint8_t b = static_cast<uint8_t>(d(rng));
    // These are the bytes the decoder may take for a frame start: '$' for MSP and LTM, 0xFE and
    // 0xFD for MAVLink, 0x7E for SmartPort, 0xEA and 0xC8 for CRSF, 'M' for MPM. One of them in
    // the garbage could swallow part of the real frame after it. A rejected byte is drawn again,
    // so the result still has n bytes.
    if (b == '$' || b == 0xFE || b == 0xFD || b == 0x7E || b == 0xEA || b == 0xC8 || b == 'M') {
      continue;
    }
    out.push_back(b);
  }
  return out;
}

// Unlike garbage(), this lets start bytes through: inside a frame they are plain data, and the
// decoder must not resynchronise on them.
Bytes payload(std::mt19937& rng, size_t n) {
  Bytes out(n);
  std::uniform_int_distribution<int> d(0, 255);
  for (auto& b : out) b = static_cast<uint8_t>(d(rng));
  return out;
}

// The two counts are what the tests measure the decoder's events and errors against.
struct Mixed {
  Bytes stream;
  size_t frames = 0;
  size_t garbage_runs = 0;
};

// MSP v1, jumbo, v2 inside v1, MSP v2, LTM, MAVLink v1 and v2 (signed too) and CRSF
// frames in random order, some with garbage after them.
Mixed mixed_stream(unsigned seed, size_t count) {
  // A fixed seed gives the same stream on each run with the same standard library. Another library
  // may draw other values, as the distributions are not specified exactly.
  std::mt19937 rng(seed);
  Mixed m;
  std::uniform_int_distribution<int> kind(0, 8), len(0, 60), coin(0, 3);
  // The ids fit one byte, which the MAVLink v1 case needs for its cast. A new id also needs an
  // entry that mav::crc_lookup can find, or its checksum could not be matched.
  const uint32_t mav_ids[] = {0, 1, 24, 30, 33, 74, 109, 253};
  for (size_t i = 0; i < count; i++) {
    Bytes f;
    const uint32_t id = mav_ids[i % std::size(mav_ids)];
    const fe::MavHeader h{static_cast<uint8_t>(i), 1, 1};
    switch (kind(rng)) {
      case 0: f = fe::msp_v1('>', static_cast<uint8_t>(i % 250), payload(rng, len(rng))); break;
      // At least 300 bytes, beyond the 254 of a plain frame, so the encoder has to produce a jumbo
      // frame.
      case 1: f = fe::msp_v1('>', 71, payload(rng, 300 + len(rng))); break;
      case 2: f = fe::msp_v2_in_v1('>', 0x2000 + i, payload(rng, len(rng))); break;
      case 3: f = fe::msp_v2('>', 0x1000 + i, payload(rng, len(rng) * 3)); break;
      case 4: f = fe::ltm('G', payload(rng, 14)); break;
      case 5:
        f = fe::mavlink_v1(h, static_cast<uint8_t>(id), payload(rng, len(rng)),
                           mav::crc_lookup(id));
        break;
      // The 1 keeps at least one payload byte, as MAVLink v2 does even when it trims trailing
      // zeros.
      case 6: f = fe::mavlink_v2(h, id, payload(rng, 1 + len(rng)), mav::crc_lookup(id)); break;
      case 7:
        f = fe::mavlink_v2(h, id, payload(rng, 1 + len(rng)), mav::crc_lookup(id), true, 0,
                           payload(rng, 13));
        break;
      case 8: f = fe::crsf(0x14, payload(rng, 10)); break;
    }
    m.stream.insert(m.stream.end(), f.begin(), f.end());
    m.frames++;
    // About one frame in four is followed by garbage, 1 to 61 bytes long.
    if (coin(rng) == 0) {
      const Bytes g = garbage(rng, 1 + len(rng));
      m.stream.insert(m.stream.end(), g.begin(), g.end());
      m.garbage_runs++;
    }
  }
  return m;
}

// The cuts are offsets into the stream, ascending and not past its end, since each chunk runs from
// the previous cut to this one. For 8 bytes, cuts {3, 5} feed bytes 0-2, 3-4 and 5-7; no cuts feed
// the stream whole. One decoder takes all the chunks, so partial frames must survive between
// calls.
std::vector<Event> decode_in_chunks(const Bytes& stream, const std::vector<size_t>& cuts) {
  Rig r;
  size_t from = 0;
  for (size_t cut : cuts) {
    r.dec.feed(std::span(stream).subspan(from, cut - from));
    from = cut;
  }
  r.dec.feed(std::span(stream).subspan(from));
  return r.rec.events;
}

size_t count(const std::vector<Event>& ev, Kind k) {
  return std::count_if(ev.begin(), ev.end(), [k](const Event& e) { return e.kind == k; });
}

}  // namespace

TEST(Streams, MixedProtocolsWithGarbageLoseNoFrame) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const Mixed m = mixed_stream(seed, 300);
    Rig r;
    r.feed(m.stream);
    // These two kinds cover all that mixed_stream() builds: MSP, LTM and MAVLink arrive as serial
    // events. A v2 frame inside v1 gives one event and counts as one frame.
    const size_t frames = count(r.rec.events, Kind::SERIAL) + count(r.rec.events, Kind::CRSF);
    EXPECT_EQ(frames, m.frames);
    // Each garbage run is one "Detect" (or ends a CRSF run); nothing else is broken.
    for (const auto& label : r.rec.errors())
      EXPECT_TRUE(label == "Detect" || label == "CRSF/CRC") << label;
    // The frames are part of the bound because a CRSF run also ends with an error when a frame of
    // another protocol follows it directly, with no garbage between.
    EXPECT_LE(r.rec.errors().size(), m.garbage_runs + m.frames);
  }
}

TEST(Streams, EverySplitGivesWhatTheWholeChunkGives) {
  const Mixed m = mixed_stream(7, 40);
  const auto whole = decode_in_chunks(m.stream, {});
  // The whole-chunk result is the yardstick for the splits below, so it has to be complete first;
  // otherwise equal but incomplete runs would pass.
  ASSERT_EQ(count(whole, Kind::SERIAL) + count(whole, Kind::CRSF), m.frames);
  // Both chunks hold at least one byte. Each pass decodes the full stream again, so the time grows
  // with the square of its length.
  for (size_t cut = 1; cut < m.stream.size(); cut++) {
    const auto split = decode_in_chunks(m.stream, {cut});
    ASSERT_EQ(split, whole) << "split at " << cut;
  }
  // A cut after each byte but the last feeds the stream one byte at a time: a stream of 4 bytes
  // gets the cuts 1, 2 and 3.
  std::vector<size_t> every(m.stream.size() - 1);
  for (size_t i = 0; i < every.size(); i++) every[i] = i + 1;
  EXPECT_EQ(decode_in_chunks(m.stream, every), whole);
}

TEST(Streams, TelemetryStreamsSplitAtEveryByte) {
  // The value 0x7E7D holds SmartPort's start and escape bytes, so both travel as stuffed pairs and
  // some cuts fall between an escape and the byte it belongs to. In the MPM stream some cuts fall
  // inside the very header that switches the link over.
  struct Case {
    const char* what;
    Bytes stream;
    bool auto_mpm;
  } cases[] = {
      {"sport",
       fe::concat({fe::sport_poll(0x00), fe::sport(0x98, 0x0210, 0x7E7D), fe::sport_poll(0x22),
                   fe::sport(0x98, 0x0800, 0x800000FF), fe::sport(0x98, 0x0110, 3),
                   fe::sport_poll(0)}),
       false},
      {"mpm",
       fe::concat({Bytes{0x01}, fe::mpm(2, fe::sport_payload(0x98, 0x0210, 77)),
                   fe::mpm(6, fe::flysky(10, {{1, 200}})), fe::mpm(12, Bytes(29, 6)),
                   fe::mpm(2, fe::sport_payload(0x98, 0x0110, 1))}),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each cut keeps the decoder from carrying anything over, above all a switch to
    // MPM. A cut of 0 or of the full size makes one of the two chunks empty, which must change
    // nothing.
    auto run = [&](size_t cut) {
      Rig r;
      r.dec.settings().auto_mpm = c.auto_mpm;
      r.dec.feed(std::span(c.stream).first(cut));
      r.dec.feed(std::span(c.stream).subspan(cut));
      return r.rec.events;
    };
    const auto whole = run(c.stream.size());
    // Without a minimum number of events, the comparison would also hold for a decoder that
    // reports nothing.
    EXPECT_GE(whole.size(), 3u);
    for (size_t cut = 0; cut < c.stream.size(); cut++) ASSERT_EQ(run(cut), whole) << cut;
  }
}
