// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files for writing, in the two ways the tool needs, and for reading.
//
// Files at fixed names in shared temporary folders are opened without following a link,
// private to the user (0600), and refused unless they are regular files, so another user
// cannot redirect them. Files the user names are opened plainly. Files are read only when
// they are regular files: a FIFO would block the open and a device could be read for ever.
#pragma once

#include <string>

namespace pe {

// A written file: the descriptor, or -1 with the reason in `error`.
struct OutFile {
  int fd = -1;
  std::string error;
  bool refused = false;  // the name was taken by something other than our regular file
};

OutFile open_fixed_temp_file(const std::string& path);
OutFile open_user_file(const std::string& path);

// A regular file opened for reading (blocking reads), or -1 with "open <path>: <reason>" in
// `error`; anything else, a FIFO or a folder say, is refused without waiting for a writer.
int open_regular_file(const std::string& path, std::string& error);
// The whole of a regular file; false with "open <path>: ..." or "read <path>: ..." in `error`.
bool read_regular_file(const std::string& path, std::string& out, std::string& error);

// Writes all of `text`; false with the reason in `error` on failure.
bool write_all(int fd, const std::string& text, std::string& error);
// Closes and reports a late write error.
bool close_file(int fd, std::string& error);

// The folder named by TMPDIR, "/tmp" when unset or empty.
std::string temp_folder();

}  // namespace pe
