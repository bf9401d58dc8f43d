// SPDX-License-Identifier: GPL-3.0-or-later
// The raw link log's file name and bytes, the traffic statistics and the hex dump, with
// the link's clock held still so every figure is exact.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <thread>

#include "link/transport/hex_dump.hpp"
#include "link/transport/mw_serial.hpp"
#include "link/transport/raw_log.hpp"
#include "link_harness.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

using linktest::Bytes;
using linktest::bytes;

// Checks what a link writes to its raw log, what its statistics report and how the hex dump
// prints. The Logged fixture ties a link to one end of a socket pair and gives it a hand-moved
// clock, so times and rates can be compared exactly. A test moves the clock, sends from either end
// and then reads the figures or the file; received bytes must have reached the decoder before the
// clock moves on. Record is one entry of a log read back by records(): seconds since logging
// began, direction 'i' or 'o', and the bytes.
struct Record {
  double secs;
  char dir;
  Bytes data;
};

// Splits a raw log after its "v2\n" head into records.
std::vector<Record> records(const std::string& file) {
  std::vector<Record> out;
  std::size_t at = 3;
  // A record starts with 11 bytes: an 8-byte double, a 2-byte count and the direction. The data
  // follows, so the next record begins at 11 + n.
  while (at + 11 <= file.size()) {
    uint64_t bits = 0;
    // Puts the double's bits together lowest byte first, whatever the host's byte order. The inner
    // cast to uint8_t matters where char is signed: 0xE0 would otherwise be widened with ones and
    // spoil the higher bits.
    for (int i = 0; i < 8; ++i)
      bits |= static_cast<uint64_t>(static_cast<uint8_t>(file[at + i])) << (8 * i);
    // Low byte first, so ff ff gives 65535, the longest data one record can hold.
    std::size_t n = static_cast<uint8_t>(file[at + 8]) | (static_cast<uint8_t>(file[at + 9]) << 8);
    Record r{std::bit_cast<double>(bits), file[at + 10], {}};
    r.data.assign(file.begin() + static_cast<long>(at + 11),
                  file.begin() + static_cast<long>(at + 11 + n));
    out.push_back(r);
    at += 11 + n;
  }
  // Catches a rest too short for a record head. EXPECT is needed because ASSERT can't be used in a
  // function that returns a value.
  EXPECT_EQ(at, file.size()) << "trailing bytes";
  return out;
}

class Logged : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv_), 0);
    link_ = MWSerial::create();
    // The clock and the decoder are in place before the link opens, so nothing is timed or decoded
    // without them.
    link_->set_clock(clock_.clock());
    dec_ = &linktest::keep_bytes(*link_);
    ASSERT_TRUE(link_->open_fd(sv_[0], -1, false));
  }
  void TearDown() override {
    link_->close();
    ::close(sv_[1]);
  }
  // Counts from what the decoder already holds, so a test may call it repeatedly. On return the
  // bytes have been received at the clock's present time, and the test may move the clock.
  void far_end_sends(const Bytes& b) {
    std::size_t want = dec_->got.size() + b.size();
    ASSERT_EQ(::write(sv_[1], b.data(), b.size()), static_cast<ssize_t>(b.size()));
    ASSERT_TRUE(testsupport::pump_until([&] { return dec_->got.size() >= want; }));
  }

  // The link owns sv_[0] and closes it; sv_[1] is the far end, which TearDown closes.
  int sv_[2] = {-1, -1};
  linktest::ManualClock clock_;
  std::shared_ptr<MWSerial> link_;
  linktest::KeepingDecoder* dec_ = nullptr;
};

