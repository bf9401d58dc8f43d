// SPDX-License-Identifier: GPL-3.0-or-later
// Receiver telemetry: CRSF, SmartPort and MPM (with SmartPort and FlySky inside), the
// protocol mask and automatic MPM, and assemblers that belong to one link each.
#include <gtest/gtest.h>

#include <algorithm>

#include "recorder.hpp"

namespace fe = frame_encoder;
using dectest::Bytes;
using dectest::Event;
using dectest::Rig;
using Kind = dectest::Event::Kind;

namespace {

// The first byte of the SmartPort frames here, right after the start byte.
constexpr uint8_t kPhys = 0x98;

// MPM carries the nine payload bytes as they are, without the 0x7E start byte and without
// stuffing, hence sport_payload() and not sport().
Bytes mpm_sport(uint16_t id, uint32_t value) {
  return fe::mpm(2, fe::sport_payload(kPhys, id, value));
}

}  // namespace

TEST(Crsf, FramesAreHandedOutWholeAndTheStateStays) {
  Rig r;
  const Bytes a = fe::crsf(0x08, Bytes{0x00, 0x7B, 0x00, 0x10, 0, 0, 5, 80});
  const Bytes b = fe::crsf(0x21, Bytes{'A', 'C', 'R', 'O', 0});
  r.feed(fe::concat({a, b}));
  const auto ev = r.rec.of(Kind::CRSF);
  ASSERT_EQ(ev.size(), 2u);
  // The event holds the frame as it was on the wire, address, length and checksum included, and
  // not only the payload.
  EXPECT_EQ(ev[0].data, a);
  EXPECT_EQ(ev[1].data, b);
  EXPECT_TRUE(r.rec.errors().empty());
  // After a good frame the decoder waits for the next CRSF frame instead of returning to S_HEADER
  // as it does after MSP. A byte that starts no CRSF frame then ends the run with an error.
  EXPECT_EQ(r.dec.state(), MWSerialStates::S_CRSF_OK);
}

TEST(Crsf, AFlightControllersStreamStartsWithC8) {
  Rig r;
  // The last argument is the address byte that starts the frame. Both values must be accepted at
  // the start of a stream and in the middle of a run.
  const Bytes a = fe::crsf(0x1E, Bytes{0, 1, 0, 2, 0, 3}, 0xC8);
  const Bytes b = fe::crsf(0x21, Bytes{'A', 'N', 'G', 'L', 0}, 0xEA);
  const Bytes c = fe::crsf(0x21, Bytes{'H', 'O', 'R', 0}, 0xC8);
  r.feed(fe::concat({a, b, c}));
  const auto ev = r.rec.of(Kind::CRSF);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].data, a);
  EXPECT_EQ(ev[1].data, b);
  EXPECT_EQ(ev[2].data, c);
  EXPECT_TRUE(r.rec.errors().empty());
}

TEST(Crsf, BrokenFrames) {
  // The length byte counts type, payload and checksum. 1 has no room for both type and checksum,
  // and 127 would make a frame of 129 bytes, one more than the longest allowed.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"length 1", {0xEA, 0x01}},
      {"length 127", {0xEA, 0x7F}},
      {"bad checksum",
       [] {
         Bytes f = fe::crsf(0x02, Bytes(15, 1));
         f.back() ^= 1;
         return f;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    // The good frame follows at once, so a bad length must be dropped where it stands, without
    // reading the bytes it promises.
    r.feed(fe::concat({c.bytes, fe::crsf(0x1E, Bytes{0, 1, 0, 2, 0, 3})}));
    EXPECT_EQ(r.rec.errors(), (std::vector<std::string>{"CRSF/CRC"}));
    EXPECT_EQ(r.rec.of(Kind::CRSF).size(), 1u);
  }
}

TEST(Crsf, ShortestFrameEndsAtItsChecksum) {
  // Type and checksum only: waiting for more would swallow the next frame.
  Rig r;
  // Address, length 2, type and checksum make the four bytes.
  const Bytes tiny = fe::crsf(0x28, {});
  ASSERT_EQ(tiny.size(), 4u);
  r.feed(fe::concat({tiny, fe::crsf(0x07, Bytes{0, 5})}));
  const auto ev = r.rec.of(Kind::CRSF);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].data, tiny);
  EXPECT_TRUE(r.rec.errors().empty());
}

