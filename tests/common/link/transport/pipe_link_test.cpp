// SPDX-License-Identifier: GPL-3.0-or-later
// Links over pipes and socket pairs: the replay path (a pipe the link adopts), hang-ups,
// CLI mode, counts, the decoder's replacement, and writes into a pipe nobody reads any more.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "link/transport/mw_serial.hpp"
#include "link/transport/serial_port.hpp"
#include "link_harness.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

namespace {

using linktest::Bytes;
using linktest::bytes;

// Hands one end of a pipe or socket pair to an MWSerial link through open_fd, works the other end
// with plain system calls, and pumps the main loop until the link has reacted. Signal handlers and
// the byte-keeping decoder go in before open_fd, because opening already resets the decoder and a
// hang-up may be waiting. The fixture makes the pipe and cleans up its writing end; the reading
// end passes to the link or is closed by the test. A -1 in fds_[1] means the writing end is closed
// or belongs to a link.
class PipeLink : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(serial::cf_pipe(fds_), 0); }
  // The reading end is not touched here: the link or the test has closed it by now, and closing
  // the same number again could hit a descriptor opened since.
  void TearDown() override {
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  // Marks the end as gone so that TearDown doesn't close it twice. The first test calls this on
  // its writer thread, which must be joined before fds_[1] is looked at again.
  void close_writer() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(PipeLink, AdoptedPipeDeliversEverythingThenReportsTheLossOnce) {
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  int lost = 0;
  link->signal_serial_lost().connect([&] { ++lost; });
  ASSERT_TRUE(link->open_fd(fds_[0], -1, true));
  EXPECT_EQ(link->get_devname(), "fd #" + std::to_string(fds_[0]));
  EXPECT_EQ(link->get_commode(), MWSerialComMode::STREAM | MWSerialComMode::FD);
  EXPECT_TRUE(link->get_available());

  // A replay writes its last frames and closes at once: they must still arrive.
  Bytes sent;
  // 13 is odd, so the pattern runs through all 256 byte values before it repeats (0 gives 1, 20
  // gives 261, stored as 5). The 1000-byte pieces don't line up with that period, so swapped
  // pieces would show.
  for (int i = 0; i < 10000; ++i) sent.push_back(static_cast<uint8_t>(i * 13 + 1));
  std::thread writer([&] {
    for (std::size_t at = 0; at < sent.size(); at += 1000)
      (void)!::write(fds_[1], sent.data() + at, 1000);
    close_writer();
  });
  // Joining before the loop is pumped leaves the data and the hang-up waiting together. It works
  // because 10000 bytes fit into a default Linux pipe (65536 bytes); a larger amount would block
  // the writer with nobody reading.
  writer.join();
  ASSERT_TRUE(testsupport::pump_until([&] { return lost > 0; }));
  // Keeps the loop running after the first report, so a second one would be counted.
  testsupport::pump_for(100);
  EXPECT_EQ(dec.got, sent);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(link->get_available());
  EXPECT_NE(testsupport::LogTail::whole().text().find("Close fd #" + std::to_string(fds_[0]) +
                                                      " :  G_IO_HUP"),
            std::string::npos);
  link->close();
  // The descriptor number is no longer valid: an adopted pipe end is closed along with the link.
  EXPECT_EQ(fcntl(fds_[0], F_GETFD), -1);
}

TEST_F(PipeLink, CliModeHandsBytesOnRawAndSkipsTheDecoder) {
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  Bytes cli;
  std::size_t buffer_size = 0;
  // The span covers the link's whole read buffer, and just its first n bytes are new. Here the
  // span is 2048 bytes long while n adds up to 10, so a handler that copied the whole span would
  // take in stale bytes.
  link->signal_cli_event().connect([&](std::span<const uint8_t> buf, unsigned n) {
    buffer_size = buf.size();
    cli.insert(cli.end(), buf.begin(), buf.begin() + n);
  });
  link->set_pmode(MWSerialProtoMode::CLI);
  ASSERT_TRUE(link->open_fd(fds_[0], -1, true));
  ASSERT_EQ(::write(fds_[1], "# status\r\n", 10), 10);
  ASSERT_TRUE(testsupport::pump_until([&] { return cli.size() >= 10; }));
  EXPECT_EQ(cli, bytes("# status\r\n"));
  EXPECT_EQ(buffer_size, 2048u);
  EXPECT_TRUE(dec.got.empty());
  // Bytes received in CLI mode are left out of the receive count as well as kept from the decoder.
  EXPECT_EQ(link->dump_stats().rxbytes, 0u);
  link->close();
}

TEST_F(PipeLink, CountsFramesAndErrorsAndClearsOnlyTheTrafficCounters) {
  auto link = MWSerial::create();
  EXPECT_EQ(link->get_state(), MWSerialStates::S_END);
  ASSERT_TRUE(link->open_fd(fds_[0], -1, true));
  EXPECT_EQ(link->get_state(), MWSerialStates::S_HEADER);
  // An MSP reply without payload: length 0, command 101, and a checksum that is the XOR of the
  // two, 0 ^ 101 = 101. The bad frame ends in 100 instead.
  const Bytes good = {'$', 'M', '>', 0, 101, 101};
  const Bytes bad = {'$', 'M', '>', 0, 101, 100};
  Bytes sent = good;
  sent.insert(sent.end(), good.begin(), good.end());
  sent.insert(sent.end(), bad.begin(), bad.end());
  ASSERT_EQ(::write(fds_[1], sent.data(), sent.size()), ssize_t(sent.size()));
  // The bad frame is last in the stream, so once its error is counted both good frames have been
  // through the decoder.
  ASSERT_TRUE(testsupport::pump_until([&] { return link->get_comms_errors() > 0; }));
  EXPECT_EQ(link->dump_stats().msgs, 2u);
  EXPECT_EQ(link->get_comms_errors(), 1);
  EXPECT_EQ(link->get_state(), MWSerialStates::S_ERROR);
  EXPECT_NE(testsupport::LogTail::whole().text().find("Comms error MSP/CRC 1\n"),
            std::string::npos);

  // Counters clear, the error count stays; restarting the reader restarts the decoder.
  link->clear_counters();
  EXPECT_EQ(link->dump_stats().msgs, 0u);
  EXPECT_EQ(link->get_comms_errors(), 1);
  link->setup_reader();
  EXPECT_EQ(link->get_state(), MWSerialStates::S_HEADER);
  link->close();
}

TEST_F(PipeLink, AReplacedDecoderGetsTheBytesAndEveryRestart) {
  auto link = MWSerial::create();
  int frames = 0;
  link->signal_serial_event().connect(
      [&](MSPCmds, std::span<const uint8_t>, unsigned, uint8_t, bool) { ++frames; });
  // Takes the place of the decoder that raises signal_serial_event. The frame sent below is valid,
  // yet frames and msgs stay 0, while rxbytes still reaches 6 because the link counts received
  // bytes itself.
  auto& dec = linktest::keep_bytes(*link);
  ASSERT_TRUE(link->open_fd(fds_[0], -1, true));
  EXPECT_EQ(dec.resets, 1);
  const Bytes good = {'$', 'M', '>', 0, 101, 101};
  ASSERT_EQ(::write(fds_[1], good.data(), good.size()), ssize_t(good.size()));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= good.size(); }));
  EXPECT_EQ(dec.got, good);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(link->dump_stats().msgs, 0u);
  EXPECT_EQ(link->dump_stats().rxbytes, good.size());
  link->setup_reader();
  // One reset came from open_fd, the second from setup_reader.
  EXPECT_EQ(dec.resets, 2);
  link->close();
}

