// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.hpp"

#include <cctype>
#include <vector>

namespace logpull {

namespace {

// Turns the argument vector into a Result. parse looks each option name up in kEntries and stores
// its value through set_text or set_flag, while usage prints the same table. Options end at the
// first plain argument or after "--", and at most one argument may remain as the device. The read
// size is worked out last, from the text kept in Options. Help and errors return early with an
// exit status and a message; a successful parse leaves the status at -1.
struct Entry {
  const char* name;
  // True when the option takes a value. A new entry also needs a branch in the matching setter, as
  // parse does not check that the name was stored.
  bool text;
  const char* help;
  const char* defval;
};

// In alphabetical order, as the usage text lists them.
const Entry kEntries[] = {
    {"dir", true, "output directory ($(cwd) if not specified)", ""},
    {"erase", false, "erase after download", ""},
    {"file", true, "output file, auto-generated (bbl_YYYY-MM-DD_hhmmss.TXT) if not specified", ""},
    {"info", false, "show flash info and exit", ""},
    {"only-erase", false, "erase only and exit", ""},
    {"readsize", true, "default read size (bytes, K,M may use used as modifier, e.g. 8192, 8K)",
     "4096"},
    {"test", false, "download whole flash regardess of used state", ""},
};

bool set_flag(Options& o, const std::string& name, bool v) {
  if (name == "erase")
    o.erase = v;
  else if (name == "info")
    o.info = v;
  else if (name == "only-erase")
    o.only_erase = v;
  else if (name == "test")
    o.test = v;
  else
    return false;
  return true;
}

void set_text(Options& o, const std::string& name, const std::string& v) {
  if (name == "dir")
    o.dir = v;
  else if (name == "file")
    o.file = v;
  else if (name == "readsize")
    o.readsize = v;
}

std::optional<bool> flag_value(const std::string& v) {
  if (v == "1" || v == "t" || v == "T" || v == "true" || v == "TRUE" || v == "True") return true;
  if (v == "0" || v == "f" || v == "F" || v == "false" || v == "FALSE" || v == "False")
    return false;
  return std::nullopt;
}

}  // namespace

std::string CommandLine::usage(const std::string& program) {
  std::string u = "Usage of " + program + " [options] [device]\n";
  for (const auto& e : kEntries) {
    u += std::string("  -") + e.name + (e.text ? " string" : "") + "\n    \t" + e.help;
    if (*e.defval) u += std::string(" (default \"") + e.defval + "\")";
    u += "\n";
  }
  u += "\n  device is the FC serial device, which may be auto-dectected\n";
  return u;
}

std::optional<uint32_t> CommandLine::read_size(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  size_t start = i;
  uint64_t v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    // Capping at each digit keeps the arithmetic within 64 bits, even after the M factor: 2^40 *
    // 2^20 = 2^60.
    if (v > (uint64_t{1} << 40)) v = uint64_t{1} << 40;  // far beyond any read size
  }
  if (i == start) return kDefaultReadSize;  // no leading number: 0
  if (i < text.size()) {
    // Only this one character counts: "8KB" reads as 8K, while "8k" stays 8 and ends up as the
    // default.
    if (text[i] == 'K')
      v *= 1024;
    else if (text[i] == 'M')
      v *= 1048576;
  }
  // Tested before rounding, so "-100" is refused although it would round to 0; "-0" gives the
  // default.
  if (neg && v != 0) return std::nullopt;
  // "10000" becomes 9216 and "1000" becomes 0, hence the default; "64K" is 65536 and is refused.
  v -= v % 1024;
  if (v >= 65536) return std::nullopt;
  if (v == 0) return kDefaultReadSize;
  return static_cast<uint32_t>(v);
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
  Result r;
  std::string prog = argc > 0 ? argv[0] : "logpull";
  auto bad = [&](const std::string& why) {
    r.exit_status = 2;
    r.message = why + "\n" + usage(prog);
    return r;
  };
  std::vector<std::string> rest;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    // A lone "-" ends the options too and is taken as the device.
    if (a.size() < 2 || a[0] != '-') break;
    std::string name = a.substr(a[1] == '-' ? 2 : 1);
    if (name.empty() || name[0] == '-' || name[0] == '=') return bad("bad option syntax: " + a);
    std::optional<std::string> value;
    // Split at the first "=", so the value may itself contain "=" or be empty.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    if (name == "h" || name == "help") {
      r.exit_status = 0;
      r.message = usage(prog);
      return r;
    }
    const Entry* e = nullptr;
    for (const auto& k : kEntries)
      if (name == k.name) e = &k;
    if (!e) return bad("unknown option: -" + name);
    if (e->text) {
      if (!value) {
        if (i + 1 >= argc) return bad("option needs a value: -" + name);
        // Taken as it stands, even with a leading dash: "-file -info" names the file "-info".
        value = argv[++i];
      }
      set_text(r.options, name, *value);
    } else {
      bool v = true;
      if (value) {
        auto fv = flag_value(*value);
        if (!fv) return bad("invalid value \"" + *value + "\" for flag -" + name);
        v = *fv;
      }
      set_flag(r.options, name, v);
    }
  }
  // Options are no longer recognised here, so one placed after the device is refused as an
  // unexpected argument.
  for (; i < argc; ++i) rest.emplace_back(argv[i]);
  if (rest.size() > 1) return bad("unexpected argument: " + rest[1]);
  if (!rest.empty()) r.device = rest[0];

  auto rs = read_size(r.options.readsize);
  if (!rs) {
    r.exit_status = 2;
    r.message = "Invalid readsize \"" + r.options.readsize +
                "\": a read must be smaller than 64K (at most 63K)\n";
    return r;
  }
  r.read_size = *rs;
  return r;
}

}  // namespace logpull
