// SPDX-License-Identifier: GPL-3.0-or-later
// Serial primitives against real pseudo-terminals, plus RFCOMM addresses and connects.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/transport/serial_port.hpp"
#include "termios2_probe.hpp"
#include "test_support.hpp"

namespace {

// A pty pair; the slave stays open so its settings outlive the descriptors under test.
class Pty : public ::testing::Test {
 protected:
  // openpty also gives the slave's path, because the functions under test open the terminal by
  // name.
  void SetUp() override {
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0) << std::strerror(errno);
    path_ = name;
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Waits for input before a read. On these lines a read returns 0 when nothing has arrived yet,
  // so reading straight after a write to the master could miss the bytes. POLLIN is checked as
  // well because poll also returns 1 for a hang-up or an error.
  static bool readable(int fd, int timeout_ms = 5000) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN);
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

// The lowest free descriptor number: a leaked descriptor moves it.
int next_free_fd() {
  // open() hands out the lowest free number, and it is released again at once. Equal results
  // before and after a call mean that the call left no descriptor open.
  int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

bool sigint_blocked() {
  sigset_t now;
  // With a null new set the mask is merely read, and the first argument has no effect.
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, SIGINT) == 1;
}

TEST_F(Pty, OpenSerialMakesTheLineRawAndReadsReturnAtOnce) {
  int fd = serial::open_serial(path_, 115200);
  ASSERT_GE(fd, 0) << std::strerror(errno);

  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  EXPECT_EQ(cfgetispeed(&tio), B115200);
  EXPECT_EQ(cfgetospeed(&tio), B115200);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_iflag & (ICRNL | IXON | ISTRIP | INLCR), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  // VMIN and VTIME both 0 make a read return at once with whatever is there, even nothing.
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);

  // Nothing waiting: the read comes back empty instead of blocking.
  char buf[16];
  EXPECT_EQ(read(fd, buf, sizeof buf), 0);

  // Bytes a cooked line would change (CR, ^C, XON, 0xFF) arrive untouched.
  const unsigned char sent[] = {'$', '\r', 0x03, 0x11, 0xFF, '\n', 0x00};
  ASSERT_EQ(write(master_, sent, sizeof sent), static_cast<ssize_t>(sizeof sent));
  std::vector<unsigned char> got;
  // The bytes may come in several pieces, so the loop collects until all seven are there or a wait
  // runs out.
  while (got.size() < sizeof sent && readable(fd)) {
    unsigned char chunk[16];
    ssize_t n = read(fd, chunk, sizeof chunk);
    ASSERT_GT(n, 0);
    got.insert(got.end(), chunk, chunk + n);
  }
  EXPECT_EQ(got, std::vector<unsigned char>(sent, sent + sizeof sent));
  serial::close_serial(fd);
}

TEST_F(Pty, RatesReadBackExactly) {
  // custom tells whether the rate is expected to be set as a plain number instead of through one
  // of the standard speed codes.
  struct Case {
    int rate;
    bool custom;
  };
  // Both kinds are mixed, down to 1, the lowest rate that is accepted. 1500000 is expected as a
  // standard rate, 2000000 as a custom one.
  const Case cases[] = {{50, false},     {9600, false},    {57600, false}, {115200, false},
                        {460800, false}, {1500000, false}, {31250, true},  {100000, true},
                        {250000, true},  {2000000, true},  {1, true}};
  int fd = serial::open_serial(path_, 9600);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  // All cases share one descriptor, so each rate has to replace the one before it in both
  // directions.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    ASSERT_EQ(serial::set_fd_speed(fd, c.rate), 0) << std::strerror(errno);
    auto speeds = read_line_speeds(fd);
    ASSERT_TRUE(speeds);
    EXPECT_EQ(speeds->ispeed, static_cast<unsigned>(c.rate));
    EXPECT_EQ(speeds->ospeed, static_cast<unsigned>(c.rate));
    EXPECT_EQ(speeds->custom, c.custom);
  }
  // Back from a custom rate to a standard one: the custom code must not linger.
  ASSERT_EQ(serial::set_fd_speed(fd, 250000), 0);
  // If the custom code stayed in the flags, the two speed checks below would not give B57600.
  ASSERT_EQ(serial::set_fd_speed(fd, 57600), 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  EXPECT_EQ(cfgetispeed(&tio), B57600);
  EXPECT_EQ(cfgetospeed(&tio), B57600);
  serial::close_serial(fd);
}

