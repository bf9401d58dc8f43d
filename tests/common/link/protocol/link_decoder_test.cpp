// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder inside a real link: frames written into a pipe that an MWSerial adopts
// come out as the link's signals, with its counts, error log, state, payload buffer,
// protocol mask and SmartPort values kept by the link.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "link/protocol/mavlink_defs.hpp"
#include "link/transport/mw_serial.hpp"
#include "link/transport/serial_port.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "recorder.hpp"
#include "test_support.hpp"

namespace fe = frame_encoder;
using dectest::Bytes;

namespace {

using testsupport::pump_until;

// Gives the log as one string, so tests search it for their own lines and do not depend on what
// else was written.
std::string program_log() { return testsupport::LogTail::whole().text(); }

// A serial event copied out of the signal, since the span is only a view of memory the link goes
// on using.
struct Serial {
  uint32_t cmd;
  Bytes payload;
  // Size of the whole span handed to the handler, not of the payload, which shows how far the
  // link's buffer has grown.
  size_t buffer_size;
  uint8_t dir;
  bool error;
};

// Holds a link that reads from a pipe and the test's end for writing. Handlers sort what comes out
// into one list per signal, so order is kept within a list but not between lists.
class LinkDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(serial::cf_pipe(fds_), 0);
    link_ = MWSerial::create();
    link_->signal_serial_event().connect(
        [this](MSPCmds cmd, std::span<const uint8_t> buf, unsigned len, uint8_t dir, bool err) {
          // Only the first len bytes are payload. A two-byte message arrives in a span of 1024.
          serial_.push_back({static_cast<uint32_t>(cmd), Bytes(buf.begin(), buf.begin() + len),
                             buf.size(), dir, err});
        });
    link_->signal_sport_event().connect([this](unsigned id, uint32_t v) {
      sport_.push_back({id, v});
    });
    link_->signal_crsf_event().connect(
        [this](std::span<const uint8_t> f) { crsf_.emplace_back(f.begin(), f.end()); });
    link_->signal_flysky_event().connect(
        [this](std::span<const uint8_t> f) { flysky_.emplace_back(f.begin(), f.end()); });
    // Opened last, when every handler is connected, so no event can pass unrecorded. The link gets
    // the read end and the write end stays with the test.
    ASSERT_TRUE(link_->open_fd(fds_[0], -1, true));
  }
  void TearDown() override {
    link_->close();
    // Only the write end is closed here, because the read end was handed to the link.
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  // Writes the whole sequence at once. A failed assertion leaves only this helper, not the test
  // that called it.
  void send(const Bytes& b) { ASSERT_EQ(::write(fds_[1], b.data(), b.size()), ssize_t(b.size())); }
  // Total over all signals, for waiting on a mix of protocols.
  size_t events() const { return serial_.size() + sport_.size() + crsf_.size() + flysky_.size(); }

  int fds_[2] = {-1, -1};
  std::shared_ptr<MWSerial> link_;
  std::vector<Serial> serial_;
  std::vector<std::pair<unsigned, uint32_t>> sport_;
  std::vector<Bytes> crsf_, flysky_;
};

}  // namespace

TEST_F(LinkDecoder, EveryReadingLinkDecodesIntoItsSignals) {
  // Four protocols back to back in one write, so the decoder has to find each frame's start right
  // behind the end of the one before.
  send(fe::concat({fe::msp_v1('>', 101, Bytes{1, 2}), fe::msp_v2('!', 0x2038, Bytes(10, 7)),
                   fe::mavlink_v2({3, 1, 1}, 30, Bytes{1, 2}, mav::crc_lookup(30)),
                   fe::crsf(0x07, Bytes{0, 9})}));
  ASSERT_TRUE(pump_until([&] { return events() >= 4; }));
  ASSERT_EQ(serial_.size(), 3u);
  EXPECT_EQ(serial_[0].cmd, 101u);
  EXPECT_EQ(serial_[0].payload, (Bytes{1, 2}));
  EXPECT_EQ(serial_[0].buffer_size, 1024u);
  EXPECT_FALSE(serial_[0].error);
  EXPECT_EQ(serial_[1].cmd, 0x2038u);
  // The '!' direction marks an error reply: it is still delivered, with the flag set.
  EXPECT_TRUE(serial_[1].error);
  // MAVLink ids are offset by 0x20000, so message 30 becomes 0x2001E.
  EXPECT_EQ(serial_[2].cmd, 0x2001Eu);
  ASSERT_EQ(crsf_.size(), 1u);
  EXPECT_EQ(crsf_[0], fe::crsf(0x07, Bytes{0, 9}));
  // Four frames went in, but the count equals the three serial events.
  EXPECT_EQ(link_->dump_stats().msgs, 3u);
  // The CRSF frame was sent last, so its state is the one that remains.
  EXPECT_EQ(link_->get_state(), MWSerialStates::S_CRSF_OK);
}

