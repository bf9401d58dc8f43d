// SPDX-License-Identifier: GPL-3.0-or-later
// XmlIO: reader and writer of mission XML files.
//
// One document holds one mission or a multi-mission set: the root "mission", an
// optional "version" element, then per mission its metadata element ("tovo" or "meta")
// and one "missionitem" per item, the last item of each mission flagged 165. Files come
// from users and text from other programs, so documents are parsed without network
// access, DTD loading or entity substitution, and a document that declares entities is
// refused. Elements of other planners are skipped (fixed-wing approaches after the last
// item are neither read nor written); a mission they alone started at the end of a
// document holds nothing and is not added. libxml2 is initialised once for the process
// and never cleaned up here.
#pragma once

#include "mission/mission.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xml_io {

// Text handed over by other programs (read_xml_string) longer than this is refused.
inline constexpr size_t MAX_TEXT_BYTES = 16u << 20;

// How the writer spells a document; each program passes its own.
struct WriteOptions {
  bool uc = false;        // "MISSION", "VERSION" and "MISSIONITEM" in upper case
  bool meta = false;      // metadata element "meta" instead of "tovo"
  bool ugly = false;      // item numbers run on across the missions of a set
  std::string generator;  // program named in "generator"; "tovo" when left empty
};

// The missions of a file, in file order, possibly none (a mission document without
// missions). std::nullopt, with a one-line reason in error (when given), when the file
// cannot be read (missing, not a regular file), is not well-formed XML, declares
// entities or is no mission document.
std::optional<std::vector<Mission>> read_xml_file(const std::string& path,
                                                  std::string* error = nullptr);
// The same from a document's text; text longer than MAX_TEXT_BYTES is refused.
std::optional<std::vector<Mission>> read_xml_string(std::string_view text,
                                                    std::string* error = nullptr);

// The document for the missions (UTF-8), indented when formatted. A mission of more
// than one point whose distance is not yet known is measured for the document; the
// missions themselves are left as they are.
std::string to_xml_string(std::span<const Mission> missions, bool formatted,
                          const WriteOptions& options = {});
// Writes the formatted document over path as a whole; false with the reason in error
// (when given) when it cannot, the old file then being left untouched.
bool to_xml_file(const std::string& path, std::span<const Mission> missions,
                 const WriteOptions& options = {}, std::string* error = nullptr);

}  // namespace xml_io
