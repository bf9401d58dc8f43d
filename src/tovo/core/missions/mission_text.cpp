// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/mission_text.hpp"

#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"

#include <climits>

namespace mission_text {

// Refuses empty or oversized text, then hands the rest to the XML or the JSON reader by its first
// character; both fill error themselves.
std::optional<std::vector<Mission>> read(std::string_view text, std::string* error) {
  auto refuse = [error](std::string reason) -> std::optional<std::vector<Mission>> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  if (text.empty()) return refuse("empty mission text");
  // The XML reader's bound for outside text holds for both formats.
  if (text.size() > xml_io::MAX_TEXT_BYTES || text.size() > static_cast<size_t>(INT_MAX))
    return refuse("mission text longer than " + std::to_string(xml_io::MAX_TEXT_BYTES) + " bytes");
  // No leading space is skipped, so XML after a blank or a newline goes to the JSON reader.
  if (text.front() == '<') return xml_io::read_xml_string(text, error);
  return json_io::from_json(text, error);
}

}  // namespace mission_text
