// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of the built logpull against the fake flight controller on a pty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "logpull_fake_fc.hpp"
#include "logpull_test_image.hpp"
#include "ports.hpp"
#include "test_support.hpp"

using testsupport::LogpullFakeFc;
using testsupport::ProcessResult;
namespace fs = std::filesystem;
using Reads = std::vector<std::pair<uint32_t, uint16_t>>;

namespace {

// The terminal codes that show and hide the cursor. Every run that hides it has to show it again,
// however it ends.
const std::string kShow = "\x1b[?25h";
const std::string kHide = "\x1b[?25l";
const std::string kAutoName = "bbl_####-##-##_######.TXT";

// Also the name that the usage text shows, since it is passed as the program's first argument.
std::string program() { return testsupport::build_path("logpull/logpull"); }

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The image always fills the whole flash, while the used size is only what the controller reports,
// so a test can tell a download of the used part from one of everything.
LogpullFakeFc::Config flash(size_t total, uint32_t used) {
  LogpullFakeFc::Config c;
  c.image = logpull_image(total);
  c.used = used;
  return c;
}

}  // namespace

// Runs start in a temporary folder of the test's own, so whatever logpull creates under a relative
// name can be found, or its absence checked.
class LogpullRun : public ::testing::Test {
 protected:
  // The device goes last, so the arguments must not end with an option that still needs its value:
  // it would take the device instead.
  ProcessResult run(const LogpullFakeFc& fc, std::vector<std::string> args, int timeout = 20) {
    args.insert(args.begin(), program());
    args.push_back(fc.device());
    return testsupport::run_process(args, {}, dir_.path(), timeout);
  }
  // Names of the files in the working folder.
  std::vector<std::string> files() const {
    // Looks at the top level only, and in no fixed order.
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir_.path())) v.push_back(e.path().filename());
    return v;
  }
  testsupport::TempDir dir_;
};