TEST_F(Pty, OpenSerialAtACustomRate) {
  int fd = serial::open_serial(path_, 250000);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  auto speeds = read_line_speeds(fd);
  ASSERT_TRUE(speeds);
  EXPECT_EQ(speeds->ispeed, 250000u);
  EXPECT_EQ(speeds->ospeed, 250000u);
  serial::close_serial(fd);
}

TEST_F(Pty, RatesBelowOneAreRefusedAndLeaveTheLineAlone) {
  int fd = serial::open_serial(path_, 115200);
  ASSERT_GE(fd, 0);
  for (int rate : {0, -1, -250000}) {
    SCOPED_TRACE(rate);
    // Cleared first, so the EINVAL seen below comes from this call.
    errno = 0;
    EXPECT_EQ(serial::set_fd_speed(fd, rate), -1);
    EXPECT_EQ(errno, EINVAL);
    // The refused rate must not reach the terminal: it still runs at the 115200 it was opened
    // with.
    EXPECT_EQ(read_line_speeds(fd)->ospeed, 115200u);
  }
  int before = next_free_fd();
  EXPECT_EQ(serial::open_serial(path_, 0), -1);
  EXPECT_EQ(errno, EINVAL);
  // A refused open leaves no descriptor behind.
  EXPECT_EQ(next_free_fd(), before);
  serial::close_serial(fd);
}

TEST(OpenSerial, FailuresKeepTheirErrnoAndCloseTheDescriptor) {
  testsupport::TempDir dir;
  testsupport::write_file(dir.file("plain"), "not a terminal");
  // Taken after the temporary file is written, so it reflects the descriptors in use when the
  // failing calls begin.
  int before = next_free_fd();

  errno = 0;
  EXPECT_EQ(serial::open_serial(dir.file("missing"), 115200), -1);
  EXPECT_EQ(errno, ENOENT);

  // Not a terminal, at a standard and at a custom rate.
  for (const std::string& path : {std::string("/dev/null"), dir.file("plain")}) {
    for (int rate : {115200, 250000}) {
      SCOPED_TRACE(path + " @" + std::to_string(rate));
      errno = 0;
      EXPECT_EQ(serial::open_serial(path, rate), -1);
      // The error must outlast the clean-up: closing the descriptor may not replace the ENOTTY
      // that explains the failure.
      EXPECT_EQ(errno, ENOTTY);
      EXPECT_EQ(next_free_fd(), before);
    }
  }
  // The speed setting on its own reports a descriptor that is no terminal.
  int fd = open("/dev/null", O_RDWR);
  EXPECT_EQ(serial::set_fd_speed(fd, 115200), -1);
  EXPECT_EQ(serial::set_fd_speed(fd, 250000), -1);
  EXPECT_EQ(serial::set_timeout(fd, 1, 1), -1);
  close(fd);
}

TEST_F(Pty, SetTimeoutReadsBack) {
  int fd = serial::open_serial(path_, 115200);
  ASSERT_GE(fd, 0);
  // The time comes first, then the count: VTIME 5 is half a second, as it counts tenths, and VMIN
  // 3 asks for three bytes. The speed has to survive the change.
  ASSERT_EQ(serial::set_timeout(fd, 5, 3), 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  EXPECT_EQ(tio.c_cc[VTIME], 5);
  EXPECT_EQ(tio.c_cc[VMIN], 3);
  EXPECT_EQ(cfgetospeed(&tio), B115200);
  serial::close_serial(fd);
}

TEST_F(Pty, FlushDiscardsWaitingInput) {
  int fd = serial::open_serial(path_, 115200);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(master_, "abc", 3), 3);
  // The flush can discard just what has already arrived, so the test first waits for the input.
  ASSERT_TRUE(readable(fd));
  serial::flush_serial(fd);
  char buf[8];
  // 0 means the input is gone; thanks to VMIN 0 and VTIME 0 the read doesn't block to find out.
  EXPECT_EQ(read(fd, buf, sizeof buf), 0);
  serial::close_serial(fd);
}

