// SPDX-License-Identifier: GPL-3.0-or-later
// safe_home_file: the safe-home file, a text file in which lines
// "safehome <index> <enabled 0|1> <lat x 10^7> <lon x 10^7>" describe the table among any
// other lines.
//
// Reading takes only lines starting with "safehome " that split at single blanks into
// exactly five fields, with an index 0 to 7 and positions within range; everything else
// is ignored. Saving keeps every other line of an existing file in place, puts the eight
// lines where the first "safehome " line stood (appending them when there was none) and
// drops further such lines; a new file starts with the line "# safehome". The file is
// replaced as a whole, so a failed save leaves the old one as it was.
#pragma once

#include "core/places/safe_home.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace safe_home_file {

using Homes = std::array<SafeHome, kSafeHomesMax>;
using Entry = std::pair<size_t, SafeHome>;  // index, entry

// The valid entries of a file's text, in file order (an index may come twice).
std::vector<Entry> parse(std::string_view text);
// The entries of the file at `path`; nothing, with the reason, when it cannot be read.
std::optional<std::vector<Entry>> read(const std::string& path, std::string* error = nullptr);

// The eight lines "safehome %d %d %d %d\n".
std::string format_lines(const Homes& homes);
// The text to save: into `existing` (the old file's text) or, without one, a new file.
std::string merge(const std::optional<std::string>& existing, const Homes& homes);
// Saves into the file at `path` (new or existing). False, with the reason, when it
// exists but cannot be read, or cannot be written.
bool save(const std::string& path, const Homes& homes, std::string* error = nullptr);

}  // namespace safe_home_file
