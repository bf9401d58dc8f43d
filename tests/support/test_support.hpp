// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the test programs: temporary folders, files and child processes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the test's private temporary folder, removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);
std::vector<std::string> split_lines(const std::string& text);

struct ProcessResult {
  int status = -1;  // exit status, or -1 when killed or not started
  std::string out;
  std::string err;
};

// Runs argv with the current environment changed by `env` (an empty value unsets),
// waits at most `timeout_s` seconds and collects both output streams.
ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& env = {},
                          const std::string& cwd = {}, int timeout_s = 30);

// Installs the program's MIME package into the private user data folder. Call it
// before GIO first reads the MIME database in this process.
void install_mime_package();

// A built program of the project, by its path relative to the build folder.
std::string build_path(const std::string& relative);
// A file of the source tree.
std::string source_path(const std::string& relative);

}  // namespace testsupport