TEST_F(LinkDecoder, ErrorsAreTheLinksAndTheBufferIsTheLinks) {
  Bytes bad = fe::msp_v1('>', 101, Bytes{1, 2});
  // The checksum is the last byte, so flipping one bit there spoils the frame and leaves its
  // length intact.
  bad.back() ^= 1;
  // 1025 bytes is one more than the 1024 the buffer starts with, so it has to grow, here to 2048.
  // The spoiled frame publishes nothing, which makes this one the first event.
  send(fe::concat({bad, fe::msp_v1('>', 102, Bytes(1025, 3))}));
  ASSERT_TRUE(pump_until([&] { return serial_.size() >= 1; }));
  EXPECT_EQ(link_->get_comms_errors(), 1);
  EXPECT_NE(program_log().find("Comms error MSP/CRC 1\n"), std::string::npos);
  EXPECT_EQ(serial_[0].cmd, 102u);
  EXPECT_EQ(serial_[0].payload, Bytes(1025, 3));
  EXPECT_EQ(serial_[0].buffer_size, 2048u);
  EXPECT_EQ(link_->get_rxbuf(), 2048u);
  EXPECT_EQ(link_->get_state(), MWSerialStates::S_HEADER);
}

TEST_F(LinkDecoder, LinkSettingsSteerTheDecoder) {
  // The mode decides which direction counts as an error: a simulator link accepts '<' and flags
  // '>'.
  link_->set_mode(MWSerialMode::SIM);
  send(fe::concat({fe::msp_v1('<', 1, {}), fe::msp_v1('>', 2, {})}));
  ASSERT_TRUE(pump_until([&] { return serial_.size() >= 2; }));
  EXPECT_FALSE(serial_[0].error);
  EXPECT_TRUE(serial_[1].error);

  link_->set_pmask(MWSerialPMask::SPORT);
  // The trailing poll brings the start byte that completes the SmartPort frame. The MSP frame
  // comes first, so once the SmartPort value is out, the MSP bytes have been passed over as well.
  send(fe::concat({fe::msp_v1('<', 3, {}), fe::sport(0x98, 0x0210, 1180), fe::sport_poll(0)}));
  ASSERT_TRUE(pump_until([&] { return sport_.size() >= 1; }));
  EXPECT_EQ(serial_.size(), 2u);
  EXPECT_EQ(sport_[0], (std::pair<unsigned, uint32_t>{0x0210, 1180}));
}

TEST_F(LinkDecoder, TheLinksBufferCopiesShowAFrameStillBeingAssembled) {
  link_->set_pmask(MWSerialPMask::SPORT);
  const Bytes payload = fe::sport_payload(0x98, 0x0210, 1180);
  // The frame is whole only once the next start byte comes, so it stays in the buffer.
  send(fe::sport(0x98, 0x0210, 1180));
  ASSERT_TRUE(pump_until([&] {
    const auto b = link_->sport_buffer();
    // Index 0 holds the start byte, so the nine payload bytes sit at 1 to 9.
    return Bytes(b.begin() + 1, b.begin() + 10) == payload;
  }));
  EXPECT_EQ(link_->sport_buffer()[0], 0x7E);
  EXPECT_TRUE(sport_.empty());

  // A frame handed over by hand is checked and published as a received one would be.
  EXPECT_TRUE(link_->fr_publish(fe::sport_payload(0x98, 0x0410, 13)));
  Bytes bad = fe::sport_payload(0x98, 0x0410, 14);
  // Byte 4 is the lowest byte of the value, so 14 turns into 78 while the checksum still belongs
  // to 14.
  bad[4] ^= 0x40;
  EXPECT_FALSE(link_->fr_publish(bad));
  ASSERT_EQ(sport_.size(), 1u);
  EXPECT_EQ(sport_[0], (std::pair<unsigned, uint32_t>{0x0410, 13}));

  // The MPM buffer is the link's own as well.
  link_->set_pmask(MWSerialPMask::MPM);
  const Bytes fly = fe::flysky(40, {{1, 1110}});
  const Bytes frame = fe::mpm(6, fly);
  // Sends the four header bytes and 12 bytes of payload, then stops, so the frame stays incomplete
  // and must not be published.
  send(Bytes(frame.begin(), frame.begin() + 4 + 12));
  ASSERT_TRUE(pump_until([&] {
    const auto b = link_->mpm_buffer();
    return Bytes(b.begin(), b.begin() + 12) == Bytes(fly.begin(), fly.begin() + 12);
  }));
  // A second link's buffer has to stay all zero, which it would not if the two shared storage.
  auto other = MWSerial::create();
  const auto untouched = other->mpm_buffer();
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(flysky_.empty());
}