TEST(Crsf, LongestFrameAndAnMspFrameRightAfterIt) {
  Rig r;
  // 124 payload bytes with type and checksum give a length of 126; address and length byte bring
  // the frame to 128.
  const Bytes longest = fe::crsf(0x29, Bytes(124, 0x33));
  ASSERT_EQ(longest.size(), 128u);
  r.feed(fe::concat({longest, fe::msp_v1('>', 101, Bytes{1})}));
  ASSERT_EQ(r.rec.of(Kind::CRSF).size(), 1u);
  EXPECT_EQ(r.rec.of(Kind::CRSF)[0].data, longest);
  // The byte that ends the CRSF run starts the MSP frame.
  EXPECT_EQ(r.rec.errors(), (std::vector<std::string>{"CRSF/CRC"}));
  // Although that '$' raises the error, it must not be consumed, or the MSP frame would lose its
  // header.
  ASSERT_EQ(r.rec.of(Kind::SERIAL).size(), 1u);
}

TEST(SmartPort, FramesBetweenPollsAndStuffedValues) {
  Rig r;
  // A SmartPort frame is published when the next 0x7E arrives, so the last poll is needed to
  // release the frame before it. The polls themselves, a start byte and an id, give neither events
  // nor errors.
  r.feed(fe::concat({fe::sport_poll(0x00), fe::sport_poll(0xA1), fe::sport(kPhys, 0x0210, 1234),
                     fe::sport_poll(0x22),
                     // value and checksum with 0x7E and 0x7D in them
                     fe::sport(kPhys, 0x0800, 0x7E7D7E01), fe::sport(kPhys, 0x7E7D, 5),
                     fe::sport_poll(0x00)}));
  const auto ev = r.rec.of(Kind::SPORT);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].cmd, 0x0210u);
  EXPECT_EQ(ev[0].value, 1234u);
  EXPECT_EQ(ev[1].cmd, 0x0800u);
  EXPECT_EQ(ev[1].value, 0x7E7D7E01u);
  EXPECT_EQ(ev[2].cmd, 0x7E7Du);
  EXPECT_TRUE(r.rec.errors().empty());
  EXPECT_EQ(r.dec.state(), MWSerialStates::S_SPORT_OK);
}

// A frame of the right length with a wrong sum vanishes without a trace, while one of the wrong
// length is reported as "Sport/Proto".
TEST(SmartPort, BadSumIsDroppedSilentlyAndCutFramesAreErrors) {
  Rig r;
  Bytes bad = fe::sport(kPhys, 0x0100, 77);
  bad.back() ^= 0x01;
  r.feed(fe::concat({bad, fe::sport(kPhys, 0x0110, 5), fe::sport_poll(0)}));
  ASSERT_EQ(r.rec.of(Kind::SPORT).size(), 1u);
  EXPECT_EQ(r.rec.of(Kind::SPORT)[0].cmd, 0x0110u);
  EXPECT_TRUE(r.rec.errors().empty());

  // A frame cut short by the next start byte, and one with bytes to spare.
  r.rec.clear();
  Bytes cut = fe::sport(kPhys, 0x0100, 77);
  // The start byte and five of the nine payload bytes remain, so the next 0x7E comes too early.
  cut.resize(6);
  Bytes extra = fe::sport(kPhys, 0x0100, 77);
  // Ten bytes after the start byte, one more than a frame has.
  extra.push_back(0x00);
  r.feed(fe::concat({cut, fe::sport(kPhys, 0x0100, 1)}));
  EXPECT_EQ(r.rec.errors(), (std::vector<std::string>{"Sport/Proto"}));
  r.rec.clear();
  r.feed(fe::concat({fe::sport_poll(0), extra, fe::sport(kPhys, 0x0100, 2), fe::sport_poll(0)}));
  EXPECT_EQ(r.rec.errors(), (std::vector<std::string>{"Sport/Proto"}));
  // The hunt finds the frames again.
  r.rec.clear();
  // Two frames are sent because the hunt may use up the first while it finds its place again. Only
  // the last one is required to arrive.
  r.feed(fe::concat({fe::sport(kPhys, 0x0100, 3), fe::sport(kPhys, 0x0100, 4), fe::sport_poll(0)}));
  ASSERT_FALSE(r.rec.of(Kind::SPORT).empty());
  EXPECT_EQ(r.rec.of(Kind::SPORT).back().value, 4u);
}

