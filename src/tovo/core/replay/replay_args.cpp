// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/replay_args.hpp"

#include <glib.h>

#include "base/gobj.hpp"

namespace replay_args {

// Builds argument vectors, program name first and absolute log path last, from plain structs. Each
// word is its own element, so paths with blanks need no quoting. Nothing is started here; the
// caller spawns the vector and logs the text from joined.
std::vector<std::string> logcaster(const Logcaster& a) {
  std::vector<std::string> v{"logcaster.rb",
                             "--fd",
                             std::to_string(a.fd),
                             "-i",
                             std::to_string(a.index),
                             "-t",
                             std::to_string(a.type),
                             "--decoder",
                             a.decoder};
  if (!a.delay) v.emplace_back("-f");
  if (a.options & 1) v.emplace_back("-g");
  if (a.options & 2) v.emplace_back("-G");
  if (a.duration > 600) {
    v.emplace_back("-I");
    // The division drops the remainder: 1200 s gives 200000. A log of exactly 600 s adds no "-I".
    v.push_back(std::to_string(static_cast<unsigned>(a.duration) * 100000u / 600u));
  }
  v.push_back(absolute(a.file));
  return v;
}

std::vector<std::string> otx(const Otx& a) {
  const std::string uri = "udp://localhost:" + std::to_string(a.port);
  std::vector<std::string> v;
  if (a.trailcast) {
    v.emplace_back("trailcast");
    // An unset or empty mission adds neither word, so "-mission" never swallows the next option as
    // its value.
    if (a.mission && !a.mission->empty()) {
      v.emplace_back("-mission");
      v.push_back(*a.mission);
    }
    v.emplace_back("-device");
  } else {
    v.emplace_back("helmscan");
    v.emplace_back("-d");
  }
  v.push_back(uri);
  v.emplace_back("--index");
  v.push_back(std::to_string(a.index));
  if (!a.delay) v.emplace_back("--fast");
  v.emplace_back("--type");
  v.push_back(std::to_string(a.type));
  if (a.duration > 600) {
    v.emplace_back("-interval");
    // 1200 s gives 200. Up to 600 s trailcast still gets a fixed 100, while helmscan gets no
    // interval at all.
    v.push_back(std::to_string(static_cast<unsigned>(a.duration) * 100u / 600u));
  } else if (a.trailcast) {
    v.emplace_back("-interval");
    v.emplace_back("100");
  }
  v.push_back(absolute(a.file));
  return v;
}

// Words are not quoted, so the text cannot be split back reliably; start processes from the
// vector.
std::string joined(const std::vector<std::string>& argv) {
  std::string out;
  for (const auto& w : argv) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

std::string absolute(const std::string& path) {
  // An empty path stays empty instead of becoming the working directory. Absolute paths are
  // returned as they are, with any ".." left in.
  if (path.empty() || g_path_is_absolute(path.c_str())) return path;
  gobj::Str abs(g_canonicalize_filename(path.c_str(), nullptr));
  return abs.get();
}

}  // namespace replay_args
