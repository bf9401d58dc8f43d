// SPDX-License-Identifier: GPL-3.0-or-later
// What the places and safe-home tests share: a numeric locale held for one scope, and
// a file-size limit that makes writes fail even for root.
#pragma once

#include <sys/resource.h>

#include <string>

namespace placestest {

// Switches LC_NUMERIC for the scope; available() is false when the locale is missing.
class NumericLocale {
 public:
  explicit NumericLocale(const char* name);
  ~NumericLocale();
  bool available() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

// While it lives, writing a regular file beyond `bytes` fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();

 private:
  rlimit old_{};
};

// The names in a folder, sorted.
std::string folder_listing(const std::string& path);

}  // namespace placestest
