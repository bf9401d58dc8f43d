// SPDX-License-Identifier: GPL-3.0-or-later
#include "logpull_fake_fc.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "frame_encoder.hpp"

namespace testsupport {

namespace {

void put_le(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

uint32_t get_le(const std::vector<uint8_t>& v, size_t off, int bytes) {
  uint32_t x = 0;
  for (int i = 0; i < bytes; ++i) x |= static_cast<uint32_t>(v[off + i]) << (8 * i);
  return x;
}

}  // namespace

std::vector<uint8_t> LogpullFakeFc::frame_v1(char dir, uint8_t cmd, const std::vector<uint8_t>& p) {
  return frame_encoder::msp_v1(static_cast<uint8_t>(dir), cmd, p);
}

std::vector<uint8_t> LogpullFakeFc::frame_v2(char dir, uint16_t cmd,
                                             const std::vector<uint8_t>& p) {
  return frame_encoder::msp_v2(static_cast<uint8_t>(dir), cmd, p);
}

LogpullFakeFc::LogpullFakeFc(Config config) : cfg_(std::move(config)) {
  master_ = ::open("/dev/ptmx", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pty");
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pty name");
  slave_name_ = name;
  // Held open so the master side stays usable before and after the tool's own open;
  // raw at once, or the line discipline would echo the tool's requests back.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open pty slave");
  struct termios tio;
  tcgetattr(slave_, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave_, TCSANOW, &tio);
  stop_fd_ = eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this] { serve(); });
}

LogpullFakeFc::~LogpullFakeFc() {
  uint64_t one = 1;
  (void)!::write(stop_fd_, &one, sizeof one);
  thread_.join();
  hang_up();
  ::close(stop_fd_);
}

void LogpullFakeFc::hang_up() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
}

std::vector<LogpullFakeFc::Request> LogpullFakeFc::requests() const {
  std::lock_guard lk(mu_);
  return log_;
}

std::vector<std::pair<uint32_t, uint16_t>> LogpullFakeFc::read_requests() const {
  std::vector<std::pair<uint32_t, uint16_t>> v;
  for (const auto& r : requests())
    if (r.cmd == 71 && r.payload.size() >= 6)
      v.emplace_back(get_le(r.payload, 0, 4), static_cast<uint16_t>(get_le(r.payload, 4, 2)));
  return v;
}

int LogpullFakeFc::count(uint16_t cmd) const {
  auto v = requests();
  return static_cast<int>(std::count_if(v.begin(), v.end(), [&](auto& r) { return r.cmd == cmd; }));
}

int LogpullFakeFc::bad_frames() const {
  std::lock_guard lk(mu_);
  return bad_;
}

bool LogpullFakeFc::wait_for_reads(size_t n, std::chrono::milliseconds timeout) const {
  return wait_for_requests(71, n, timeout);
}

bool LogpullFakeFc::wait_for_requests(uint16_t cmd, size_t n,
                                      std::chrono::milliseconds timeout) const {
  std::unique_lock lk(mu_);
  return cv_.wait_for(lk, timeout, [&] {
    return static_cast<size_t>(
               std::count_if(log_.begin(), log_.end(), [&](auto& r) { return r.cmd == cmd; })) >= n;
  });
}