TEST(SmartPort, WithoutSportInTheMaskNeitherEventsNorErrors) {
  Rig r;
  r.dec.settings().pmask = MWSerialPMask::INAV | MWSerialPMask::CRSF;
  Bytes stream;
  size_t frames = 0;
  for (uint32_t v = 0; v < 40; v++) {
    // For example, v = 2 gives the value 200, which is 0xC8 and could start a CRSF frame, so that
    // one is left out.
    const Bytes f = fe::concat({fe::sport_poll(0x1B), fe::sport(kPhys, 0x0210, v * 100)});
    // Leave out frames with the start bytes of the protocols this link does look for.
    if (std::any_of(f.begin(), f.end(), [](uint8_t b) {
          return b == '$' || b == 0xFE || b == 0xFD || b == 0xEA || b == 0xC8;
        }))
      continue;
    stream = fe::concat({stream, f});
    frames++;
  }
  // Guards against a filter that removes so much that the silence checked below would prove
  // nothing.
  ASSERT_GT(frames, 20u);
  r.feed(stream);
  EXPECT_TRUE(r.rec.events.empty());
}

TEST(Mpm, AutomaticMpmDecodesSportAndFlyskyAndSkipsOtherTypes) {
  // Nothing but auto_mpm is set: the decoder has to recognise the MPM header in the stream and
  // switch over by itself.
  Rig r(true);
  const Bytes fly = fe::flysky(50, {{1, 1000}, {3, 8245}});
  r.feed(fe::concat({fe::mpm(1, Bytes(24, 0x4D)), mpm_sport(0x0210, 1180), fe::mpm(6, fly),
                     fe::mpm(3, Bytes(9, 0x50)), mpm_sport(0x0110, 0x7E),
                     // a bad SmartPort sum inside MPM is dropped
                     [] {
                       Bytes f = mpm_sport(0x0100, 1);
                       f.back() ^= 1;
                       return f;
                     }()}));
  // The switch replaces the mask instead of adding to it, so from here on the link looks for MPM
  // alone.
  EXPECT_EQ(r.dec.settings().pmask, MWSerialPMask::MPM);
  EXPECT_TRUE(r.rec.errors().empty());
  ASSERT_EQ(r.rec.events.size(), 3u);
  EXPECT_EQ(r.rec.events[0].kind, Kind::SPORT);
  EXPECT_EQ(r.rec.events[0].value, 1180u);
  EXPECT_EQ(r.rec.events[1].kind, Kind::FLYSKY);
  EXPECT_EQ(r.rec.events[1].data, fly);
  // 0x7E is the SmartPort start byte, but inside MPM it is plain data and must neither cut the
  // frame nor be unstuffed.
  EXPECT_EQ(r.rec.events[2].value, 0x7Eu);
}

TEST(Mpm, TheFirstFrameAfterTheSwitchIsKept) {
  Rig r(true);
  // Garbage, then an MPM stream that starts with a SmartPort frame.
  r.feed(fe::concat({Bytes{0x13, 0x00}, mpm_sport(0x0400, 4), mpm_sport(0x0410, 13)}));
  // The frame that causes the switch is a data frame itself. Both values arrive only if the bytes
  // read while recognising it are decoded and not thrown away.
  EXPECT_EQ(r.rec.of(Kind::SPORT).size(), 2u);
  EXPECT_EQ(r.rec.errors(), (std::vector<std::string>{"Detect"}));
}

// An 'M' alone must not switch the link, for the switch would end MSP decoding. The decoder has to
// see 'M', 'P', a known type and a length that suits it. "MMP" checks that the second 'M' can
// start a new attempt.
TEST(Mpm, StrayMsDuringMspDoNotSwitchTheLink) {
  Rig r(true);
  const Bytes good = fe::msp_v1('>', 101, Bytes{1, 2, 3});
  Bytes lost_dollar = good;
  lost_dollar.erase(lost_dollar.begin());  // "M>..." with its '$' lost
  r.feed(fe::concat({good, lost_dollar, good,
                     // 'M' 'P' but no MPM type, then a type with the wrong length
                     Bytes{'M', 'P', 'L', 'A', 'N', 'E'}, good, Bytes{'M', 'P', 6, 28}, good,
                     Bytes{'M', 'M', 'P', 7, 0}, good}));
  EXPECT_NE(r.dec.settings().pmask, MWSerialPMask::MPM);
  // The good frames around the stray bytes all arrive, so a failed attempt at MPM costs no MSP
  // frame. Errors are left unchecked.
  EXPECT_EQ(r.rec.of(Kind::SERIAL).size(), 5u);
}

