// SPDX-License-Identifier: GPL-3.0-or-later
// ConfFolder: files in the program's folder of the user's configuration ("tovo" under the
// XDG configuration folder, which the test runner makes a fresh temporary one for each test
// program), for as long as the object lives. The configuration lookup finds them before
// any other candidate, so a core made while they exist reads them as the user's own (the
// model map, the alarm sounds). Main thread only.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/tovo_utils.hpp"
#include "test_support.hpp"

namespace testsupport {

class ConfFolder {
 public:
  ConfFolder() : dir_(std::string(g_get_user_config_dir()) + "/tovo") {
    TovoUtils::set_app_name("tovo");
    g_mkdir_with_parents(dir_.c_str(), 0700);
  }
  ~ConfFolder() {
    for (const auto& f : files_) std::remove(f.c_str());
  }
  ConfFolder(const ConfFolder&) = delete;
  ConfFolder& operator=(const ConfFolder&) = delete;

  // Writes the file `name` there; its path.
  std::string put(const std::string& name, const std::string& contents) {
    const std::string path = dir_ + "/" + name;
    write_file(path, contents);
    files_.push_back(path);
    return path;
  }

 private:
  std::string dir_;
  std::vector<std::string> files_;
};

}  // namespace testsupport
