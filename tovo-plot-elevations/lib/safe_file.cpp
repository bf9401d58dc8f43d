// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pe {

// Wraps POSIX file calls so that failures come back as a reason text beside a descriptor of -1 or
// a false result. Openers hand the caller a descriptor to pass to write_all and then close_file,
// while read_regular_file opens and closes its own. Type checks use fstat on the open descriptor,
// so they judge the very file that will be used.
OutFile open_fixed_temp_file(const std::string& path) {
  OutFile f;
  // O_NONBLOCK keeps a planted FIFO from blocking the open; it is refused below.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a link.
    f.refused = errno == ELOOP;
    f.error = f.refused ? "a symbolic link" : std::strerror(errno);
    return f;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    ::close(fd);
    f.error = "not a regular file of this user";
    f.refused = true;
    return f;
  }
  // Emptied only after the checks above; O_TRUNC in the open would act before them.
  if (ftruncate(fd, 0) != 0) {
    f.error = std::strerror(errno);
    ::close(fd);
    return f;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // An older file of ours may have been made with wider rights.
  fchmod(fd, 0600);
  // Set last, so every early return leaves fd at -1.
  f.fd = fd;
  return f;
}

// Follows links and empties an existing file at once; the umask narrows the 0666.
OutFile open_user_file(const std::string& path) {
  OutFile f;
  f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f.fd < 0) f.error = std::strerror(errno);
  return f;
}

int open_regular_file(const std::string& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = "open " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "open " + path + ": not a regular file";
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// A failed read can leave the part read so far in `out`.
bool read_regular_file(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  int fd = open_regular_file(path, error);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool write_all(int fd, const std::string& text, std::string& error) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the next call resumes at `done`.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool close_file(int fd, std::string& error) {
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

std::string temp_folder() {
  const char* t = std::getenv("TMPDIR");
  return (t && *t) ? std::string(t) : std::string("/tmp");
}

}  // namespace pe
