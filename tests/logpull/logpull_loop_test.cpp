// SPDX-License-Identifier: GPL-3.0-or-later
// The download loop in process, with short time-outs, against the fake flight controller.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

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
  bool hung = false;  // stopped by the watchdog
};

struct Times {
  std::chrono::milliseconds resend_after{60};
  std::chrono::milliseconds frame_gap = MSPSerial::kFrameGap;
  std::chrono::milliseconds erase_limit{10000};
};

// Stops a loop that waits forever, the way a signal would: the loop ends when its signal
// descriptor becomes readable, and an eventfd is.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : fd_(eventfd(0, EFD_CLOEXEC)) {
    thread_ = std::thread([this, limit] {
      std::unique_lock lk(mu_);
      if (!cv_.wait_for(lk, limit, [&] { return done_; })) {
        fired_ = true;
        uint64_t one = 1;
        (void)!::write(fd_, &one, sizeof one);
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard lk(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
    ::close(fd_);
  }
  int fd() const { return fd_; }
  bool fired() {
    std::lock_guard lk(mu_);
    return fired_;
  }

 private:
  int fd_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false, fired_ = false;
  std::thread thread_;
};

LoopRun run_loop(LogpullFakeFc& fc, const testsupport::TempDir& dir, Options opt = {},
                 uint32_t read_size = 4096, Times times = {}) {
  LoopRun r;
  std::string error;
  auto port = SerialPort::open(fc.device(), error);
  EXPECT_TRUE(port) << error;
  if (!port) return r;
  FILE* out = tmpfile();
  FILE* err = tmpfile();
  {
    MsgQueue q;
    MSPSerial msp(std::move(port), err, times.frame_gap);
    msp.init(q);
    DownloadLoop::Timing t;
    t.resend_after = times.resend_after;
    t.erase_poll = std::chrono::milliseconds(10);
    t.erase_limit = times.erase_limit;
    opt.dir = dir.path();
    opt.file = "log.TXT";
    DownloadLoop loop(msp, q, opt, read_size, t, out, err);
    Watchdog dog(std::chrono::seconds(20));
    r.status = loop.run(dog.fd());
    r.hung = dog.fired();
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

TEST(LogpullLoop, HandshakeRepliesAreWaitedForWithALimit) {
  using Mangle = LogpullFakeFc::Mangle;
  struct Case {
    const char* what;
    uint16_t cmd;
    Mangle mangle;
    int times;        // requests answered badly; -1: all
    size_t cut_at;    // for Mangle::cut
    std::string err;  // empty: the run recovers
    int requests;     // of `cmd` in all
  } cases[] = {
      {"silent API version", 1, Mangle::silence, -1, 0,
       "No reply to MSP 1 (0x1) after 5 retries, giving up\n", 6},
      {"noise instead of the variant", 2, Mangle::noise, -1, 0,
       "No reply to MSP 2 (0x2) after 5 retries, giving up\n", 6},
      {"version cut in the header", 3, Mangle::cut, -1, 6,
       "No reply to MSP 3 (0x3) after 5 retries, giving up\n", 6},
      {"silent blackbox check", 0x201A, Mangle::silence, -1, 0,
       "No reply to MSP 8218 (0x201a) after 5 retries, giving up\n", 6},
      {"summary cut in the payload", 70, Mangle::cut, -1, 12,
       "No reply to MSP 70 (0x46) after 5 retries, giving up\n", 6},
      // The junk declares a frame of 65535 bytes: it must not eat the next reply.
      {"noise once instead of the API version", 1, Mangle::noise, 1, 0, "", 2},
      {"summary cut once in the header", 70, Mangle::cut, 1, 6, "", 2},
      {"version cut once in the payload", 3, Mangle::cut, 1, 10, "", 2},
      {"variant answered twice", 2, Mangle::twice, -1, 0, "", 1},
  };
  // A partial frame is dropped well before the request is asked again.
  const Times quick{std::chrono::milliseconds(150), std::chrono::milliseconds(40)};
  for (const auto& k : cases) {
    auto c = flash(3000);
    c.faults.mangle_cmd = k.cmd;
    c.faults.mangle = k.mangle;
    c.faults.mangle_times = k.times;
    c.faults.cut_at = k.cut_at;
    LogpullFakeFc fc(c);
    testsupport::TempDir d;
    auto r = run_loop(fc, d, {}, 4096, quick);
    ASSERT_FALSE(r.hung) << k.what << ": waited forever";
    EXPECT_EQ(r.status, k.err.empty() ? 0 : 1) << k.what;
    EXPECT_EQ(r.err, k.err) << k.what;
    EXPECT_EQ(fc.count(k.cmd), k.requests) << k.what;
    EXPECT_TRUE(same_bytes(r.file, k.err.empty() ? c.image : "")) << k.what;
    EXPECT_EQ(r.out.substr(r.out.size() - 6), "\x1b[?25h") << k.what;
    // Every step once, even when a reply came twice.
    std::vector<uint16_t> later;
    for (const auto& q : fc.requests())
      if (q.cmd != k.cmd) later.push_back(q.cmd);
    if (k.err.empty()) {
      std::vector<uint16_t> want{1, 2, 3, 0x201A, 70, 71};
      want.erase(std::find(want.begin(), want.end(), k.cmd));
      EXPECT_EQ(later, want) << k.what;
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 7) << k.what << ": " << r.out;
    }
  }
}

TEST(LogpullLoop, EraseWaitsWithALimitAndIsNeverAskedAgain) {
  using Mangle = LogpullFakeFc::Mangle;
  struct Case {
    const char* what;
    bool only_erase;  // else erase after the download
    uint16_t cmd;     // whose replies are answered badly (0: none)
    Mangle mangle;
    int times;        // requests answered badly; -1: all
    int erase_polls;  // busy summaries after the erase
    bool lost_erase;  // the erase request never arrives
    std::string err;  // empty: the run completes
    int summaries;    // requests of the summary in all; -1: not checked
  } cases[] = {
      // The erase reply is lost: the summary shows the erase running, then done.
      {"erase reply lost while erasing", false, 72, Mangle::silence, -1, 3, false, "", 1 + 4},
      {"erase reply lost, erase done", true, 72, Mangle::silence, -1, 0, false, "", 1},
      // Ready and still full: the erase never started, and asking again is not safe.
      {"erase request lost", false, 0, Mangle::none, -1, 0, true,
       "No reply to MSP 72 (0x48) and the flash still holds 3000 bytes, giving up\n", 2},
      // The polls that stand in for it are answered once the controller is free.
      {"erase answered late", true, 72, Mangle::late, -1, 2, false, "", -1},
      {"erase answered twice", false, 72, Mangle::twice, -1, 2, false, "", 1 + 3},
      // Each summary poll is answered with the erase running one step further.
      {"poll reply lost once", true, 70, Mangle::silence, 1, 2, false, "", 3},
      {"poll reply cut once", true, 70, Mangle::cut, 1, 2, false, "", 3},
      // The junk declares a frame of 65535 bytes: it must not eat the next reply.
      {"noise once instead of a poll reply", true, 70, Mangle::noise, 1, 2, false, "", 3},
      {"poll replies cut", true, 70, Mangle::cut, -1, 2, false,
       "No reply to MSP 70 (0x46) after 5 retries, giving up\n", 6},
      {"flash never ready", true, 0, Mangle::none, -1, 1 << 30, false,
       "Erase not completed after 1.5s, giving up\n", -1},
  };
  Times quick{std::chrono::milliseconds(150), std::chrono::milliseconds(40)};
  // Above the time that the retries of a poll take.
  quick.erase_limit = std::chrono::milliseconds(1500);
  for (const auto& k : cases) {
    auto c = flash(3000);
    c.erase_polls = k.erase_polls;
    c.faults.mangle_cmd = k.cmd;
    c.faults.mangle = k.mangle;
    c.faults.mangle_times = k.times;
    c.faults.cut_at = 6;
    if (k.lost_erase) c.faults.lost_cmd = 72;
    LogpullFakeFc fc(c);
    testsupport::TempDir d;
    Options o;
    o.erase = !k.only_erase;
    o.only_erase = k.only_erase;
    auto r = run_loop(fc, d, o, 4096, quick);
    ASSERT_FALSE(r.hung) << k.what << ": waited forever";
    EXPECT_EQ(r.status, k.err.empty() ? 0 : 1) << k.what;
    EXPECT_EQ(r.err, k.err) << k.what;
    EXPECT_EQ(fc.count(72), 1) << k.what << ": the erase was started over";
    if (k.summaries >= 0) {
      EXPECT_EQ(fc.count(70), k.summaries) << k.what;
    }
    EXPECT_TRUE(same_bytes(r.file, k.only_erase ? "" : c.image)) << k.what;
    auto lines = testsupport::split_lines(r.out);
    auto n = [&](const char* s) { return std::count(lines.begin(), lines.end(), s); };
    EXPECT_EQ(n("Completed"), k.err.empty() ? 1 : 0) << k.what << ": " << r.out;
    // Shown once the erase is known to be taken, and only once.
    EXPECT_EQ(n("Erase in progress ... "), k.lost_erase ? 0 : 1) << k.what << ": " << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 6), "\x1b[?25h") << k.what;
  }
}
