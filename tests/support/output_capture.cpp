// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_capture.hpp"

#include <fcntl.h>

#include <cstdio>
#include <stdexcept>

namespace testsupport {

// Redirection is done with dup2 onto a file in dir_, with a duplicate of the original descriptor
// kept in saved_; text() and the destructor both end in restore(), which acts only while saved_ is
// not negative.
OutputCapture::OutputCapture(int fd) : fd_(fd), file_(dir_.file("captured.txt")) {
  std::fflush(nullptr);
  const int to = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (to < 0) throw std::runtime_error("cannot open " + file_);
  saved_ = ::dup(fd_);
  ::dup2(to, fd_);
  ::close(to);
}

OutputCapture::~OutputCapture() { restore(); }

std::string OutputCapture::text() {
  restore();
  return read_file(file_);
}

void OutputCapture::restore() {
  if (saved_ < 0) return;
  // Buffered stdio output must leave while fd_ still points at the file, or it would reach the
  // original descriptor instead.
  std::fflush(nullptr);
  ::dup2(saved_, fd_);
  ::close(saved_);
  saved_ = -1;
}

}  // namespace testsupport
