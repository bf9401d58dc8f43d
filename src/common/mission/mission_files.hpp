// SPDX-License-Identifier: GPL-3.0-or-later
// What the XML and JSON mission files share: the save date they carry and the way they
// are written to disk (a temporary file renamed over the old one, so a failed save
// never leaves a truncated mission file behind).
#pragma once

#include <string>
#include <string_view>

namespace mission_files {

// The local date and time now as "%FT%T%z", e.g. 2022-12-14T19:11:12+0100.
std::string save_date();

// Replaces the file at path with text as a whole. On failure the old file is left as it
// was, false is returned and error (when given) holds the reason.
bool write_atomically(const std::string& path, std::string_view text, std::string* error);

}  // namespace mission_files
