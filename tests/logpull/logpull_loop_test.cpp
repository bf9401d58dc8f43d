// SPDX-License-Identifier: GPL-3.0-or-later
// The download loop in process, with short time-outs, against the fake flight controller.
#include <gtest/gtest.h>

#include <cstdio>

#include "download_loop.hpp"
#include "logpull_fake_fc.hpp"
#include "logpull_test_image.hpp"
#include "msg_queue.hpp"
#include "msp_serial.hpp"
#include "serial_port.hpp"
#include "test_support.hpp"

using namespace logpull;
using testsupport::LogpullFakeFc;

namespace {

std::string slurp(FILE* f) {
  fflush(f);
  rewind(f);
  std::string s;
  for (int c; (c = fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
  return s;
}

struct LoopRun {
  std::string out, err, file;
  int status = -1;
};

LoopRun run_loop(LogpullFakeFc& fc, const testsupport::TempDir& dir, Options opt = {},
                 uint32_t read_size = 4096) {
  LoopRun r;
  std::string error;
  auto port = SerialPort::open(fc.device(), error);
  EXPECT_TRUE(port) << error;
  if (!port) return r;
  FILE* out = tmpfile();
  FILE* err = tmpfile();
  {
    MsgQueue q;
    MSPSerial msp(std::move(port), err);
    msp.init(q);
    DownloadLoop::Timing t;
    t.resend_after = std::chrono::milliseconds(60);
    t.erase_poll = std::chrono::milliseconds(10);
    opt.dir = dir.path();
    opt.file = "log.TXT";
    DownloadLoop loop(msp, q, opt, read_size, t, out, err);
    r.status = loop.run(-1);
    msp.close();
  }
  r.out = slurp(out);
  r.err = slurp(err);
  r.file = testsupport::read_file(dir.file("log.TXT"));
  fclose(out);
  fclose(err);
  return r;
}

LogpullFakeFc::Config flash(size_t size) {
  LogpullFakeFc::Config c;
  c.image = logpull_image(size);
  c.used = static_cast<uint32_t>(size);
  return c;
}

using Reads = std::vector<std::pair<uint32_t, uint16_t>>;

}  // namespace

TEST(LogpullLoop, LostReplyIsAskedForAgain) {
  auto c = flash(10000);
  c.faults.drop_read_reply = 1;
  LogpullFakeFc fc(c);
  testsupport::TempDir d;
  auto r = run_loop(fc, d);
  EXPECT_TRUE(same_bytes(r.file, c.image));
  EXPECT_EQ(fc.read_requests(), (Reads{{0, 4096}, {4096, 4096}, {4096, 4096}, {8192, 1808}}));
  EXPECT_NE(r.out.find("10000 bytes in "), std::string::npos);
}

TEST(LogpullLoop, SilentPeerEndsAfterFiveRetries) {
  auto c = flash(10000);
  c.faults.stall_after_reads = 1;
  LogpullFakeFc fc(c);
  testsupport::TempDir d;
  auto r = run_loop(fc, d);
  EXPECT_EQ(r.status, 1) << "a run that gave up is a failure";
  EXPECT_TRUE(same_bytes(r.file, c.image.substr(0, 4096)));
  EXPECT_EQ(fc.read_requests(), (Reads{{0, 4096},
                                       {4096, 4096},
                                       {4096, 4096},
                                       {4096, 4096},
                                       {4096, 4096},
                                       {4096, 4096},
                                       {4096, 4096}}));
  EXPECT_NE(r.err.find("No reply to the read request at 4096 after 5 retries, giving up"),
            std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 6), "\x1b[?25h");
}

TEST(LogpullLoop, EmptyReadRepliesEndTheRun) {
  auto c = flash(10000);
  c.faults.empty_read_data = true;
  LogpullFakeFc fc(c);
  testsupport::TempDir d;
  auto r = run_loop(fc, d);
  EXPECT_EQ(r.status, 1) << "a run that gave up is a failure";
  EXPECT_EQ(r.file, "");
  EXPECT_EQ(fc.read_requests(), (Reads{{0, 4096}, {0, 4096}, {0, 4096}}));
  EXPECT_NE(r.err.find("No data in 3 read replies at 0, giving up"), std::string::npos);
}

TEST(LogpullLoop, EraseAfterDownloadPollsUntilReady) {
  auto c = flash(3000);
  c.erase_polls = 3;
  LogpullFakeFc fc(c);
  testsupport::TempDir d;
  Options o;
  o.erase = true;
  auto r = run_loop(fc, d, o);
  EXPECT_TRUE(same_bytes(r.file, c.image));
  EXPECT_EQ(fc.count(72), 1);
  EXPECT_EQ(fc.count(70), 1 + 4);  // the summary, then polls until ready
  auto at = [&](const char* s) { return r.out.find(s); };
  ASSERT_NE(at("Start erase\n"), std::string::npos);
  EXPECT_LT(at("3000 bytes in"), at("Start erase\n"));
  EXPECT_LT(at("Start erase\n"), at("Erase in progress ... \n"));
  EXPECT_LT(at("Erase in progress ... \n"), at("Completed\n"));
}
