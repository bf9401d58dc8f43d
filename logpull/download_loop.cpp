// SPDX-License-Identifier: GPL-3.0-or-later
#include "download_loop.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "msp_frame.hpp"
#include "printable.hpp"

namespace logpull {

namespace {

constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kBlock = "\u2587";

uint32_t le32(const std::vector<uint8_t>& d, size_t off) {
  return static_cast<uint32_t>(d[off]) | static_cast<uint32_t>(d[off + 1]) << 8 |
         static_cast<uint32_t>(d[off + 2]) << 16 | static_cast<uint32_t>(d[off + 3]) << 24;
}

std::string local_stamp() {
  std::time_t t = std::time(nullptr);
  struct tm tm;
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d_%H%M%S", &tm);
  return buf;
}

}  // namespace

std::string esize(uint64_t size) {
  char buf[32];
  if (size < 1024)
    std::snprintf(buf, sizeof buf, "%lluB", static_cast<unsigned long long>(size));
  else if (size < 1024 * 1024)
    std::snprintf(buf, sizeof buf, "%.1fKB", static_cast<double>(size) / 1024);
  else
    std::snprintf(buf, sizeof buf, "%.1fMB", static_cast<double>(size) / 1048576);
  return buf;
}

DownloadLoop::DownloadLoop(MSPSerial& msp, MsgQueue& queue, const Options& options,
                           uint32_t read_size, FILE* out, FILE* err)
    : DownloadLoop(msp, queue, options, read_size, Timing{}, out, err) {}

DownloadLoop::DownloadLoop(MSPSerial& msp, MsgQueue& queue, const Options& options,
                           uint32_t read_size, Timing timing, FILE* out, FILE* err)
    : msp_(msp),
      queue_(queue),
      opt_(options),
      read_size_(read_size),
      timing_(timing),
      out_(out),
      err_(err) {}

DownloadLoop::~DownloadLoop() { close_file(); }

void DownloadLoop::print(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(out_, fmt, ap);
  va_end(ap);
  std::fflush(out_);
}

// Ends the run as failed with one line on the error stream.
void DownloadLoop::give_up(const char* fmt, ...) {
  print("%s\n", kShowCursor);
  failed_ = true;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(err_, fmt, ap);
  va_end(ap);
  std::fflush(err_);
}

double DownloadLoop::download_seconds() const {
  return std::chrono::duration<double>(last_reply_ - start_).count();
}

void DownloadLoop::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void DownloadLoop::begin() {
  print("%s", kHideCursor);
  print("Read buffer size %u bytes\n", read_size_);
  // The API version request went out with the start of the reader.
  awaited_ = msp::kApiVersion;
  req_time_ = Clock::now();
  resends_ = 0;
}

int DownloadLoop::end() {
  close_file();
  print("%s", kShowCursor);
  // A run that gave up must not look like a finished download to a calling script.
  return failed_ ? 1 : 0;
}

int DownloadLoop::run(int signal_fd) {
  begin();
  for (;;) {
    int timeout = -1;
    auto now = Clock::now();
    auto until = [&](Clock::time_point t) {
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
      int v = static_cast<int>(std::max<long long>(0, ms));
      timeout = timeout < 0 ? v : std::min(timeout, v);
    };
    if (erasing_ && now >= erase_deadline_) {
      give_up("Erase not completed after %.1fs, giving up\n",
              std::chrono::duration<double>(timing_.erase_limit).count());
      break;
    }
    if (awaited_) until(req_time_ + timing_.resend_after);
    if (poll_due_) until(poll_time_);
    if (erasing_) until(erase_deadline_);

    struct pollfd fds[2] = {{queue_.fd(), POLLIN, 0}, {signal_fd, POLLIN, 0}};
    int rc = ::poll(fds, signal_fd >= 0 ? 2 : 1, timeout);
    if (rc < 0 && errno != EINTR) break;
    if (rc > 0 && signal_fd >= 0 && fds[1].revents) {
      struct signalfd_siginfo si;
      (void)!::read(signal_fd, &si, sizeof si);
      print("%s\n", kShowCursor);
      // What is on disk may be used as it is, but is not the whole log.
      if (fd_ >= 0)
        print("Download interrupted, %s holds %u bytes\n", file_name_.c_str(), received_);
      break;
    }
    if (rc > 0 && fds[0].revents) {
      if (auto m = queue_.try_take()) {
        if (!handle(*m)) break;
      }
      continue;
    }
    now = Clock::now();
    if (poll_due_ && now >= poll_time_) {
      poll_due_ = false;
      ask(msp::kDataflashSummary);
    }
    if (awaited_ == msp::kDataflashErase && now >= req_time_ + timing_.resend_after) {
      // Asking again would start the erase over. The summary tells whether it runs.
      polling_ = true;
      ask(msp::kDataflashSummary);
      continue;
    }
    if (awaited_ && now >= req_time_ + timing_.resend_after) {
      if (resends_ >= timing_.max_resends) {
        if (awaited_ == msp::kDataflashRead)
          give_up("No reply to the read request at %u after %d retries, giving up\n", req_address_,
                  resends_);
        else
          give_up("No reply to MSP %d (0x%x) after %d retries, giving up\n", awaited_, awaited_,
                  resends_);
        break;
      }
      ++resends_;
      req_time_ = now;
      send_request(awaited_);
    }
  }
  return end();
}

bool DownloadLoop::short_reply(const SChan& m, size_t need) {
  if (m.data.size() >= need) return false;
  give_up("Short reply to MSP %d: %zu bytes, needs %zu\n", m.cmd, m.data.size(), need);
  return true;
}

// Sends `cmd` as the request in flight.
void DownloadLoop::ask(uint16_t cmd) {
  awaited_ = cmd;
  req_time_ = Clock::now();
  resends_ = 0;
  send_request(cmd);
}

void DownloadLoop::send_request(uint16_t cmd) {
  switch (cmd) {
    case msp::kApiVersion: return msp_.msp_api_version();
    case msp::kFcVariant: return msp_.msp_variant();
    case msp::kFcVersion: return msp_.msp_version();
    case msp::kBlackboxConfigV2: return msp_.msp_blackbox_config_v2();
    case msp::kDataflashSummary: return msp_.msp_dataflash_summary();
    case msp::kDataflashRead: return msp_.data_read(req_address_, req_size_);
  }
}

// True for the reply to the request in flight, which it settles. Replies of the steps
// that are asked again and do not answer it are late duplicates.
bool DownloadLoop::awaited(const SChan& m) {
  if (m.cmd != awaited_) return false;
  awaited_ = 0;
  return true;
}

bool DownloadLoop::handle(const SChan& m) {
  if (m.cmd == kReaderStopped) {
    // The device went away before the run was done.
    failed_ = true;
    return false;
  }
  if (!m.ok) {
    give_up("Error reply to MSP %d (0x%x)\n", m.cmd, m.cmd);
    return false;
  }
  switch (m.cmd) {
    case msp::kApiVersion: {
      if (!awaited(m)) return true;
      if (short_reply(m, 3)) return false;
      unsigned v = m.data[1] * 256u + m.data[2];
      if (v > 511) {
        ask(msp::kFcVariant);
        return true;
      }
      print("Requires MSPv2 (%04x reported)\n", v);
      return false;
    }
    case msp::kFcVariant: {
      if (!awaited(m)) return true;
      if (short_reply(m, 4)) return false;
      std::string variant(m.data.begin(), m.data.begin() + 4);
      print("Firmware: %s\n", printable(variant).c_str());
      if (variant == "INAV") {
        ask(msp::kFcVersion);
        return true;
      }
      print("Unsupported firmware, requires INAV\n");
      return false;
    }
    case msp::kFcVersion:
      if (!awaited(m)) return true;
      if (short_reply(m, 3)) return false;
      print("Version: %d.%d.%d\n", m.data[0], m.data[1], m.data[2]);
      ask(msp::kBlackboxConfigV2);
      return true;
    case msp::kBlackboxConfigV2:
      if (!awaited(m)) return true;
      if (m.data.size() >= 2 && m.data[0] == 1 && m.data[1] == 1) {
        if (opt_.only_erase)
          start_erase();
        else
          ask(msp::kDataflashSummary);
        return true;
      }
      print("No dataflash found\n");
      return false;
    case msp::kDataflashSummary:
      if (polling_) return erase_poll(m);
      if (!awaited(m)) return true;
      return summary(m);
    case msp::kDataflashRead: return chunk(m);
    case msp::kDataflashErase:
      // Only the first answer to the one erase request counts: each would start a chain
      // of polls of its own.
      if (!erasing_ || erase_confirmed_) return true;
      erase_confirmed_ = true;
      show_erase();
      if (awaited_ == msp::kDataflashErase) awaited_ = 0;
      // Late, when the polls have already started in its stead.
      if (!polling_) {
        polling_ = true;
        ask(msp::kDataflashSummary);
      }
      return true;
    default: print("Unexpected MSP %d (0x%x)\n", m.cmd, m.cmd); return true;
  }
}

void DownloadLoop::start_erase() {
  erasing_ = true;
  erase_deadline_ = Clock::now() + timing_.erase_limit;
  msp_.msp_dataflash_erase();
  // Waited for, but never asked again.
  awaited_ = msp::kDataflashErase;
  req_time_ = Clock::now();
  resends_ = 0;
}

void DownloadLoop::show_erase() {
  if (erase_shown_) return;
  erase_shown_ = true;
  print("Erase in progress ... \n");
}

// A summary while waiting for the end of the erase. Every one counts, also a late or
// repeated one: it was sent after the erase request, so it tells the state since then.
bool DownloadLoop::erase_poll(const SChan& m) {
  if (awaited_ == msp::kDataflashSummary) awaited_ = 0;
  if (short_reply(m, 1)) return false;
  if (m.data[0] != 1) {
    // Busy: the erase was taken even when its reply was lost.
    show_erase();
    poll_due_ = true;
    poll_time_ = Clock::now() + timing_.erase_poll;
    return true;
  }
  if (!erase_confirmed_) {
    // Ready without an answer to the erase: an empty flash shows that it was erased, one
    // that still holds data that the request never arrived.
    if (short_reply(m, 13)) return false;
    uint32_t used = le32(m.data, 9);
    if (used != 0) {
      give_up("No reply to MSP %d (0x%x) and the flash still holds %u bytes, giving up\n",
              msp::kDataflashErase, msp::kDataflashErase, used);
      return false;
    }
    show_erase();
  }
  print("Completed\n");
  return false;
}

bool DownloadLoop::summary(const SChan& m) {
  if (short_reply(m, 13)) return false;
  total_ = le32(m.data, 5);
  used_ = le32(m.data, 9);
  if (opt_.test) {
    print("Entering test mode for %ub\n", total_);
    used_ = total_;
  }
  unsigned pct = total_ ? static_cast<unsigned>(uint64_t{used_} * 100 / total_) : 0;
  print("Data flash %u / %u (%u%%)\n", used_, total_, pct);
  if (used_ == 0 || opt_.info) return false;

  used_text_ = esize(used_);
  start_ = last_reply_ = Clock::now();
  std::string name = opt_.file.empty() ? "bbl_" + local_stamp() + ".TXT" : opt_.file;
  if (!opt_.dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt_.dir, ec);  // a failure shows when opening
    // Under the folder even when the name is absolute.
    name = (std::filesystem::path(opt_.dir) / std::filesystem::path(name).relative_path()).string();
  }
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    print("Failed to open file [%s] %s\n", name.c_str(), std::strerror(errno));
    return false;
  }
  file_name_ = name;
  print("Downloading to %s\n", name.c_str());
  request_next();
  return true;
}