TEST(RawLogName, DeviceCharactersBecomeUnderscores) {
  auto when = Glib::DateTime::create_local(2024, 5, 1, 13, 45, 2);
  EXPECT_EQ(RawLog::file_name("/dev/ttyUSB0", when), "tovo._dev_ttyUSB0.2024-05-01T134502.raw");
  // Each special character gets its own underscore: "://[::" becomes six and "]:" two.
  EXPECT_EQ(RawLog::file_name("tcp://[::1]:5760", when),
            "tovo.tcp______1__5760.2024-05-01T134502.raw");
  EXPECT_EQ(RawLog::file_name("a\\b@c", when), "tovo.a_b_c.2024-05-01T134502.raw");
}

TEST_F(Logged, RecordsBothDirectionsWithTheirTimes) {
  testsupport::TempDir dir;
  // The log's name has no folder, so it lands in the working directory. cwd is declared after dir
  // and is therefore destroyed first, before the temporary folder goes.
  linktest::ScopedCwd cwd(dir.path());
  const std::string name = "fd #" + std::to_string(sv_[0]);
  link_->raw_logging(true);
  const std::string file = "tovo.fd #" + std::to_string(sv_[0]) + ".2024-05-01T134502.raw";
  EXPECT_EQ(link_->raw_log_path(), file);
  EXPECT_NE(testsupport::LogTail::whole().text().find("raw log for " + name + " " + file + "\n"),
            std::string::npos);

  clock_.us += 500000;
  far_end_sends(bytes("$M>"));
  clock_.us += 750000;
  link_->send_error(5);
  // Logging is switched off before the file is read back, and the path becomes empty with it.
  link_->raw_logging(false);
  EXPECT_EQ(link_->raw_log_path(), "");

  std::string text = testsupport::read_file(dir.file(file));
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text.substr(0, 3), "v2\n");
  // Two records: 0.5 s 'i' "$M>", 1.25 s 'o' the error reply; doubles and counts LE.
  std::string want = "v2\n";
  // The lengths are given because the literals contain zero bytes, which would otherwise end them.
  // 0.5 is 0x3FE0000000000000 and 1.25 is 0x3FF4000000000000; both are exact in binary, so the
  // files can be compared byte for byte. The second time is 0.5 + 0.75, counted from the start of
  // the log and not from the record before.
  want += std::string("\x00\x00\x00\x00\x00\x00\xe0\x3f", 8) + std::string("\x03\x00", 2) + "i$M>";
  want += std::string("\x00\x00\x00\x00\x00\x00\xf4\x3f", 8) + std::string("\x06\x00", 2) + "o" +
          std::string("$M!\x00\x05\x05", 6);
  EXPECT_EQ(text, want);

  struct stat st {};
  ASSERT_EQ(stat(dir.file(file).c_str(), &st), 0);
  // Looks for permission bits beyond 0640. The umask may take more away, so the exact mode isn't
  // compared.
  EXPECT_EQ(st.st_mode & 0777 & ~0640, 0u);
}

TEST_F(Logged, AChunkLongerThanARecordIsSplit) {
  testsupport::TempDir dir;
  linktest::ScopedCwd cwd(dir.path());
  link_->raw_logging(true);
  std::string file = link_->raw_log_path();
  // 70000 is more than a two-byte count can express, so the log needs records of 65535 and 4465
  // bytes.
  Bytes big(70000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
  // Empties the far end during the write, which could otherwise stall once the socket's buffer is
  // full.
  std::thread drain([&] { linktest::read_bytes(sv_[1], big.size()); });
  link_->set_write_timeout(5000);
  EXPECT_EQ(link_->write(big), 70000);
  drain.join();
  link_->raw_logging(false);

  auto recs = records(testsupport::read_file(dir.file(file)));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].data.size(), 65535u);
  EXPECT_EQ(recs[1].data.size(), 70000u - 65535u);
  Bytes joined = recs[0].data;
  joined.insert(joined.end(), recs[1].data.begin(), recs[1].data.end());
  EXPECT_EQ(joined, big);
  EXPECT_EQ(recs[0].dir, 'o');
}

