// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/places/places.hpp"

#include "base/input_parser.hpp"
#include "base/text.hpp"
#include "base/text_file.hpp"
#include "base/tovo_log.hpp"
#include "mission/mission_files.hpp"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view kFirstSeparators = "\t|;:";
constexpr std::string_view kHeader = "# name\tlat\tlon\tzoom\n";

std::string config_folder() {
  gchar* dir = g_build_filename(g_get_user_config_dir(), "tovo", nullptr);
  std::string s(dir);
  g_free(dir);
  return s;
}

}  // namespace

std::string Places::file_path() { return config_folder() + "/places"; }

std::optional<std::string> Places::find_conf_file(std::string_view name) {
  std::string path = config_folder() + "/" + std::string(name);
  if (::access(path.c_str(), R_OK) == 0) return path;
  return std::nullopt;
}

Places::Parsed Places::parse_text(std::string_view text) {
  Parsed out;
  for (const std::string_view line : text::lines(text)) {
    if (text::strip(line).empty() || line.front() == '#' || line.front() == ';') continue;
    auto fields = text::split_any(line, kFirstSeparators);
    if (fields.size() <= 2) {
      out.rewrite = true;
      fields = text::split(line, ',');
      if (fields.size() <= 2) continue;
    }
    PosItem p;
    p.name = std::string(fields[0]);
    p.lat = input_parser::locale_parse(fields[1]);
    p.lon = input_parser::locale_parse(fields[2]);
    if (fields.size() > 3) p.zoom = text::leading_int<int>(fields[3]);
    out.places.push_back(std::move(p));
  }
  return out;
}

std::string Places::clean_name(std::string_view name) {
  std::string s;
  s.reserve(name.size() + 1);
  if (name.starts_with('#')) s.push_back(' ');
  for (char c : name) {
    if (kFirstSeparators.find(c) != std::string_view::npos)
      s.push_back(',');
    else if (c == '\n' || c == '\r')
      s.push_back(' ');
    else
      s.push_back(c);
  }
  return s;
}

std::string Places::format_text(const std::vector<PosItem>& list) {
  std::string text(kHeader);
  for (const auto& p : list) {
    text += clean_name(p.name);
    text += '\t';
    text += text::format_fixed(p.lat, 6);
    text += '\t';
    text += text::format_fixed(p.lon, 6);
    text += '\t';
    text += std::to_string(p.zoom);
    text += '\n';
  }
  return text;
}

bool Places::save_file(std::string* error) const {
  const std::string folder = config_folder();
  const std::string path = file_path();
  std::string reason;
  bool ok = false;
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0)
    reason = "cannot make " + folder + ": " + std::strerror(errno);
  else
    ok = mission_files::write_atomically(path, format_text(places_), &reason);
  if (!ok) {
    TovoLog::message("Places: not saved to %s: %s\n", path.c_str(), reason.c_str());
    if (error) *error = reason;
  }
  return ok;
}

bool Places::parse_delim(const std::string& path, std::string* error) {
  std::string text, reason;
  const bool complete = text_file::read_regular(path, text, &reason);
  if (!complete) {
    TovoLog::message("Places: cannot read %s: %s\n", path.c_str(), reason.c_str());
    if (error) *error = reason;
    // Keep only whole lines: the last one may have been cut by the failure.
    const size_t nl = text.rfind('\n');
    text.resize(nl == std::string::npos ? 0 : nl + 1);
  }
  Parsed parsed = parse_text(text);
  const bool any = !parsed.places.empty();
  for (auto& p : parsed.places) places_.push_back(std::move(p));
  // Rewriting after a partial read would drop the unread rest of the file.
  if (complete && parsed.rewrite && any) save_file();
  return complete;
}

std::vector<Places::PosItem> Places::get_places() {
  places_.clear();
  if (auto path = find_conf_file("places")) {
    cfile_ = *path;
    parse_delim(*path);
  }
  return places_;
}

bool Places::replace(const std::vector<PosItem>& list, std::string* error) {
  places_.clear();
  places_.reserve(list.size());
  for (const auto& p : list) {
    PosItem q = p;
    q.name = clean_name(p.name);
    places_.push_back(std::move(q));
  }
  return save_file(error);
}

std::vector<Places::PosItem> Places::from_editor_rows(const std::vector<PosItem>& rows) {
  std::vector<PosItem> list;
  for (const auto& r : rows) {
    const std::string_view name = text::strip(r.name);
    if (name.empty()) continue;
    list.push_back(PosItem{std::string(name), r.lat, r.lon, r.zoom});
  }
  return list;
}
