// SPDX-License-Identifier: GPL-3.0-or-later
#include "home_position.hpp"

#include <charconv>
#include <vector>

namespace pe {

namespace {

// Turns a home position given as text into a latitude and a longitude. parse_home tries blanks,
// then semicolons, then commas as the separator and stops at the first that gives two parts; four
// parts are joined in pairs as numbers with decimal commas. Any other count leaves `set` false,
// which callers read as no home.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    auto p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return parts;
}

// Runs of blanks and tabs separate words.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

double to_double(const std::string& s) {
  const char* b = s.data();
  const char* e = b + s.size();
  // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
  if (b != e && *b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, e, v);
  return (r.ec == std::errc() && r.ptr == e) ? v : 0.0;
}

}  // namespace

HomePosition parse_home(const std::string& text) {
  HomePosition h;
  auto parts = words(text);
  if (parts.size() != 2) parts = split(text, ';');
  if (parts.size() != 2) parts = split(text, ',');
  std::string lat, lon;
  if (parts.size() == 2) {
    for (auto& p : parts)
      for (auto& c : p)
        if (c == ',') c = '.';
    lat = parts[0];
    lon = parts[1];
  } else if (parts.size() == 4) {
    // "51,5,-1,2" splits into 51, 5, -1 and 2, which gives "51.5" and "-1.2".
    lat = parts[0] + "." + parts[1];
    lon = parts[2] + "." + parts[3];
  }
  if (lat.empty() || lon.empty()) return h;
  h.lat = to_double(lat);
  h.lon = to_double(lon);
  h.set = true;
  return h;
}

}  // namespace pe
