// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace text_file {

bool read_regular(const std::string& path, std::string& text, std::string* error) {
  auto fail = [error](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  // Looked at before opening, so that opening a device or a FIFO has no effect at all; the
  // second look below catches a name that was given to something else in between.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(named.st_mode))
    return fail(S_ISDIR(named.st_mode) ? "is a folder" : "not a regular file");
  // Non-blocking so that a FIFO in its place cannot hold the main loop.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file");
  }
  char buf[8192];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = fail(std::strerror(errno));
      break;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace text_file