void DownloadLoop::request_next() {
  req_address_ = received_;
  req_size_ = static_cast<uint16_t>(std::min(read_size_, used_ - received_));
  ask(msp::kDataflashRead);
}

bool DownloadLoop::chunk(const SChan& m) {
  if (short_reply(m, 4)) return false;
  // Only the reply to the request in flight counts: a duplicate or a late answer to a
  // repeated request would otherwise put data twice into the file.
  if (awaited_ != msp::kDataflashRead || le32(m.data, 0) != received_) return true;
  size_t n = std::min<size_t>(m.data.size() - 4, used_ - received_);
  if (n == 0) {
    if (++empty_replies_ >= timing_.max_empty_replies) {
      give_up("No data in %d read replies at %u, giving up\n", empty_replies_, received_);
      return false;
    }
    request_next();
    return true;
  }
  empty_replies_ = 0;
  const uint8_t* p = m.data.data() + 4;
  for (size_t done = 0; done < n;) {
    ssize_t w = ::write(fd_, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      give_up("Write error on %s: %s\n", file_name_.c_str(),
              w < 0 ? std::strerror(errno) : "nothing written");
      return false;
    }
    done += static_cast<size_t>(w);
  }
  received_ += static_cast<uint32_t>(n);
  last_reply_ = Clock::now();

  double secs = download_seconds();
  double rate = secs > 0 ? received_ / secs : 0;
  unsigned pct = used_ ? static_cast<unsigned>(uint64_t{received_} * 100 / used_) : 0;
  uint32_t remaining = used_ - received_;
  long left = rate > 0 ? static_cast<long>(remaining / rate) : 0;
  std::string bar;
  unsigned cells = pct * 50 / 100;
  for (unsigned i = 0; i < 50; ++i) bar += i < cells ? kBlock : " ";
  print("\r[%s] %s/%s %3u%% %lds\x1b[K", bar.c_str(), esize(received_).c_str(), used_text_.c_str(),
        pct, left);

  if (remaining > 0) {
    request_next();
    return true;
  }
  awaited_ = 0;
  close_file();
  print("%s\n", kShowCursor);
  print("%u bytes in %.1fs, %.1f bytes/s\n", received_, secs, rate);
  if (opt_.erase) {
    print("Start erase\n");
    start_erase();
    return true;
  }
  return false;
}

}  // namespace logpull