TEST(Mpm, MpmStaysOffUnlessAutomaticAndInTheMask) {
  // Each pass removes one of the two conditions: first auto_mpm is off, then it is on but the mask
  // lacks MPM. Either alone must keep the link from switching.
  for (bool automatic : {false, true}) {
    Rig r;
    r.dec.settings().auto_mpm = automatic;
    if (automatic) r.dec.settings().pmask = MWSerialPMask::INAV | MWSerialPMask::SPORT;
    r.feed(fe::concat(
        {fe::mpm(2, fe::sport_payload(kPhys, 0x0210, 1)), fe::msp_v1('>', 101, Bytes{})}));
    EXPECT_EQ(r.dec.settings().pmask != MWSerialPMask::MPM, true);
    EXPECT_TRUE(r.rec.of(Kind::SPORT).empty());
    // A lone 'M' is ignored without an error.
    r.rec.clear();
    // clear() emptied the recorder only, so the 'M' meets the decoder in the state the frames
    // above left it in.
    r.feed(Bytes{'M'});
    EXPECT_TRUE(r.rec.errors().empty());
  }
}

TEST(Mpm, MaskSetToMpmByTheOwner) {
  Rig r;
  // Setting the mask by hand works with auto_mpm off, and no header has to be recognised first.
  // The two stray bytes are skipped on the way to the frame.
  r.dec.settings().pmask = MWSerialPMask::MPM;
  r.feed(fe::concat({Bytes{'x', 'y'}, mpm_sport(0x0210, 9)}));
  ASSERT_EQ(r.rec.of(Kind::SPORT).size(), 1u);
  EXPECT_EQ(r.rec.of(Kind::SPORT)[0].value, 9u);
}

