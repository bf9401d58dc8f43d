// SPDX-License-Identifier: GPL-3.0-or-later
// Serial links over real pseudo-terminals: rates from the device string, reading on the
// main loop, adopted descriptors, the forwarder, and writes that outrun the far end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "link/transport/mw_serial.hpp"
#include "link_harness.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "termios2_probe.hpp"

namespace {

using linktest::Bytes;

// Runs an MWSerial link on the slave side of a pseudo-terminal while the test plays the far device
// on the master side. The link opens the slave by its path or adopts a descriptor for it; the line
// speed is then read back from the terminal itself and not taken from the link. Received data
// needs the main loop to be pumped, while writes are made directly and may need a thread that
// empties the master. The fixture holds its own slave descriptor, so the terminal stays open when
// a link closes.
class PtyLink : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    path_ = name;
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  // The link's own descriptor's output speed.
  static unsigned ospeed(int fd) {
    // A speed that can't be read comes back as 0, which matches none of the rates expected here.
    auto s = read_line_speeds(fd);
    return s ? s->ospeed : 0;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

TEST_F(PtyLink, RateComesFromTheNameOrTheArgument) {
  // The suffix is appended to the terminal's path, and rate_arg is what open() receives beside it.
  // A rate in the name wins: "@57600" with 115200 gives 57600.
  struct Case {
    std::string suffix;
    int rate_arg;
    unsigned want;
    bool custom;
  };
  const Case cases[] = {
      {"@57600", 115200, 57600, false},
      {"", 115200, 115200, false},
      {"@100000", 115200, 100000, true},  // a custom rate, set exactly
      {" MyRadio", 38400, 38400, false},  // the alias after a blank is ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    // A new link for each case, so no name or rate carries over from the one before.
    MWSerial link;
    std::string error;
    ASSERT_TRUE(link.open(path_ + c.suffix, c.rate_arg, error)) << error;
    EXPECT_TRUE(link.get_available());
    EXPECT_EQ(link.get_commode(), MWSerialComMode::TTY | MWSerialComMode::STREAM);
    // The stored name keeps an "@rate" ending but drops the blank and the alias.
    EXPECT_EQ(link.get_devname(), path_ + (c.suffix.starts_with('@') ? c.suffix : ""));
    EXPECT_EQ(link.get_baudrate(), 0u);  // only an adopted descriptor sets it
    auto speeds = read_line_speeds(link.get_fd());
    ASSERT_TRUE(speeds);
    EXPECT_EQ(speeds->ospeed, c.want);
    EXPECT_EQ(speeds->custom, c.custom);
    link.close();
    EXPECT_EQ(link.get_fd(), -1);
    EXPECT_FALSE(link.get_available());
  }
}

TEST_F(PtyLink, MissingDeviceFailsWithTheSystemsText) {
  MWSerial link;
  std::string error;
  EXPECT_FALSE(link.open("/dev/tovo-no-such-tty@57600", 115200, error));
  // The text is the device string with its rate, then the system's message and the errno in
  // brackets; ENOENT is 2.
  EXPECT_EQ(error, "/dev/tovo-no-such-tty@57600 No such file or directory (2)");
  EXPECT_FALSE(link.get_available());
  EXPECT_EQ(link.get_fd(), -1);
  EXPECT_NE(testsupport::LogTail::whole().text().find(error), std::string::npos);
}

TEST(BluetoothLink, AddressWithAliasIsTriedAndFailsCleanly) {
  // No adapter answers here; the alias after the blank is not part of the device.
  MWSerial link;
  std::string error;
  EXPECT_FALSE(link.open("00:11:22:33:44:55 MyPlane", 115200, error));
  // What follows the address depends on why the machine refused, so just the start is compared.
  EXPECT_TRUE(error.starts_with("00:11:22:33:44:55 ")) << error;
  EXPECT_EQ(error.find("MyPlane"), std::string::npos);
  // The name is set even though the open failed, already without its alias.
  EXPECT_EQ(link.get_devname(), "00:11:22:33:44:55");
  EXPECT_EQ(link.get_fd(), -1);
  EXPECT_FALSE(link.get_available());
}

TEST_F(PtyLink, ReceivedBytesReachTheDecoderInOrderAndAreCounted) {
  auto link = MWSerial::create();
  // Put in before open(), since opening the link resets the decoder and that reset is counted
  // below.
  auto& dec = linktest::keep_bytes(*link);
  std::string error;
  ASSERT_TRUE(link->open(path_, 115200, error)) << error;
  EXPECT_EQ(link->get_state(), MWSerialStates::S_HEADER);
  EXPECT_EQ(dec.resets, 1);

  Bytes sent;
  // 7 is odd, so each run of 256 bytes holds all values once, among them CR and ^C, which a cooked
  // terminal would change or swallow.
  for (int i = 0; i < 5000; ++i) sent.push_back(static_cast<uint8_t>(i * 7));
  ASSERT_EQ(::write(master_, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= sent.size(); }));
  EXPECT_EQ(dec.got, sent);
  EXPECT_EQ(link->dump_stats().rxbytes, sent.size());
  link->close();
}

TEST_F(PtyLink, AdoptedTerminalGetsItsRate) {
  MWSerial link;
  auto& dec = linktest::keep_bytes(link);
  // O_NOCTTY stops the terminal from becoming the test program's controlling terminal.
  int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  termios tio{};
  tcgetattr(fd, &tio);
  // The test makes the line raw itself, so "$M>" can arrive without a line end and isn't echoed.
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
  ASSERT_TRUE(link.open_fd(fd, 57600, false));
  EXPECT_EQ(link.get_devname(), "fd #" + std::to_string(fd));
  // A real rate turns the adopted descriptor into a TTY link; with -1, as used for pipes, it would
  // be an FD link.
  EXPECT_EQ(link.get_commode(), MWSerialComMode::TTY | MWSerialComMode::STREAM);
  EXPECT_EQ(link.get_baudrate(), 57600u);
  EXPECT_EQ(ospeed(fd), 57600u);

  ASSERT_EQ(::write(master_, "$M>", 3), 3);
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 3; }));
  EXPECT_EQ(dec.got, linktest::bytes("$M>"));
  link.close();
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // closed with the link
}

