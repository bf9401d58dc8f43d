// SPDX-License-Identifier: GPL-3.0-or-later
// kml_reader: the placemarks of a KML or KMZ file, as the map's overlays draw them.
//
// Each geometry that is a direct child of a placemark (a Polygon, LineString or Point, by
// local name, so any namespace prefix is accepted) becomes one OverlayItem with the
// placemark's name, its style's colours and its coordinates. Style ids are compared with
// the id attributes of the document's Style and StyleMap elements. Files are parsed with
// the mission files' safe options (xml_safe::). A KMZ is unpacked by the outside program
// unzip into a temporary folder of its own, which is removed with everything in it (links
// are removed, never followed) before the reader returns. Any thread; no main loop.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geo.hpp"

namespace kml {

// The map colour of anything without a usable KML colour.
inline constexpr const char* DEFAULT_COLOUR = "#faf976ff";

struct StyleItem {
  bool styled = false;  // at least one colour was found
  // In KML's notation (aabbggrr), as the file gives them.
  std::optional<std::string> line_colour;
  std::optional<std::string> poly_colour;
  std::optional<std::string> point_colour;
};

struct OverlayItem {
  std::string type;  // "Polygon", "LineString" or "Point"
  std::optional<std::string> name;
  StyleItem styleinfo;
  std::vector<geo::Position> pts;  // in file order
};

struct Document {
  std::string file;  // for a KMZ, the KMZ itself
  std::string name;  // the document's first name element, empty without one
  std::vector<OverlayItem> items;
};

// "aabbggrr" becomes "#rrggbbaa"; anything but exactly eight hexadecimal digits (after
// trimming blanks) gives DEFAULT_COLOUR.
std::string map_colour(const std::optional<std::string>& kml_colour);

// The document in `text`, read from `file`. None when the text is not well-formed XML
// (quietly) or has no root element ("malformed kml %s\n"). Logs "Kml loaded %s (%s)\n".
std::optional<Document> parse(std::string_view text, const std::string& file);

// A KML file.
std::optional<Document> read_kml(const std::string& file);

// A KMZ file: unzip (from the PATH) gets the absolute KMZ path, "-d" and a new folder below
// `tmp_parent`, working directory "/"; the first ".kml" at the top of the folder (by name)
// is read. Failures log "KMZ error: %s\n", "unzip failed to decompress %s\n" or
// "Failed to find kml in %s\n".
std::optional<Document> read_kmz(const std::string& file, const std::string& tmp_parent);

// By the name: ".kmz" through read_kmz below the system's temporary folder, else read_kml.
std::optional<Document> read(const std::string& file);

}  // namespace kml
