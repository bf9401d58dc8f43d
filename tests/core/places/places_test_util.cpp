// SPDX-License-Identifier: GPL-3.0-or-later
#include "places_test_util.hpp"

#include <dirent.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <vector>

namespace placestest {

// Holds a numeric locale or a file-size limit for one scope, restoring the old value on
// destruction, and lists folders for comparison.
NumericLocale::NumericLocale(const char* name) {
  old_ = std::setlocale(LC_NUMERIC, nullptr);
  ok_ = std::setlocale(LC_NUMERIC, name) != nullptr;
}

NumericLocale::~NumericLocale() { std::setlocale(LC_NUMERIC, old_.c_str()); }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  // Unless ignored, this signal would end the process at the limit instead of letting the write
  // fail.
  std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit lim = old_;
  // Only the soft limit drops, so it can be raised again.
  lim.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

std::string folder_listing(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += n + "\n";
  return out;
}

}  // namespace placestest