void LogpullFakeFc::serve() {
  uint8_t buf[4096];
  while (master_ >= 0) {
    struct pollfd fds[2] = {{master_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      // No slave holder would give EIO; ours keeps the line up, so just wait again.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    auto now = Clock::now();
    // On a real line the last byte arrives after the whole frame was clocked through.
    request_end_ =
        cfg_.baud
            ? now + std::chrono::microseconds(static_cast<int64_t>(n) * 10'000'000 / cfg_.baud)
            : now;
    parse_input(std::span<const uint8_t>(buf, static_cast<size_t>(n)));
  }
}

// Answers the whole request frames the new bytes complete; noise, replies and bad
// frames are skipped by the shared parser, which counts the bad ones.
void LogpullFakeFc::parse_input(std::span<const uint8_t> bytes) {
  auto frames = parser_.feed(bytes);
  {
    std::lock_guard lk(mu_);
    bad_ = static_cast<int>(parser_.bad_frames());
  }
  for (auto& f : frames) {
    if (!f.is_request()) continue;
    Request r{f.proto == frame_parser::Proto::msp_v1 ? 1 : 2, static_cast<uint16_t>(f.cmd),
              std::move(f.payload)};
    {
      std::lock_guard lk(mu_);
      log_.push_back(r);
    }
    cv_.notify_all();
    answer(r);
    if (master_ < 0) return;
  }
}

void LogpullFakeFc::answer(const Request& r) {
  const Faults& f = cfg_.faults;
  if (f.lost_cmd == r.cmd) return;
  if (f.error_reply_cmd == r.cmd) return reply(r, '!', {});
  std::vector<uint8_t> p;
  switch (r.cmd) {
    case 1: p = {0, cfg_.api_major, cfg_.api_minor}; break;
    case 2: p.assign(cfg_.variant.begin(), cfg_.variant.end()); break;
    case 3: p.assign(cfg_.version.begin(), cfg_.version.end()); break;
    case 0x201A: p = {1, static_cast<uint8_t>(cfg_.dataflash ? 1 : 0), 1, 0, 1, 0}; break;
    case 70: {
      bool ready = busy_polls_ == 0;
      if (!ready) --busy_polls_;
      p.push_back(ready ? 1 : 0);
      put_le(p, static_cast<uint32_t>(cfg_.image.size() / 4096), 4);
      put_le(p, static_cast<uint32_t>(cfg_.image.size()), 4);
      put_le(p, cfg_.used, 4);
      break;
    }
    case 71: {
      if (r.payload.size() < 6) return;
      // Hung up at the request after the last answered one: by then the tool has taken
      // every reply, and closing the master cannot throw unread bytes away.
      if (f.hang_up_after_reads >= 0 && read_replies_ >= f.hang_up_after_reads) return hang_up();
      int index = read_requests_++;
      if (f.drop_read_reply == index) return;
      if (f.stall_after_reads >= 0 && read_replies_ >= f.stall_after_reads) return;
      uint32_t addr = get_le(r.payload, 0, 4);
      uint32_t size = get_le(r.payload, 4, 2);
      put_le(p, addr, 4);
      if (!f.empty_read_data && addr < cfg_.image.size()) {
        size_t n = std::min<size_t>(size, cfg_.image.size() - addr);
        p.insert(p.end(), cfg_.image.begin() + addr, cfg_.image.begin() + addr + n);
      }
      ++read_replies_;
      if (f.short_reply_cmd == 71) p.resize(2);
      reply(r, '>', p);
      if (f.duplicate_read_reply == index) reply(r, '>', p);
      return;
    }
    case 72:
      // Erasing: the next summaries report the flash busy, then empty and ready.
      busy_polls_ = cfg_.erase_polls;
      cfg_.used = 0;
      break;
    default: return reply(r, '!', {});
  }
  if (f.short_reply_cmd == r.cmd && p.size() > 2) p.resize(2);
  reply(r, '>', p);
}

void LogpullFakeFc::reply(const Request& r, char dir, std::vector<uint8_t> payload) {
  auto frame = r.version == 1 ? frame_v1(dir, static_cast<uint8_t>(r.cmd), payload)
                              : frame_v2(dir, r.cmd, payload);
  const Faults& f = cfg_.faults;
  if (f.mangle_cmd != r.cmd || f.mangle == Mangle::none ||
      (f.mangle_times >= 0 && mangled_ >= f.mangle_times)) {
    put(frame);
    return;
  }
  ++mangled_;
  switch (f.mangle) {
    case Mangle::silence:
    case Mangle::none: return;
    case Mangle::noise:
      // Line noise, then what reads as the start of a v2 reply of 65535 bytes.
      put({0x00, 0xa5, 0x17, '$', 'X', '>', 0x00, 0x02, 0x00, 0xff, 0xff, 0x41});
      return;
    case Mangle::cut:
      frame.resize(std::min(frame.size(), f.cut_at));
      put(frame);
      return;
    case Mangle::twice:
      put(frame);
      put(frame);
      return;
    case Mangle::late: {
      // Sleeps in the serving thread, so later requests wait in the line as they would
      // on a controller that is busy; a stop still ends the wait.
      struct pollfd fd = {stop_fd_, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(f.late_by.count())) != 0) return;
      put(frame);
      return;
    }
  }
}

// Writes the bytes, at the line rate when paced; false once stopped or hung up.
bool LogpullFakeFc::put(const std::vector<uint8_t>& bytes) {
  using std::chrono::microseconds;
  auto start = std::max({Clock::now(), line_free_, request_end_});
  size_t done = 0;
  while (done < bytes.size() && master_ >= 0) {
    size_t piece = bytes.size() - done;
    if (cfg_.baud) {
      piece = std::min<size_t>(piece, 64);
      std::this_thread::sleep_until(
          start + microseconds(static_cast<int64_t>(done) * 10'000'000 / cfg_.baud));
    }
    ssize_t n = ::write(master_, bytes.data() + done, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      struct pollfd fds[2] = {{master_, POLLOUT, 0}, {stop_fd_, POLLIN, 0}};
      ::poll(fds, 2, -1);
      if (fds[1].revents) return false;
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  if (cfg_.baud)
    line_free_ = start + microseconds(static_cast<int64_t>(bytes.size()) * 10'000'000 / cfg_.baud);
  return done == bytes.size();
}

}  // namespace testsupport