TEST_F(PipeLink, WritingIntoAPipeWithoutReaderFailsQuietly) {
  // Kept in a local because the roles are turned round here: the link adopts the writing end, and
  // the test closes the reading end itself.
  int rfd = fds_[0];
  MWSerial link;
  ASSERT_TRUE(link.open_fd(fds_[1], -1, true));
  fds_[1] = -1;  // the link owns it now
  ::close(rfd);
  // Without care this raises SIGPIPE, which by default ends the program (whatever the
  // environment that started the test chose for it).
  auto old = std::signal(SIGPIPE, SIG_DFL);
  // The broken pipe shows up as 0 bytes written. These checks don't leave the test early, so the
  // old signal handler is put back below.
  EXPECT_EQ(link.write(bytes("gone")), 0);
  link.send_command(101, {});
  std::signal(SIGPIPE, old);
  link.close();
}

TEST_F(PipeLink, HandlerMayCloseOrDropTheLinkWhileItReads) {
  auto link = MWSerial::create();
  // Watches the link's lifetime without prolonging it; link is the one owner the test holds.
  std::weak_ptr<MWSerial> weak = link;
  int events = 0;
  auto& dec = linktest::keep_bytes(*link);
  dec.on_feed = [&](MWSerial&, std::span<const uint8_t>) {
    ++events;
    link.reset();  // the last owner lets go inside the callback
  };
  ASSERT_TRUE(link->open_fd(fds_[0], -1, true));
  ASSERT_EQ(::write(fds_[1], "x", 1), 1);
  // The link may go away once its running read is finished. From here on the test looks at its own
  // variables and no longer at dec or link.
  ASSERT_TRUE(testsupport::pump_until([&] { return weak.expired(); }));
  EXPECT_EQ(events, 1);
  // A watch left behind by the destroyed link would get its chance to fire here.
  testsupport::pump_for(50);
}

