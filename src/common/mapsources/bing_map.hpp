// SPDX-License-Identifier: GPL-3.0-or-later
// bing_map: the built-in aerial source and its tile URL template ("#Q#" marks the quadkey).
//
// The template comes from the imagery-metadata service, else from the last one stored
// in "<user config dir>/tovo/.blast", else from the built-in template on the aerial tile
// host. Hosts, key and licence link are installation settings read from the environment:
// TOVO_IMAGERY_METADATA_HOST (a host name, or a base URL with its scheme),
// TOVO_IMAGERY_KEY (the access key as Base64 text), TOVO_AERIAL_TILE_HOST and
// TOVO_AERIAL_LICENSE_URI. None has a built-in value.
#pragma once

#include <optional>
#include <string>

#include "mapsources/map_source.hpp"

namespace bing_map {

struct Result {
  MapSource source;
  std::optional<std::string> tmpl;
  bool parsed = false;  // a metadata reply was parsed
};

// The metadata request with its fallbacks; a reply that does not parse is logged.
Result get_source();
// Applies a metadata reply to `ms`; the image URL, empty when none. False on a JSON
// error, with the parser's reason in error (when given).
bool parse_json(const std::string& text, MapSource& ms, std::string& image_url,
                std::string* error = nullptr);
// The template derived from an image URL ("" when it has too few pieces).
std::string template_from_image_url(const std::string& url);

MapSource builtin_source();
std::string blast_path();
// The first line of ".blast", nullopt when the file does not exist.
std::optional<std::string> read_blast();
// Stores the template in ".blast"; false, with the reason in error (when given), when
// the file cannot be written.
bool write_blast(const std::string& tmpl, std::string* error = nullptr);
// The template on the aerial tile host; nullopt when no host is set.
std::optional<std::string> builtin_template();

}  // namespace bing_map