TEST_F(Pty, CloseSerialHangsUpTheLineAndCloses) {
  // Opened at a custom rate, so closing also has to remove the custom speed code, not just a
  // standard one.
  int fd = serial::open_serial(path_, 250000);
  ASSERT_GE(fd, 0);
  serial::close_serial(fd);
  errno = 0;
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);

  termios tio{};
  // The settings belong to the terminal and not to the closed descriptor, so they can still be
  // read through the fixture's slave.
  ASSERT_EQ(tcgetattr(slave_, &tio), 0);
  // B0 is the speed that asks the line to hang up.
  EXPECT_EQ(cfgetospeed(&tio), B0);
  EXPECT_EQ(tio.c_cflag & (CBAUD | CIBAUD), 0u);
  // The flag words are compared whole, so a bit left over from the raw setup would show. VMIN 1
  // below means that a read blocks again until a byte comes.
  EXPECT_EQ(tio.c_cflag, static_cast<tcflag_t>(CS8 | CREAD));
  EXPECT_EQ(tio.c_iflag, static_cast<tcflag_t>(BRKINT | IGNPAR));
  EXPECT_EQ(tio.c_lflag, static_cast<tcflag_t>(ISIG));
  EXPECT_EQ(tio.c_oflag, 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 1);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST(Pipes, CarryBytesAndFlushLeavesThemAlone) {
  int fds[2] = {-1, -1};
  ASSERT_EQ(serial::cf_pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "v2\n", 3), 3);
  serial::flush_serial(fds[0]);  // not a terminal: fails without harm
  // Zero-filled, so the three bytes read end in a zero and can be compared as a string.
  char buf[8] = {};
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "v2\n");
  EXPECT_EQ(serial::cf_pipe_close(fds[1]), 0);
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 0);  // end of stream once the writer is gone
  EXPECT_EQ(serial::cf_pipe_close(fds[0]), 0);
  // The number is already closed, and the failure of close() is passed on.
  EXPECT_EQ(serial::cf_pipe_close(fds[0]), -1);
}

TEST(ErrorText, GivesTheSystemText) {
  EXPECT_EQ(serial::get_error_text(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(serial::get_error_text(EHOSTDOWN), std::strerror(EHOSTDOWN));
  // A number the system doesn't know must still give some text, since callers put it into
  // messages.
  EXPECT_FALSE(serial::get_error_text(123456).empty());
}

TEST(BluetoothAddress, ParsesIntoMemoryOrder) {
  using Bytes = std::array<std::uint8_t, 6>;
  struct Case {
    const char* text;
    Bytes bytes;
  };
  // The numbers are hexadecimal and fill the array from its end: the first one goes to index 5,
  // the sixth to index 0. "01:23:45" therefore sets 5, 4 and 3 and leaves the rest 0. Parsing
  // stops at the first thing that doesn't fit: "01-23-45-67-89-AB" yields just 0x01, and "zz:..."
  // nothing, although valid numbers follow.
  const Case cases[] = {
      {"01:23:45:67:89:AB", {0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}},
      {"00:11:22:33:44:55", {0x55, 0x44, 0x33, 0x22, 0x11, 0x00}},
      {"ab:cd:ef:0a:1b:2c", {0x2C, 0x1B, 0x0A, 0xEF, 0xCD, 0xAB}},
      {"1:2:3:4:5:6", {6, 5, 4, 3, 2, 1}},
      // Missing numbers count as 0.
      {"01:23:45", {0, 0, 0, 0x45, 0x23, 0x01}},
      {"01:23:", {0, 0, 0, 0, 0x23, 0x01}},
      {"", {}},
      {"zz:11:22:33:44:55", {}},
      {"01-23-45-67-89-AB", {0, 0, 0, 0, 0, 0x01}},
      // Extra text after the sixth number is ignored.
      {"01:23:45:67:89:AB MyPlane", {0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(serial::parse_bt_address(c.text), c.bytes);
  }
}

TEST(BluetoothConnect, FailsAtOnceWithAnErrorWhenNoAdapterAnswers) {
  // No adapter here: the socket or the connect is refused, and the call returns.
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "SIGINT blocked by the caller" : "SIGINT open");
    sigset_t sigint;
    sigemptyset(&sigint);
    sigaddset(&sigint, SIGINT);
    // Sets the starting state for this round, so the check below can tell a restored mask from one
    // that is simply left blocked or open.
    pthread_sigmask(held ? SIG_BLOCK : SIG_UNBLOCK, &sigint, nullptr);
    int before = next_free_fd();

    int err = 0;
    EXPECT_EQ(serial::connect_bt_device("00:11:22:33:44:55", err), -1);
    // err receives the reason for the failure. Its value depends on the machine, so the test asks
    // just that it is set and has a text.
    EXPECT_NE(err, 0);
    EXPECT_FALSE(serial::get_error_text(err).empty());
    EXPECT_EQ(next_free_fd(), before);
    // The call has to leave SIGINT as it found it: blocked if the caller had blocked it, open if
    // not.
    EXPECT_EQ(sigint_blocked(), held);
    // Leaves SIGINT open for the tests that follow in the same process.
    pthread_sigmask(SIG_UNBLOCK, &sigint, nullptr);
  }
}

}  // namespace
