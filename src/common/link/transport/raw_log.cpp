// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/raw_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/tovo_log.hpp"

namespace {

constexpr std::size_t kMaxRecord = 0xFFFF;

}  // namespace

std::string RawLog::file_name(std::string_view device, const Glib::DateTime& when) {
  std::string dev(device);
  for (char& c : dev) {
    if (c == '\\' || c == ':' || c == '@' || c == '/' || c == '[' || c == ']') c = '_';
  }
  return "tovo." + dev + "." + when.format("%FT%H%M%S").raw() + ".raw";
}

bool RawLog::start(std::string_view device, const LinkClock& clock, std::string* error) {
  stop();
  std::string name = file_name(device, clock.now_local());
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
  if (fd < 0) {
    if (error) *error = name + ": " + std::strerror(errno);
    return false;
  }
  fd_ = fd;
  path_ = name;
  TovoLog::message("raw log for %.*s %s\n", static_cast<int>(device.size()), device.data(),
                   name.c_str());
  monotonic_us_ = clock.monotonic_us;
  start_us_ = monotonic_us_();
  write_all(reinterpret_cast<const uint8_t*>("v2\n"), 3);
  return true;
}

void RawLog::record(char direction, std::span<const uint8_t> bytes) {
  if (fd_ < 0) return;
  double secs = static_cast<double>(monotonic_us_() - start_us_) / 1000000.0;
  uint64_t bits = std::bit_cast<uint64_t>(secs);
  do {
    std::size_t n = bytes.size() < kMaxRecord ? bytes.size() : kMaxRecord;
    std::vector<uint8_t> rec;
    rec.reserve(11 + n);
    for (int i = 0; i < 8; ++i) rec.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    rec.push_back(static_cast<uint8_t>(n & 0xFF));
    rec.push_back(static_cast<uint8_t>(n >> 8));
    rec.push_back(static_cast<uint8_t>(direction));
    rec.insert(rec.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    write_all(rec.data(), rec.size());
    bytes = bytes.subspan(n);
  } while (!bytes.empty());
}

void RawLog::stop() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void RawLog::write_all(const uint8_t* data, std::size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd_, data, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    len -= static_cast<std::size_t>(n);
  }
}
