// SPDX-License-Identifier: GPL-3.0-or-later
// TovoUtils: the one way configuration and data files are found.
//
// A file is looked for in the application's folder under the user configuration
// folder, then under the user data folder, then under each system data folder, then
// as the relative path under the current folder, and last as the bare name there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TovoUtils {
 public:
  TovoUtils() = delete;

  // Sets the application folder name of the lookup ("tovo" in tovo).
  static void set_app_name(std::string name);
  // The application folder name in use: the one set, else GLib's application name,
  // else the program name.
  static std::string app_name();
  // Path of the first existing candidate for `fn` (in `subdir` when given).
  static std::optional<std::string> find_conf_file(std::string_view fn,
                                                   std::string_view subdir = {});
  // As find_conf_file(), telling also whether the file was found in the current folder (the
  // last two candidates), which anything downloaded or unpacked there can put in place,
  // rather than in a folder of the user's or the system's.
  struct ConfFile {
    std::string path;
    bool in_working_folder = false;
  };
  static std::optional<ConfFile> locate_conf_file(std::string_view fn,
                                                  std::string_view subdir = {});
  // `path` itself when a file or folder exists there.
  static std::optional<std::string> have_conf_file(std::string_view path);
};