// The two links are fed in turn while both are in the middle of a frame. If they shared an
// assembly buffer or a position, the bytes of one would end up in the other. The SmartPort streams
// end with a poll because it is the next start byte that publishes a frame.
TEST(PerLink, TwoLinksNeverSpliceTheirFrames) {
  struct Case {
    const char* what;
    Bytes a, b;
    Kind kind;
    bool auto_mpm;
  } cases[] = {
      {"crsf", fe::crsf(0x02, Bytes(15, 0x11)), fe::crsf(0x02, Bytes(15, 0x22)), Kind::CRSF, false},
      {"sport", fe::concat({fe::sport(kPhys, 0x0210, 111), fe::sport_poll(0)}),
       fe::concat({fe::sport(kPhys, 0x0210, 222), fe::sport_poll(0)}), Kind::SPORT, false},
      {"mpm", mpm_sport(0x0210, 111), mpm_sport(0x0210, 222), Kind::SPORT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig one, two;
    one.dec.settings().auto_mpm = two.dec.settings().auto_mpm = c.auto_mpm;
    // Different fractions stop the links at different positions: a CRSF frame of 19 bytes is cut
    // after 9 in one and after 6 in the other.
    const size_t ha = c.a.size() / 2, hb = c.b.size() / 3;
    one.dec.feed(std::span(c.a).first(ha));
    two.dec.feed(std::span(c.b).first(hb));
    one.dec.feed(std::span(c.a).subspan(ha));
    two.dec.feed(std::span(c.b).subspan(hb));
    ASSERT_EQ(one.rec.of(c.kind).size(), 1u);
    ASSERT_EQ(two.rec.of(c.kind).size(), 1u);
    if (c.kind == Kind::CRSF) {
      EXPECT_EQ(one.rec.of(c.kind)[0].data, c.a);
      EXPECT_EQ(two.rec.of(c.kind)[0].data, c.b);
    } else {
      EXPECT_EQ(one.rec.of(c.kind)[0].value, 111u);
      EXPECT_EQ(two.rec.of(c.kind)[0].value, 222u);
    }
    EXPECT_TRUE(one.rec.errors().empty());
    EXPECT_TRUE(two.rec.errors().empty());
  }
}

TEST(PerLink, ResetForgetsAPartialFrame) {
  Rig r;
  const Bytes f = fe::msp_v1('>', 101, Bytes{1, 2, 3});
  // The five bytes end after the length and the command, so the decoder now waits for three
  // payload bytes. Without the reset it would take '$', 'M' and '>' for them and the 3 after them
  // for the checksum, where 0x31 is due, and report "MSP/CRC".
  r.dec.feed(std::span(f).first(5));
  r.dec.reset();
  EXPECT_EQ(r.dec.state(), MWSerialStates::S_HEADER);
  r.feed(f);
  ASSERT_EQ(r.rec.of(Kind::SERIAL).size(), 1u);
  EXPECT_TRUE(r.rec.errors().empty());
}

TEST(Buffers, CopiesHoldTheBytesOfTheFrameBeingAssembled) {
  // The arrays have a fixed size whatever has arrived, so they also hold bytes beyond the current
  // frame. The caller has to know how many belong to it.
  static_assert(std::tuple_size_v<decltype(std::declval<MWDecoder&>().sport_buffer())> == 64);
  static_assert(std::tuple_size_v<decltype(std::declval<MWDecoder&>().mpm_buffer())> == 64);
  // SmartPort: a frame whose value travels stuffed, whole but not yet ended by the next
  // start byte; the buffer holds the start byte and the unstuffed frame.
  Rig r;
  const Bytes payload = fe::sport_payload(kPhys, 0x0210, 0x7E017D02);
  const Bytes wire = fe::sport(kPhys, 0x0210, 0x7E017D02);
  // These five wire bytes lie before the value, where nothing is stuffed, so they match the start
  // byte and the first four payload bytes one to one.
  r.dec.feed(std::span(wire).first(5));
  auto part = r.dec.sport_buffer();
  const Bytes start = fe::concat({Bytes{0x7E}, Bytes(payload.begin(), payload.begin() + 4)});
  EXPECT_EQ(Bytes(part.begin(), part.begin() + 5), start);
  r.dec.feed(std::span(wire).subspan(5));
  const auto whole = r.dec.sport_buffer();
  EXPECT_EQ(whole[0], 0x7E);
  EXPECT_EQ(Bytes(whole.begin() + 1, whole.begin() + 10), payload);
  // The frame is complete with a correct sum, but it must not be reported before the next start
  // byte.
  EXPECT_TRUE(r.rec.events.empty());
  // The next start byte publishes the frame and opens the next one; the copy taken
  // before stays as it was.
  r.feed(fe::sport_poll(0x1B));
  ASSERT_EQ(r.rec.of(Kind::SPORT).size(), 1u);
  // The poll's id is written over the first byte of the finished frame, so the buffer has to be
  // read before more data is fed.
  EXPECT_EQ(r.dec.sport_buffer()[1], 0x1B);
  EXPECT_EQ(whole[1], kPhys);

  // MPM: the data of a FlySky frame as far as it has come.
  Rig m;
  m.dec.settings().pmask = MWSerialPMask::MPM;
  const Bytes fly = fe::flysky(50, {{1, 1000}, {3, 8245}});
  const Bytes frame = fe::mpm(6, fly);
  // The MPM header takes four bytes: 'M', 'P', type and length. Only the data after it goes into
  // the buffer.
  m.dec.feed(std::span(frame).first(4 + 10));
  const auto ten = m.dec.mpm_buffer();
  EXPECT_EQ(Bytes(ten.begin(), ten.begin() + 10), Bytes(fly.begin(), fly.begin() + 10));
  EXPECT_TRUE(std::all_of(ten.begin() + 10, ten.end(), [](uint8_t b) { return b == 0; }));
  m.dec.feed(std::span(frame).subspan(4 + 10));
  // MPM knows the length from its header, so unlike SmartPort it publishes with the last byte and
  // needs no following frame.
  ASSERT_EQ(m.rec.of(Kind::FLYSKY).size(), 1u);
  const auto done = m.dec.mpm_buffer();
  EXPECT_EQ(Bytes(done.begin(), done.begin() + fly.size()), fly);
  // A SmartPort frame inside MPM overwrites the start of the buffer only.
  m.feed(mpm_sport(0x0410, 13));
  const auto after = m.dec.mpm_buffer();
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 9), fe::sport_payload(kPhys, 0x0410, 13));
  // The buffer is not cleared between frames: beyond the nine new bytes, the rest of the FlySky
  // frame is still there.
  EXPECT_EQ(Bytes(after.begin() + 9, after.begin() + fly.size()),
            Bytes(fly.begin() + 9, fly.end()));
}

// A frame handed in directly passes the same sum check as one from the stream. The return value is
// the only sign of a refusal, as neither an event nor an error is recorded.
TEST(Buffers, PublishingAFrameByHandChecksItsSum) {
  Rig r;
  EXPECT_TRUE(r.dec.publish_sport(fe::sport_payload(kPhys, 0x0410, 13)));
  Bytes bad = fe::sport_payload(kPhys, 0x0410, 14);
  bad.back() ^= 0x01;
  EXPECT_FALSE(r.dec.publish_sport(bad));
  // Eight bytes are one short of a SmartPort payload and must be refused too.
  EXPECT_FALSE(r.dec.publish_sport(std::span(bad).first(8)));
  ASSERT_EQ(r.rec.events.size(), 1u);
  EXPECT_EQ(r.rec.events[0].cmd, 0x0410u);
  EXPECT_EQ(r.rec.events[0].value, 13u);
  EXPECT_TRUE(r.rec.errors().empty());
}