TEST(SocketPairLink, AnAdoptedDescriptorWithoutRateIsReadPlainly) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  int lost = 0;
  link->signal_serial_lost().connect([&] { ++lost; });
  // With a rate of -1 no line speed is set: the mode is FD rather than TTY, and the baud rate
  // reads 0.
  ASSERT_TRUE(link->open_fd(sv[0], -1, false));
  EXPECT_EQ(link->get_commode(), MWSerialComMode::STREAM | MWSerialComMode::FD);
  EXPECT_EQ(link->get_baudrate(), 0u);
  ASSERT_EQ(::write(sv[1], "$T", 2), 2);
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 2; }));
  link->send_error(9);
  // A socket works both ways, so the reply leaves through the adopted descriptor: length 0, code
  // 9, checksum 0 ^ 9 = 9.
  EXPECT_EQ(linktest::read_bytes(sv[1], 6), (Bytes{'$', 'M', '!', 0, 9, 9}));
  ::close(sv[1]);
  ASSERT_TRUE(testsupport::pump_until([&] { return lost > 0; }));
  testsupport::pump_for(100);
  EXPECT_EQ(lost, 1);
  link->close();
}

}  // namespace

namespace {

// The replay thread writes through a forwarder that adopts its end of the pipe. The main
// loop must not watch that end: a hang-up there would close it under the thread's writes.
TEST(ForwarderPipe, AdoptedWriteEndIsNeverWatched) {
  int fds[2];
  ASSERT_EQ(serial::cf_pipe(fds), 0);
  auto writer = MWSerial::create_forwarder();
  int lost = 0;
  writer->signal_serial_lost().connect([&] { ++lost; });
  ASSERT_TRUE(writer->open_fd(fds[1], -1, true));
  EXPECT_TRUE(writer->get_available());
  ::close(fds[0]);  // the reader goes away early
  // Time enough for a watched descriptor to report the hang-up that closing the reader has caused.
  testsupport::pump_for(200);
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(writer->get_available()) << "the thread's end stays open until it closes it";
  // There is no fixture behind this test, so this call is what closes fds[1].
  writer->close();
}

}  // namespace
