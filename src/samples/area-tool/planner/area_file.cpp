// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/area_file.hpp"

#include <glib.h>

#include "base/input_parser.hpp"
#include "mission/mission_files.hpp"

namespace {

// Turns area text into vertices and back. Reading loads the whole file, cuts it at newlines and
// takes at most one vertex from a line; writing formats the full text first and hands it over for
// an atomic replacement. The semicolons that the writer puts after both numbers are among the
// separators accepted here, which is what lets written text be read back.
bool is_field_separator(char c) {
  return c == '\t' || c == '|' || c == ';' || c == ':' || c == ',';
}

bool blank(std::string_view line) {
  for (char c : line) {
    if (!g_ascii_isspace(c)) return false;
  }
  return true;
}

// Reads one line into v; false when it holds no vertex.
bool parse_line(std::string_view line, SPos& v) {
  // A line holding only a carriage return, as in a CRLF file, counts as blank because
  // g_ascii_isspace accepts it.
  if (line.empty() || line.front() == '#' || line.front() == ';' || blank(line)) return false;
  size_t cut = 0;
  while (cut < line.size() && !is_field_separator(line[cut])) ++cut;
  if (cut == line.size()) return false;  // one field only
  const std::string_view first = line.substr(0, cut);
  std::string_view rest = line.substr(cut + 1);
  size_t end = 0;
  while (end < rest.size() && !is_field_separator(rest[end])) ++end;
  v.lat = input_parser::double_parse(first);
  // The longitude ends at a second separator and the rest is dropped: "51.5;-1.2;" leaves "51.5"
  // and "-1.2" to be parsed.
  v.lon = input_parser::double_parse(rest.substr(0, end));
  return true;
}

}  // namespace

std::vector<SPos> AreaFile::parse(std::string_view text) {
  std::vector<SPos> out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    // With no newline left, nl is npos and substr takes the whole remainder, so an unterminated
    // last line still counts.
    const std::string_view line = text.substr(0, nl);
    SPos v;
    if (parse_line(line, v)) out.push_back(v);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

AreaFile::ReadResult AreaFile::read(const std::string& path) {
  ReadResult r;
  gchar* data = nullptr;
  gsize len = 0;
  GError* err = nullptr;
  if (!g_file_get_contents(path.c_str(), &data, &len, &err)) {
    r.error = err && err->message ? err->message : path;
    g_clear_error(&err);
    return r;
  }
  // The vertices hold numbers, not views into data, so the buffer can be freed straight
  // afterwards.
  r.vertices = parse(std::string_view(data, len));
  g_free(data);
  return r;
}

std::string AreaFile::to_text(std::span<const SPos> vertices) {
  std::string text(kHeader);
  char lat[G_ASCII_DTOSTR_BUF_SIZE];
  char lon[G_ASCII_DTOSTR_BUF_SIZE];
  for (const SPos& v : vertices) {
    text += g_ascii_formatd(lat, sizeof lat, "%f", v.lat);
    text += ';';
    text += g_ascii_formatd(lon, sizeof lon, "%f", v.lon);
    text += ";\n";
  }
  return text;
}

bool AreaFile::write(const std::string& path, std::span<const SPos> vertices, std::string* error) {
  return mission_files::write_atomically(path, to_text(vertices), error);
}
