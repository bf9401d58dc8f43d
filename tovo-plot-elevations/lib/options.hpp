// SPDX-License-Identifier: GPL-3.0-or-later
// The elevation tool's options: defaults file, command line and usage text.
//
// The usage text is read by the mission editor, which looks for the entries "-force-alt" and
// "-upland" to learn what the installed tool offers, so its layout is fixed. Options take one
// or two dashes and a value after "=" or as the next argument; parsing stops at the first
// argument that is not an option.
#pragma once

#include <string>
#include <vector>

namespace pe {

struct Options {
  bool dump = false;
  int force_alt = -1;
  std::string home;
  bool keep = false;
  int margin = 0;
  bool no_graph = false;
  bool no_mission_alts = false;
  std::string output;
  int rth_alt = 0;
  std::string svg;
  bool upland = false;

  // From the defaults file only: the greatest distance from home to the first point (0: none).
  int sanity = 0;
  // The first argument that is not an option; empty when there is none.
  std::string mission;
};

// The defaults file the tool reads: the first that exists of ".elev-plot.rc" in `cwd`,
// ".config/tovo/elev-plot" and ".elev-plot.rc" in `home`. None without a home folder.
std::string find_defaults_file(const std::string& cwd, const std::string& home);

// Applies the keys "home", "margin", "rth-alt" and "sanity" of the file to `opts`.
// A missing or unreadable file, or one that is not a regular file, changes nothing.
void read_defaults_file(const std::string& path, Options& opts);

// The same for the file's contents already in memory.
void read_defaults_text(const std::string& text, Options& opts);

// The usage text for `program`, showing the defaults held by `opts`.
std::string usage_text(const std::string& program, const Options& opts);

enum class ParseStatus { Ok, Help, Bad };

struct ParseResult {
  ParseStatus status = ParseStatus::Ok;
  std::string complaint;  // for Bad: one line naming the option
};

// Parses args (without the program name) into `opts`.
ParseResult parse_command_line(const std::vector<std::string>& args, Options& opts);

}  // namespace pe
