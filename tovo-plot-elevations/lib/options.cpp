// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.hpp"

#include <sys/stat.h>

#include <charconv>
#include <fstream>

namespace pe {

namespace {

enum class Kind { Flag, Int, Text };

struct OptionDef {
  const char* name;
  Kind kind;
  const char* help;
  bool Options::*flag = nullptr;
  int Options::*integer = nullptr;
  std::string Options::*text = nullptr;
};

// Alphabetical, as the usage text lists them.
const std::vector<OptionDef>& option_table() {
  static const std::vector<OptionDef> table = {
      {"dump", Kind::Flag, "Dump  internal data, exit", &Options::dump},
      {"force-alt", Kind::Int, "Force Altitude Mode (-1=from mission, 0=Relative, 1=Absolute",
       nullptr, &Options::force_alt},
      {"home", Kind::Text, "home as DD.dddd,DDD.dddd", nullptr, nullptr, &Options::home},
      {"keep", Kind::Flag, "Keep intermediate plt files", &Options::keep},
      {"margin", Kind::Int, "Clearance margin (m)", nullptr, &Options::margin},
      {"no-graph", Kind::Flag, "No interactive plot", &Options::no_graph},
      {"no-mission-alts", Kind::Flag, "Ignore extant mission altitudes", &Options::no_mission_alts},
      {"output", Kind::Text, "Revised mission file", nullptr, nullptr, &Options::output},
      {"rth-alt", Kind::Int, "RTH altitude (m)", nullptr, &Options::rth_alt},
      {"svg", Kind::Text, "SVG graph file", nullptr, nullptr, &Options::svg},
      {"upland", Kind::Flag, "Update landing elevation offset", &Options::upland},
  };
  return table;
}

bool parse_int(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return b != e && r.ec == std::errc() && r.ptr == e;
}

std::string trim(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string find_defaults_file(const std::string& cwd, const std::string& home) {
  if (home.empty()) return {};
  for (const std::string& p :
       {cwd + "/.elev-plot.rc", home + "/.config/tovo/elev-plot", home + "/.elev-plot.rc"}) {
    if (exists(p)) return p;
  }
  return {};
}

void read_defaults_file(const std::string& path, Options& opts) {
  if (path.empty()) return;
  std::ifstream in(path);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() >= 64 * 1024) break;  // an overlong line ends the reading
    if (line.size() <= 7 || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos || line.find('=', eq + 1) != std::string::npos) continue;
    std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    int n = 0;
    if (!parse_int(value, n)) n = 0;
    if (key == "home")
      opts.home = value;
    else if (key == "margin")
      opts.margin = n;
    else if (key == "sanity")
      opts.sanity = n;
    else if (key == "rth-alt")
      opts.rth_alt = n;
  }
}

std::string usage_text(const std::string& program, const Options& opts) {
  std::string out = "Usage of " + program + " [options] missionfile\n";
  for (const auto& d : option_table()) {
    out += "  -";
    out += d.name;
    std::string def;
    switch (d.kind) {
      case Kind::Flag:
        if (opts.*(d.flag)) def = "true";
        break;
      case Kind::Int:
        out += " int";
        if (opts.*(d.integer) != 0) def = std::to_string(opts.*(d.integer));
        break;
      case Kind::Text:
        out += " string";
        if (!(opts.*(d.text)).empty()) def = "\"" + opts.*(d.text) + "\"";
        break;
    }
    out += "\n    \t";
    out += d.help;
    if (!def.empty()) out += " (default " + def + ")";
    out += "\n";
  }
  out += "\n";
  return out;
}

ParseResult parse_command_line(const std::vector<std::string>& args, Options& opts) {
  ParseResult res;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 2 || a[0] != '-') break;  // first non-option (a lone "-" is one too)
    std::string body = a.substr(a[1] == '-' ? 2 : 1);
    if (a == "--") {
      ++i;
      break;
    }
    if (body.empty() || body[0] == '-' || body[0] == '=') {
      res = {ParseStatus::Bad, "bad option syntax: " + a};
      return res;
    }
    std::string name = body, value;
    bool has_value = false;
    if (auto eq = body.find('='); eq != std::string::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
      has_value = true;
    }
    if (name == "help" || name == "h") {
      res.status = ParseStatus::Help;
      return res;
    }
    const OptionDef* def = nullptr;
    for (const auto& d : option_table())
      if (name == d.name) def = &d;
    if (!def) {
      res = {ParseStatus::Bad, "unknown option: -" + name};
      return res;
    }
    if (def->kind == Kind::Flag) {
      if (!has_value || value == "true") {
        opts.*(def->flag) = true;
      } else if (value == "false") {
        opts.*(def->flag) = false;
      } else {
        res = {ParseStatus::Bad,
               "invalid value \"" + value + "\" for option -" + name + ": not true or false"};
        return res;
      }
      continue;
    }
    if (!has_value) {
      if (i + 1 >= args.size()) {
        res = {ParseStatus::Bad, "option needs a value: -" + name};
        return res;
      }
      value = args[++i];
    }
    if (def->kind == Kind::Int) {
      int n = 0;
      if (!parse_int(value, n)) {
        res = {ParseStatus::Bad,
               "invalid value \"" + value + "\" for option -" + name + ": not an integer"};
        return res;
      }
      opts.*(def->integer) = n;
    } else {
      opts.*(def->text) = value;
    }
  }
  if (i < args.size()) opts.mission = args[i];
  return res;
}

}  // namespace pe