TEST_F(Logged, AFileThatCantBeMadeRecordsNothing) {
  testsupport::TempDir dir;
  linktest::ScopedCwd cwd(dir.path());
  // A folder where the file would go: even root can't open that for writing.
  std::string file = "tovo.fd #" + std::to_string(sv_[0]) + ".2024-05-01T134502.raw";
  ASSERT_EQ(mkdir(dir.file(file).c_str(), 0755), 0);
  // The whole log text is compared at the end: neither the failed start nor the traffic after it
  // may add a line.
  std::string before = testsupport::LogTail::whole().text();
  link_->raw_logging(true);
  EXPECT_EQ(link_->raw_log_path(), "");
  far_end_sends(bytes("abc"));
  EXPECT_EQ(testsupport::LogTail::whole().text(), before);
}

TEST_F(Logged, StatisticsFromTheLinksClock) {
  clock_.us = 10000000;
  link_->clear_counters();
  // Nothing yet: the times are filled in with now, so nothing has elapsed.
  EXPECT_EQ(link_->dump_stats(), (SerialStats{0, 0, 0, 0, 0, 0}));

  // The dump above has filled in the start time with 10 s. Without this second clear the elapsed
  // time would not begin at the write.
  link_->clear_counters();
  clock_.us = 11000000;
  link_->write(bytes("0123456789"));  // first traffic at 11 s
  EXPECT_EQ(linktest::read_bytes(sv_[1], 10).size(), 10u);
  clock_.us = 13000000;
  far_end_sends(Bytes(100, 0x42));  // last reception at 13 s
  clock_.us = 20000000;
  // Elapsed runs from the first traffic to the last reception, 13 - 11 = 2 s, whatever the time of
  // the dump (20 s). The rates follow: 100 / 2 = 50 received and 10 / 2 = 5 sent bytes a second.
  EXPECT_EQ(link_->dump_stats(), (SerialStats{2.0, 100, 10, 50.0, 5.0, 0}));

  // Rates keep their last values while no time has elapsed; a clear zeroes them.
  link_->clear_counters();
  EXPECT_EQ(link_->dump_stats(), (SerialStats{0, 0, 0, 0, 0, 0}));
}

TEST_F(Logged, CliTrafficDoesNotStartTheClock) {
  link_->clear_counters();
  link_->set_pmode(MWSerialProtoMode::CLI);
  clock_.us = 5000000;
  // Adds its 5 bytes to the send count but leaves the start time unset. Had it started the clock,
  // the result below would be 6 - 5 = 1 s instead of 3.
  link_->write(bytes("help\n"));
  link_->set_pmode(MWSerialProtoMode::NORMAL);
  clock_.us = 6000000;
  far_end_sends(bytes("ab"));
  clock_.us = 9000000;
  auto s = link_->dump_stats();
  EXPECT_EQ(s.txbytes, 5u);
  // First traffic is the reception at 6 s, which is also the last: the snapshot takes now.
  EXPECT_DOUBLE_EQ(s.elapsed, 3.0);
}

TEST(HexDump, BytesThenCountAndALogLineBeforeEachFrame) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::string before = testsupport::LogTail::whole().text();
  // Holds two '$' characters, at 0 and 6, and the second frame is cut off after two bytes. Both
  // get a log line.
  const Bytes chunk = {'$', 'M', '>', 0x00, 0x65, 0x65, '$', 'T'};
  hex_dump::dump_raw_data(chunk, out);
  std::rewind(out);
  char buf[256] = {};
  std::size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buf, n), "24 4d 3e 00 65 65 24 54 (8) ");
  std::string after = testsupport::LogTail::whole().text();
  ASSERT_GE(after.size(), before.size());
  // The captured log grows at its end, so cutting off the earlier length leaves the lines this
  // dump added.
  auto added = testsupport::split_lines(after.substr(before.size()));
  EXPECT_EQ(added.size(), 2u);
}

}  // namespace
