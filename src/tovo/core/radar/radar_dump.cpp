// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/radar/radar_dump.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/text.hpp"

namespace radar_dump {

std::string file_name(const Glib::DateTime& local) {
  return "radar_" + local.format("%F_%H%M%S").raw() + ".log";
}

std::string line(const RadarPlot& p, uint32_t now) {
  std::string s = std::to_string(p.id);
  s += '\t';
  s += p.name;
  s += '\t';
  s += text::format_fixed(p.latitude, 6);
  s += '\t';
  s += text::format_fixed(p.longitude, 6);
  s += '\t';
  s += std::to_string(p.lasttick) + "/" + std::to_string(now);
  s += '\t';
  s += std::to_string(p.state);
  s += '\t';
  s += std::to_string(p.lq);
  s += '\t';
  s += std::to_string(p.source);
  s += '\t';
  s += p.posvalid_text();
  s += '\n';
  return s;
}

bool write(const std::string& folder, const Glib::DateTime& local, const TrafficList& list,
           uint32_t now, std::string* error) {
  const std::string path = folder + "/" + file_name(local);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  for (const auto& p : list) text += line(p, now);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error) *error = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace radar_dump
