// SPDX-License-Identifier: GPL-3.0-or-later
// JsonIO: reader and writer of mission JSON files.
//
// A file holds one segment object {"meta": {...}, "mission": [items]} or a set
// {"missions": [segments]}. The reader checks the type of every node it touches:
// an entry of the wrong kind is skipped and a missing member reads as its default, so a
// malformed entry gives fewer missions, never a library warning. Only text that is no
// JSON object at all is refused, with the reason.
#pragma once

#include "mission/mission.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace json_io {

// Documents nested deeper than this are refused before they reach the parser, whose
// recursion would otherwise exhaust the stack.
inline constexpr size_t MAX_DEPTH = 64;
// True when the text nests arrays or objects deeper than MAX_DEPTH: deeper than any mission
// file, and json-glib recurses once per level.
bool too_deep(std::string_view text);

// The missions of a file, possibly none (a set without missions). std::nullopt, with a
// one-line reason in error (when given), when the file cannot be read (missing, not a
// regular file), is empty, nested too deeply, no JSON, or its root is no object.
std::optional<std::vector<Mission>> read_json_file(const std::string& path,
                                                   std::string* error = nullptr);
// The same from JSON text.
std::optional<std::vector<Mission>> from_json(std::string_view text, std::string* error = nullptr);

// The text for the missions: one mission as a segment object, any other number as a
// "missions" set. Pretty text indents by one blank per level.
std::string to_json(std::span<const Mission> missions, bool pretty);
// Writes the compact text over path as a whole. On failure the reason goes to error
// (when given), false is returned and the old file stays.
bool to_json_file(const std::string& path, std::span<const Mission> missions,
                  std::string* error = nullptr);

}  // namespace json_io