// The used size is no multiple of the read size, so the last request has to be shortened.
TEST_F(LogpullRun, DownloadsTheUsedPartByteForByte) {
  auto c = flash(16384, 10000);
  LogpullFakeFc fc(c);
  auto r = run(fc, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  auto names = files();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(has_shape(names[0], kAutoName)) << names[0];
  EXPECT_TRUE(same_bytes(testsupport::read_file(dir_.file(names[0])), c.image.substr(0, 10000)));
  // 4096 + 4096 + 1808 = 10000: nothing is asked for beyond the used part.
  EXPECT_EQ(fc.read_requests(), (Reads{{0, 4096}, {4096, 4096}, {8192, 1808}}));

  std::string head = "Using " + fc.device() + "\n" + kHide +
                     "Read buffer size 4096 bytes\nFirmware: INAV\nVersion: 7.1.2\n"
                     "Data flash 10000 / 16384 (61%)\nDownloading to " +
                     names[0] + "\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  // The full bar is 50 cells wide. The block takes several bytes in UTF-8, so the width counts
  // characters, not bytes.
  std::string bar;
  for (int i = 0; i < 50; ++i) bar += "\u2587";
  EXPECT_TRUE(
      has(r.out, "\r[" + bar + "] 9.8KB/9.8KB 100% 0s\x1b[K" + kShow + "\n10000 bytes in "));
  // After the first chunk, 4096 of 10000 bytes is 40.96%, shown as 40%: 20 of the 50 cells are
  // filled and 30 are blank.
  std::string forty;
  for (int i = 0; i < 20; ++i) forty += "\u2587";
  EXPECT_TRUE(has(r.out, "\r[" + forty + std::string(30, ' ') + "] 4.0KB/9.8KB  40% "));
  EXPECT_EQ(r.out.substr(r.out.size() - kShow.size()), kShow);

  // The API version goes as MSP v1, everything after it as v2.
  auto reqs = fc.requests();
  // The loop below reads five entries, so a shorter list has to stop the test here.
  ASSERT_GE(reqs.size(), 5u);
  std::vector<std::pair<int, uint16_t>> first;
  for (size_t i = 0; i < 5; ++i) first.emplace_back(reqs[i].version, reqs[i].cmd);
  // API version, variant, firmware version, blackbox check and flash summary, in that order: each
  // step can end the run before the next is sent.
  EXPECT_EQ(first,
            (std::vector<std::pair<int, uint16_t>>{{1, 1}, {2, 2}, {2, 3}, {2, 0x201A}, {2, 70}}));
  EXPECT_EQ(fc.bad_frames(), 0);
}

// Percentages are cut, not rounded: 3000 of 8192 is 36.6% and shows as 36%. Command 71 is the
// flash read, so a count of zero shows that no data was asked for.
TEST_F(LogpullRun, InfoShowsTheSummaryOnly) {
  LogpullFakeFc fc(flash(8192, 3000));
  auto r = run(fc, {"--info"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.out, "Data flash 3000 / 8192 (36%)\n" + kShow));
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(fc.count(71), 0);
}

// Only 100 bytes are reported as used, yet all 9000 are fetched, and the summary shows the
// replaced figure.
TEST_F(LogpullRun, TestModeReadsTheWholeFlash) {
  auto c = flash(9000, 100);
  LogpullFakeFc fc(c);
  auto r = run(fc, {"-test", "-file", "all.TXT"});
  EXPECT_TRUE(has(r.out, "Entering test mode for 9000b\nData flash 9000 / 9000 (100%)\n"));
  EXPECT_TRUE(same_bytes(testsupport::read_file(dir_.file("all.TXT")), c.image));
}

// Neither level of the folder exists beforehand. With 8K reads the same 10000 bytes take two
// requests, 8192 and 1808.
TEST_F(LogpullRun, NamedFileInsideNewFolderWithLargerReads) {
  auto c = flash(16384, 10000);
  LogpullFakeFc fc(c);
  auto r = run(fc, {"--dir", "sub/deeper", "--file=my.TXT", "-readsize=8K"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.out, "Read buffer size 8192 bytes\n"));
  EXPECT_TRUE(has(r.out, "Downloading to sub/deeper/my.TXT\n"));
  EXPECT_TRUE(
      same_bytes(testsupport::read_file(dir_.file("sub/deeper/my.TXT")), c.image.substr(0, 10000)));
  EXPECT_EQ(fc.read_requests(), (Reads{{0, 8192}, {8192, 1808}}));
}

TEST_F(LogpullRun, OnlyEraseSkipsTheSummaryAndWaitsForCompletion) {
  auto c = flash(8192, 5000);
  // One summary poll is answered as busy and the next as ready, which gives the two 70s after the
  // 72 below. No 70 comes before the 72, as the summary step is left out.
  c.erase_polls = 1;
  LogpullFakeFc fc(c);
  auto r = run(fc, {"--only-erase"});
  EXPECT_EQ(r.status, 0);
  std::vector<uint16_t> cmds;
  for (const auto& q : fc.requests()) cmds.push_back(q.cmd);
  EXPECT_EQ(cmds, (std::vector<uint16_t>{1, 2, 3, 0x201A, 72, 70, 70}));
  EXPECT_TRUE(has(r.out, "Version: 7.1.2\nErase in progress ... \nCompleted\n"));
  EXPECT_TRUE(files().empty());
}

// With nothing used the run ends at the summary, so not even a requested erase is sent.
TEST_F(LogpullRun, EmptyFlashStopsAfterTheSummaryEvenWithErase) {
  LogpullFakeFc fc(flash(8192, 0));
  auto r = run(fc, {"--erase"});
  EXPECT_TRUE(has(r.out, "Data flash 0 / 8192 (0%)\n"));
  EXPECT_EQ(fc.count(72), 0);
  EXPECT_TRUE(files().empty());

  // The percentage must not divide by the size here.
  LogpullFakeFc none(flash(0, 0));  // a flash that reports no size at all
  r = run(none, {"--test"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.out, "Entering test mode for 0b\nData flash 0 / 0 (0%)\n"));
}

// A refusal is a normal end: status 0, the reason on standard output, no read request and no file.
TEST_F(LogpullRun, UnsuitableControllersAreRefused) {
  struct Case {
    const char* what;
    std::function<void(LogpullFakeFc::Config&)> set;
    std::string line;
  } cases[] = {
      {"no MSPv2",
       [](auto& c) {
         // Major and minor version are printed with two digits each, so 1.4 reads 0104.
         c.api_major = 1;
         c.api_minor = 4;
       },
       "Requires MSPv2 (0104 reported)\n"},
      {"not INAV", [](auto& c) { c.variant = "BTFL"; },
       "Firmware: BTFL\nUnsupported firmware, requires INAV\n"},
      {"no dataflash", [](auto& c) { c.dataflash = false; },
       "Version: 7.1.2\nNo dataflash found\n"},
      // A name that would set the terminal's title reaches it escaped.
      {"control characters in the name", [](auto& c) { c.variant = "\x1b]0;"; },
       "Firmware: \\x1b]0;\nUnsupported firmware, requires INAV\n"},
  };
  for (const auto& k : cases) {
    auto c = flash(4096, 4096);
    // The change has to be made before the fake controller is built from the configuration.
    k.set(c);
    LogpullFakeFc fc(c);
    auto r = run(fc, {});
    EXPECT_EQ(r.status, 0) << k.what;
    EXPECT_TRUE(has(r.out, k.line)) << k.what << ": " << r.out;
    // The program's own cursor codes start with ESC and "[", so only a title sequence passed
    // through from the controller can match here.
    EXPECT_FALSE(has(r.out, "\x1b]")) << k.what;
    EXPECT_EQ(fc.count(71), 0) << k.what;
    EXPECT_TRUE(files().empty()) << k.what;
  }
}

// Each case breaks the peer in one way and checks status, error text, file content and cursor
// together. A run that fails part way keeps the bytes that had already arrived.
TEST_F(LogpullRun, PeerFaults) {
  struct Case {
    const char* what;
    // Read replies are counted from 0. The download takes three, so dropping reply 2 loses the
    // last one, of 1808 bytes.
    std::function<void(LogpullFakeFc::Faults&)> set;
    size_t kept;  // bytes in the file at the end
    // The start of the error output; empty when the run is to recover and end with 0.
    std::string err;
  } cases[] = {
      {"duplicated read reply", [](auto& f) { f.duplicate_read_reply = 0; }, 10000, ""},
      {"lost read reply", [](auto& f) { f.drop_read_reply = 2; }, 10000, ""},
      {"error reply to the summary", [](auto& f) { f.error_reply_cmd = 70; }, 0,
       "Error reply to MSP 70 (0x46)\n"},
      {"error reply to a read", [](auto& f) { f.error_reply_cmd = 71; }, 0,
       "Error reply to MSP 71 (0x47)\n"},
      {"short summary", [](auto& f) { f.short_reply_cmd = 70; }, 0,
       "Short reply to MSP 70: 2 bytes, needs 13\n"},
      {"short version", [](auto& f) { f.short_reply_cmd = 3; }, 0,
       "Short reply to MSP 3: 2 bytes, needs 3\n"},
      {"short read reply", [](auto& f) { f.short_reply_cmd = 71; }, 0,
       "Short reply to MSP 71: 2 bytes, needs 4\n"},
      {"hang-up", [](auto& f) { f.hang_up_after_reads = 1; }, 4096, "Read error: "},  // EOF or EIO
      // Asked again after its time-out, once the reader has dropped the junk's frame.
      {"noise once instead of the variant",
       [](auto& f) {
         f.mangle_cmd = 2;
         f.mangle = LogpullFakeFc::Mangle::noise;
         // Only the first request is answered with noise, so the repeated one gets a proper reply.
         f.mangle_times = 1;
       },
       10000, ""},
  };
  for (const auto& k : cases) {
    auto c = flash(16384, 10000);
    k.set(c.faults);
    LogpullFakeFc fc(c);
    // Every case writes out.TXT, so each needs its own folder; otherwise a file left by an earlier
    // case could be taken for this one's.
    testsupport::TempDir d;
    auto r =
        testsupport::run_process({program(), "-file", "out.TXT", fc.device()}, {}, d.path(), 20);
    // A fault that ends the run is a failure; one the loop recovers from is not.
    EXPECT_EQ(r.status, k.err.empty() ? 0 : 1) << k.what;
    EXPECT_EQ(r.err.substr(0, k.err.size()), k.err) << k.what;
    // The comparison above holds for any output when the expected text is empty, so this count is
    // what shows that no error line was printed. A failure gives exactly one.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), k.err.empty() ? 0 : 1) << k.what;
    EXPECT_TRUE(same_bytes(testsupport::read_file(d.file("out.TXT")), c.image.substr(0, k.kept)))
        << k.what;
    EXPECT_EQ(r.out.substr(r.out.size() - kShow.size()), kShow) << k.what;
  }
}

// A plain file stands where a folder is needed. Unlike missing permissions, this also fails for
// root. The file is opened before the first read request, so none is sent.
TEST_F(LogpullRun, UncreatableFileIsReported) {
  testsupport::write_file(dir_.file("plain"), "x");
  LogpullFakeFc fc(flash(4096, 4096));
  auto r = run(fc, {"--dir", "plain/sub", "--file", "f.TXT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.out, "Failed to open file [plain/sub/f.TXT] Not a directory\n")) << r.out;
  EXPECT_EQ(fc.count(71), 0);
}

// Status 2 stands for a bad command line, 1 for a device that cannot be opened and 0 for help.
// Usage goes to standard error in each case.
TEST(LogpullStatus, UsageAndFailuresToOpen) {
  const std::string fatal_line = "####/##/## ##:##:## *";
  auto r = testsupport::run_process({program(), "--nosuch"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "Usage of " + program() + " [options] [device]\n"));
  EXPECT_EQ(r.out, "");

  // The refused size ends the run before the device is announced, so standard output stays empty.
  r = testsupport::run_process({program(), "-readsize", "64K", "/dev/null"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");

  r = testsupport::run_process({program(), "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.err, "  device is the FC serial device, which may be auto-dectected\n"));

  // The device is announced before it is opened, so the "Using" line appears even when opening
  // fails.
  r = testsupport::run_process({program(), "/nonexistent/ttyACM9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Using /nonexistent/ttyACM9\n");
  EXPECT_TRUE(has_shape(r.err, fatal_line)) << r.err;
  EXPECT_TRUE(has(r.err, "No such file or directory"));

  r = testsupport::run_process({program(), "/dev/null"});  // not a serial port
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has_shape(r.err, fatal_line)) << r.err;

  // No Bluetooth adapter here: the socket or the connection fails.
  r = testsupport::run_process({program(), "01:23:45:67:89:AB"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Using 01:23:45:67:89:AB\n");
  EXPECT_TRUE(has_shape(r.err, fatal_line)) << r.err;

  // Passes for an address by its looks, but has eight fields, so it is turned down when converted.
  r = testsupport::run_process({program(), "01:2:3:4:5:6:7:89"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.err, "invalid Bluetooth address 01:2:3:4:5:6:7:89\n"));
}

TEST(LogpullStatus, NoDeviceAnywhereGivesUsage) {
  std::string err;
  auto port = logpull::ports::enumerate_ports("/sys", err);
  // With a real controller attached the program would open it and start to download, so the test
  // must not go on. A tree that cannot be listed skips it as well.
  if (!port || !port->empty()) GTEST_SKIP() << "this machine has a flight controller port";
  auto r = testsupport::run_process({program()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(has(r.err, "Usage of " + program() + " [options] [device]\n"));
}

namespace {

// Starts logpull with its output in files, for runs that are interrupted.
pid_t spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& out) {
  // The child leaves this block only through execv or _exit, so it never returns into the test
  // program to run its remaining tests.
  pid_t pid = fork();
  if (pid == 0) {
    // Both streams share one open file and thus one write position, so neither overwrites the
    // other and their order is kept.
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    // 126 and 127 lie outside the statuses logpull uses here, so a failed start is not mistaken
    // for its own result.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    // These pointers refer to the caller's strings, which stay in place until execv replaces the
    // process. execv also needs the null pointer at the end and does not search PATH, so the first
    // entry must be a path.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Checks every 10 ms, so 5000 ms is 500 tries. Returns the exit status, -1 if a signal ended the
// process, or -2 if it was still running at the limit.
int wait_exit(pid_t pid, int timeout_ms) {
  for (int i = 0; i < timeout_ms / 10; ++i) {
    int st;
    if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The second wait collects the killed process, so neither it nor a zombie outlives the test.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -2;
}

}  // namespace

TEST_F(LogpullRun, SignalKeepsWhatArrivedSaysSoAndRestoresTheCursor) {
  struct Case {
    int sig;
    bool downloading;  // else still identifying the firmware
  } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGINT, false}};
  for (const auto& k : cases) {
    auto c = flash(16384, 10000);
    // One read is answered and then none, so exactly 4096 bytes have arrived when the signal
    // comes.
    c.faults.stall_after_reads = 1;
    if (!k.downloading) {
      // Without a reply to the firmware version the run never reaches the download, and so never
      // creates the file.
      c.faults.mangle_cmd = 3;
      c.faults.mangle = LogpullFakeFc::Mangle::silence;
    }
    LogpullFakeFc fc(c);
    testsupport::TempDir d;
    pid_t pid = spawn({program(), "-file", "part.TXT", fc.device()}, d.path(), d.file("output"));
    // The second read request follows the first chunk's write; the version request
    // comes long after the signals were routed to the loop.
    ASSERT_TRUE(k.downloading ? fc.wait_for_reads(2, std::chrono::seconds(10))
                              : fc.wait_for_requests(3, 1, std::chrono::seconds(10)));
    kill(pid, k.sig);
    // 0 shows that the signal was handled; had its default action ended the process, this would be
    // -1.
    EXPECT_EQ(wait_exit(pid, 5000), 0) << k.sig;
    std::string out = testsupport::read_file(d.file("output"));
    // The cursor is shown when the loop stops and once more at the very end. The line about the
    // kept bytes stands between them only if a download had begun.
    std::string tail = kShow + "\n" +
                       (k.downloading ? "Download interrupted, part.TXT holds 4096 bytes\n" : "") +
                       kShow;
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << k.sig << " " << k.downloading;
    if (k.downloading)
      EXPECT_TRUE(same_bytes(testsupport::read_file(d.file("part.TXT")), c.image.substr(0, 4096)))
          << k.sig;
    else
      EXPECT_FALSE(fs::exists(d.file("part.TXT")));
  }
}