TEST_F(LinkDecoder, AnMpmStreamSwitchesTheLinksMaskAndSmartPortValuesAreThere) {
  link_->set_auto_mpm(true);
  // No closing start byte is needed here, as an MPM frame carries its length. Type 2 wraps a
  // SmartPort payload and type 6 a FlySky one.
  send(fe::concat(
      {fe::mpm(2, fe::sport_payload(0x98, 0x0410, 13)), fe::mpm(6, fe::flysky(40, {{1, 1110}}))}));
  ASSERT_TRUE(pump_until([&] { return sport_.size() + flysky_.size() >= 2; }));
  EXPECT_EQ(link_->get_pmask(), MWSerialPMask::MPM);
  EXPECT_EQ(sport_[0], (std::pair<unsigned, uint32_t>{0x0410, 13}));
  ASSERT_EQ(flysky_.size(), 1u);
  EXPECT_EQ(flysky_[0], fe::flysky(40, {{1, 1110}}));

  link_->sport_values().sats = 13;
  link_->sport_values().active = true;
  // Reopening the link starts SmartPort afresh; the owner sets the mask again.
  link_->setup_reader();
  // Only the active flag is cleared. Values already received, such as the 13 satellites, survive
  // the reopening.
  EXPECT_FALSE(link_->sport_values().active);
  EXPECT_EQ(link_->sport_values().sats, 13);
  link_->set_pmask(MWSerialPMask::AUTO);
  send(fe::msp_v1('>', 5, {}));
  ASSERT_TRUE(pump_until([&] { return !serial_.empty(); }));
  EXPECT_EQ(serial_[0].cmd, 5u);
}

TEST_F(LinkDecoder, SmartPortValuesBelongToTheirLink) {
  auto other = MWSerial::create();
  link_->sport_values().lat = 515000000;
  link_->sport_values().active = true;
  EXPECT_EQ(other->sport_values().lat, 0);
  EXPECT_FALSE(other->sport_values().active);
}

// The receiver of a frame may change what the link looks for: the change applies to the
// very next bytes, wherever the read ended.
TEST_F(LinkDecoder, ASettingChangedByAHandlerAppliesToTheBytesThatFollow) {
  link_->signal_serial_event().connect(
      [this](MSPCmds cmd, std::span<const uint8_t>, unsigned, uint8_t, bool) {
        // Frame 1 switches to SIM, so frame 2 with '>' is flagged. Frame 2 switches to MPM, so
        // frame 3 is passed over and the SmartPort value inside the MPM frame gets through. All of
        // it arrives in one write.
        if (cmd == static_cast<MSPCmds>(1)) link_->set_mode(MWSerialMode::SIM);
        if (cmd == static_cast<MSPCmds>(2)) link_->set_pmask(MWSerialPMask::MPM);
      });
  send(fe::concat({fe::msp_v1('>', 1, {}), fe::msp_v1('>', 2, {}), fe::msp_v1('>', 3, {}),
                   fe::mpm(2, fe::sport_payload(0x98, 0x0410, 13))}));
  ASSERT_TRUE(pump_until([&] { return !sport_.empty(); }));
  ASSERT_EQ(serial_.size(), 2u);
  EXPECT_FALSE(serial_[0].error);
  EXPECT_TRUE(serial_[1].error);  // '>' is what a simulator link sends itself
  EXPECT_EQ(sport_[0], (std::pair<unsigned, uint32_t>{0x0410, 13}));
  // Bytes passed over because of the mask do not count as communication errors.
  EXPECT_EQ(link_->get_comms_errors(), 0);
}

TEST_F(LinkDecoder, DebugFlagAddsTheDecodersDetailLines) {
  MWSerial::debug = 1;
  Bytes bad = fe::mavlink_v2({}, 0, Bytes(9, 1), 50);
  // The v2 header is 10 bytes long, so index 12 is the third payload byte and the checksum no
  // longer fits.
  bad[12] ^= 0x01;
  // The MSP frame at the end is the marker to wait for: when it arrives, everything before it has
  // been decoded and logged.
  send(fe::concat({Bytes{0x31}, bad, fe::crsf(0x07, Bytes{0, 1}), fe::msp_v1('>', 7, {})}));
  ASSERT_TRUE(pump_until([&] { return serial_.size() >= 1; }));
  // The flag belongs to the class and not to one link, so it is put back before other tests run.
  MWSerial::debug = 0;
  const std::string log = program_log();
  EXPECT_NE(log.find("expected header0 (0x31)\n"), std::string::npos);
  EXPECT_NE(log.find("MAVCRC2 Fail, got "), std::string::npos);
  EXPECT_NE(log.find("(cmd=0, len=9)\n"), std::string::npos);
  EXPECT_NE(log.find("CRSF detect 0xea\n"), std::string::npos);
  EXPECT_NE(log.find("Comms error Mav2/CRC "), std::string::npos);
  EXPECT_EQ(crsf_.size(), 1u);
}