TEST_F(PtyLink, ForwarderWritesAndNeverReads) {
  auto fwd = MWSerial::create_forwarder();
  EXPECT_EQ(fwd->get_rxbuf(), 0u);
  std::string error;
  ASSERT_TRUE(fwd->open(path_, 115200, error)) << error;
  // An ordinary link would read these two bytes while the loop is pumped.
  ASSERT_EQ(::write(master_, "zz", 2), 2);
  testsupport::pump_for(100);
  EXPECT_EQ(fwd->dump_stats().rxbytes, 0u);  // nobody read them
  fwd->send_ltm('a', Bytes{1, 2});
  // The last byte is the XOR of the payload alone, 1 ^ 2 = 3; the type 'a' isn't part of it.
  EXPECT_EQ(linktest::read_bytes(master_, 6), (Bytes{'$', 'T', 'a', 1, 2, 3}));
  fwd->close();
}

TEST_F(PtyLink, ShortWritesAreCompletedForASlowReader) {
  MWSerial link;
  std::string error;
  ASSERT_TRUE(link.open(path_, 115200, error)) << error;
  link.set_write_timeout(5000);

  // Far more than the terminal buffers: the writes must wait for the reader, in pieces.
  Bytes big(1 << 20);
  // Mixing in the higher bits makes neighbouring 256-byte blocks differ: byte 0 is 0 but byte 256
  // is 1. A lost or repeated block therefore shows.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i ^ (i >> 8));
  Bytes got;
  std::thread reader([&] {
    while (got.size() < big.size()) {
      Bytes chunk = linktest::read_bytes(master_, 4096, 5000);
      // An empty read means the wait ran out. Leaving the loop lets join() return when the link
      // stops sending early.
      if (chunk.empty()) break;
      got.insert(got.end(), chunk.begin(), chunk.end());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  long n = link.write(big);
  // got is filled by the reader thread without a lock, so it may be looked at only after the join.
  reader.join();
  EXPECT_EQ(n, static_cast<long>(big.size()));
  EXPECT_TRUE(got == big) << "received " << got.size() << " of " << big.size();
  link.close();
}

TEST_F(PtyLink, AWriteNobodyTakesGivesUpAfterTheTimeOut) {
  MWSerial link;
  std::string error;
  ASSERT_TRUE(link.open(path_, 115200, error)) << error;
  link.set_write_timeout(200);
  Bytes big(4 << 20, 0x55);
  long n = link.write(big);
  // Some bytes fit into the terminal's buffers before the write stalls, so the result is the part
  // that was taken: more than 0, less than 4 MiB.
  EXPECT_GT(n, 0);
  EXPECT_LT(n, static_cast<long>(big.size()));
  EXPECT_EQ(link.dump_stats().txbytes, big.size());  // counted before the write
  link.close();
}

}  // namespace
