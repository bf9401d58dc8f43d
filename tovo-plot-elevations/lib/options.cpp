// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "safe_file.hpp"

namespace pe {

namespace {

// Fills Options from a defaults file and then from the command line, and prints the usage text.
// One table describes the command-line options, and both usage_text and parse_command_line work
// from it, so an entry added there is parsed and listed alike. The defaults file goes through
// DefaultsLines, which has its own short list of keys and is fed in chunks of any size. Since both
// sources write to the same Options, whichever is applied later wins.
enum class Kind { Flag, Int, Text };

// One row of the table. The member pointer that matches `kind` must be set, because the parser and
// the usage text follow it without a null test; the other two stay null.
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

// The whole string must be a number within int's range. On failure `out` may already have changed:
// "12m" returns false but leaves 12 behind.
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

// Splits the file into lines as its bytes come, without holding more than one line: a line of
// 64 KiB or more ends the reading.
class DefaultsLines {
 public:
  explicit DefaultsLines(Options& opts) : opts_(opts) {}

  // False once the reading has ended.
  bool add(const char* data, size_t n) {
    while (n > 0) {
      const char* nl = static_cast<const char*>(std::memchr(data, '\n', n));
      size_t take = nl ? static_cast<size_t>(nl - data) : n;
      // Tested before appending, so pending_ stays below the limit. Lines applied earlier keep
      // their effect, and the overlong one is never applied.
      if (pending_.size() + take >= kMaxLine) return false;
      pending_.append(data, take);
      // Without a newline the piece waits in pending_ for the next call: "mar" followed by
      // "gin=20\n" is applied as one line.
      if (!nl) break;
      apply(pending_);
      pending_.clear();
      data += take + 1;
      n -= take + 1;
    }
    return true;
  }

  // The last line may lack its newline.
  void finish() {
    if (!pending_.empty()) apply(pending_);
    pending_.clear();
  }

 private:
  static constexpr size_t kMaxLine = 64 * 1024;

  void apply(const std::string& line) {
    // A line needs at least eight characters, which "margin=5" just reaches.
    if (line.size() <= 7 || line[0] == '#') return;
    auto eq = line.find('=');
    // Exactly one '=' is required, so a value cannot contain another.
    if (eq == std::string::npos || line.find('=', eq + 1) != std::string::npos) return;
    std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    int n = 0;
    // Needed because parse_int can leave a partial number behind. Text that is not an integer
    // therefore sets a numeric key to 0; for "home" the number goes unused.
    if (!parse_int(value, n)) n = 0;
    if (key == "home")
      opts_.home = value;
    else if (key == "margin")
      opts_.margin = n;
    else if (key == "sanity")
      opts_.sanity = n;
    else if (key == "rth-alt")
      opts_.rth_alt = n;
  }

  Options& opts_;
  std::string pending_;
};

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string find_defaults_file(const std::string& cwd, const std::string& home) {
  if (home.empty()) return {};
  // The order is the precedence: the first file found is used alone, and the files are not merged.
  for (const std::string& p :
       {cwd + "/.elev-plot.rc", home + "/.config/tovo/elev-plot", home + "/.elev-plot.rc"}) {
    if (exists(p)) return p;
  }
  return {};
}

void read_defaults_file(const std::string& path, Options& opts) {
  if (path.empty()) return;
  std::string ignored;
  int fd = open_regular_file(path, ignored);
  if (fd < 0) return;
  DefaultsLines lines(opts);
  char buf[16384];
  bool going = true;
  while (going) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal is repeated, not taken as the end of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Only a true end of file applies an unfinished last line; after a read error it may be cut
      // short, so it is dropped.
      if (n == 0) lines.finish();
      break;
    }
    going = lines.add(buf, static_cast<size_t>(n));
  }
  ::close(fd);
}

void read_defaults_text(const std::string& text, Options& opts) {
  DefaultsLines lines(opts);
  if (lines.add(text.data(), text.size())) lines.finish();
}

// A default is shown only when it differs from false, 0 or empty. With a margin of 20 the entry is
// "  -margin int", then a line with four blanks, a tab and "Clearance margin (m) (default 20)".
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
    // Must come before the syntax test, which would refuse the empty body. Skipping past "--" lets
    // a mission name begin with a dash.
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
    // The split is at the first '=', so a text value may contain more of them.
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
    // A flag takes a value only after '='. In "-keep false" the flag is set and "false" becomes
    // the mission name.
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
      // The next argument is taken whatever it looks like, so "-force-alt -1" works.
      value = args[++i];
    }
    if (def->kind == Kind::Int) {
      // Parsed into a local first, so a refused value does not touch the option.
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
  // Arguments after the mission name are ignored.
  if (i < args.size()) opts.mission = args[i];
  return res;
}

}  // namespace pe
