// SPDX-License-Identifier: GPL-3.0-or-later
// CommandLine: logpull's options, their usage text and the read-size rule.
//
// Options take one or two dashes; a text option's value follows "=" or comes as the
// next argument; flags stand alone (or take "=true"/"=false"). The first argument that
// is not an option is the device; "--" ends the options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace logpull {

struct Options {
  std::string dir;
  bool erase = false;
  std::string file;
  bool info = false;
  bool only_erase = false;
  std::string readsize = "4096";
  bool test = false;
};

class CommandLine {
 public:
  static constexpr uint32_t kDefaultReadSize = 4096;

  struct Result {
    Options options;
    uint32_t read_size = kDefaultReadSize;
    std::string device;    // empty: find it
    int exit_status = -1;  // -1: go on; otherwise print `message` on stderr and exit
    std::string message;
  };

  static Result parse(int argc, const char* const* argv);
  static std::string usage(const std::string& program);

  // Decimal number and an optional K or M, rounded down to whole KiB; 0 becomes the
  // default. nullopt when the result does not fit the 16-bit size of a read request.
  static std::optional<uint32_t> read_size(const std::string& text);
};

}  // namespace logpull
