// SPDX-License-Identifier: GPL-3.0-or-later
// replay_args: the command lines of the outside programs that turn blackbox and transmitter
// logs into LTM frames for the main link.
//
// The converters' options are their own contract; these builders only put them in the order
// the converters expect. Log files are handed on as absolute paths, so that a name beginning
// with "-" is never read as an option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace replay_args {

// The pipe converter of blackbox logs, "logcaster.rb".
struct Logcaster {
  int fd = -1;           // the pipe's write end the converter writes into
  int index = 0;         // the log within the file
  int type = 0;          // the model type
  std::string decoder;   // the blackbox decoder it runs
  bool delay = true;     // real time; false adds "-f"
  uint32_t options = 0;  // bit 0 "-g" (GPS course), bit 1 "-G" (GPS altitude)
  int duration = 0;      // seconds; over 600 gives "-I"
  std::string file;
};
std::vector<std::string> logcaster(const Logcaster& a);

// The UDP converters: "trailcast" when it is available, else "helmscan".
struct Otx {
  bool trailcast = false;
  std::optional<std::string> mission;  // the loaded mission file (trailcast only)
  int port = 0;                        // the UDP port the main link reads
  int index = 0;
  bool delay = true;  // false adds "--fast"
  int type = 0;
  int duration = 0;  // seconds; over 600 gives "-interval" S x 100 / 600
  std::string file;
};
std::vector<std::string> otx(const Otx& a);

// The command line as it is logged: the words joined with blanks.
std::string joined(const std::vector<std::string>& argv);

// `path` made absolute against the working directory (unchanged when it already is).
std::string absolute(const std::string& path);

}  // namespace replay_args
