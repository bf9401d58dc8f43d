// SPDX-License-Identifier: GPL-3.0-or-later
// AreaFile: the planner's area as a plain text list of vertices, one per line in polygon
// order.
//
// Written with three comment lines and "lat;lon;" lines of six decimals, always with a
// point as decimal mark, so a file written under one locale reads back under any other.
// Read tolerantly: blank lines and lines starting with "#" or ";" (as read, before any
// trimming) are skipped, the rest split at tab, "|", ";", ":" and ",", and a line with
// fewer than two fields is skipped silently; text that is no number reads as 0.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "planner/s_pos.hpp"

class AreaFile {
 public:
  AreaFile() = delete;

  // The comment lines that open every written file.
  static constexpr std::string_view kHeader =
      "# tovo area file\n"
      "# Valid delimiters are |;:, and <TAB>. Note \",\" is not recommended\n"
      "# for reasons of localisation.\n"
      "#\n";

  struct ReadResult {
    std::vector<SPos> vertices;        // what could be read, possibly none
    std::optional<std::string> error;  // why the file could not be (wholly) read
  };

  // The vertices of an area file's text.
  static std::vector<SPos> parse(std::string_view text);
  // The vertices of the file at path; a file that cannot be opened gives none and the
  // reason.
  static ReadResult read(const std::string& path);

  // The file's text for the vertices.
  static std::string to_text(std::span<const SPos> vertices);
  // Replaces the file at path as a whole; false with the reason in error (when given),
  // the old file then being left as it was.
  static bool write(const std::string& path, std::span<const SPos> vertices,
                    std::string* error = nullptr);
};
