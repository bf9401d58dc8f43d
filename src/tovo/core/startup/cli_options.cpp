// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/cli_options.hpp"

#include "base/build_info.hpp"
#include "base/gobj.hpp"
#include "base/text.hpp"
#include "base/text_file.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"
#include "link/transport/uri_parser.hpp"

#include <glib.h>
#include <sys/utsname.h>

#include <utility>

namespace cli {

using A = OptArg;

// Collects option text from a file and the environment, splits it into words, and turns the words
// that match this table into a dictionary keyed by long name. read_extra_options runs first, its
// result goes to parse_extra_options, and apply_options then copies the dictionary into Options
// and PendingFiles. The table is shared: the dictionary walk and the argv scan of
// wants_local_answer both look words up in it, and an entry's arg kind tells them whether the next
// word is a value. The type stored under a key must match the field it is meant for, because take
// drops a mismatch silently.
const std::array<OptionEntry, 38> option_table = {{
    {"mission", 'm', A::String, "Mission file", "file-name"},
    {"serial-device", 's', A::String, "Serial device", "device_name"},
    {"device", 'd', A::String, "Serial device", "device-name"},
    {"flight-controller", 'f', A::String, "mw|mwnav|bf|cf", "fc-name"},
    {"connect", 'c', A::None, "connect to first device (does not set auto flag)", ""},
    {"auto-connect", 'a', A::None, "auto-connect to first device (sets auto flag)", ""},
    {"no-poll", 'N', A::None, "don't poll for nav info", ""},
    {"no-trail", 'T', A::None, "don't display GPS trail", ""},
    {"raw-log", 'r', A::None, "log raw serial data to file", ""},
    {"ignore-sizing", 0, A::None, "ignore minimum size constraint", ""},
    {"full-screen", 0, A::None, "open full screen", ""},
    {"ignore-rotation", 0, A::None, "legacy unused", ""},
    {"dont-maximise", 0, A::None, "don't maximise the window", ""},
    {"force-mag", 0, A::None, "force mag for vehicle direction", ""},
    {"force-nav", 0, A::None, "force nav capaable", ""},
    {"layout", 'l', A::String, "Layout name", ""},
    {"force-type", 't', A::Int, "Model type", "type-code_no"},
    {"force4", '4', A::None, "Force ipv4", ""},
    {"ignore-3dr", '3', A::None, "Ignore 3DR RSSI info", ""},
    {"centre-on-home", 'H', A::None, "Centre on home", ""},
    {"debug-flags", 0, A::Int, "Debug flags (mask)", ""},
    {"replay-tovo", 'p', A::String, "replay tovo log file", "file-name"},
    {"replay-bbox", 'b', A::String, "replay bbox log file", "file-name"},
    {"centre", 0, A::String, "Centre position", "position"},
    {"offline", 0, A::None, "force offline proxy mode", ""},
    {"n-points", 'S', A::Int, "Number of points shown in GPS trail", "N"},
    {"mod-points", 'M', A::Int, "Modulo points to show in GPS trail", "N"},
    {"rings", 0, A::String, "Range rings (number, interval(m)), e.g. --rings 10,20",
     "number,interval"},
    {"voice-command", 0, A::String, "External speech command", "command string"},
    {"version", 'v', A::None, "show version", ""},
    {"build-id", 0, A::None, "show build id", ""},
    {"really-really-run-as-root", 0, A::None, "no reason to ever use this", ""},
    {"forward-to", 0, A::String, "forward telemetry to", "device-name"},
    {"radar-device", 0, A::StringList, "dedicated inav radar device", "device-name"},
    {"perma-warn", 0, A::None, "info dialogues never time out", ""},
    {"fsmenu", 0, A::None, "use a menu bar in full screen (vice a menu button)", ""},
    {"kmlfile", 'k', A::String, "KML file", "file-name"},
    {"relaxed-msp", 0, A::None, "don't check MSP direction flag", ""},
}};

// The name comes without its dashes. The pointer leads into the constant table, so callers may
// keep it and must not free it; null means no such option.
const OptionEntry* find_long(std::string_view name) {
  for (const auto& e : option_table)
    if (e.long_name == name) return &e;
  return nullptr;
}

const OptionEntry* find_short(char c) {
  // Entries without a short name store 0, so a zero character would otherwise match the first of
  // them, "ignore-sizing".
  if (c == 0) return nullptr;
  for (const auto& e : option_table)
    if (e.short_name == c) return &e;
  return nullptr;
}

// Gives an empty string when uname fails, which read_extra_options then treats as a kernel that is
// not WSL.
std::string kernel_release() {
  struct utsname u {};
  if (uname(&u) != 0) return {};
  return u.release;
}

namespace {

// Option lines are collected in `extra` for later splitting, while NAME=value lines act on the
// process environment at once. The caller therefore has to read TOVO_ARGS after this returns if a
// line of the file is to set it.
void read_cmdopts(const TovoUtils::ConfFile& file, ExtraOptions& extra) {
  std::string contents, why;
  if (!text_file::read_regular(file.path, contents, &why)) {
    // An unreadable options file must not stop the program.
    TovoLog::message("cmdopts %s: %s (ignored)\n", file.path.c_str(), why.c_str());
    return;
  }
  // Set once the file has been read, even if it holds no option line, so that a later log line can
  // name it.
  extra.cmdopts_path = file.path;
  std::string refused;  // names of the variables a file in the current folder tried to set
  // The text ends at its first NUL, as a C string does.
  const std::string all(contents.c_str());
  for (std::string_view line : text::lines(all)) {
    // In a file with CR LF line ends the carriage return would otherwise stay on the last word,
    // and "--fsmenu" would match no table entry.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The prefix tests look at the line as read: leading blanks make it no option line.
    if (text::strip(line).empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '-') {
      extra.from_cmdopts.append(line);
      // The blank keeps the last word of this line apart from the first word of the next line, or
      // of TOVO_ARGS, which is appended directly.
      extra.from_cmdopts.push_back(' ');
    } else if (const auto parts = text::split(line, '='); parts.size() == 2) {
      // A line that does not split into exactly two parts at "=" sets nothing and is passed over
      // without a log line.
      const std::string name(text::strip(parts[0]));
      const std::string value(text::strip(parts[1]));
      // Variables such as GTK_MODULES or GST_PLUGIN_PATH make the toolkit load code of the
      // file's choosing: a folder that was merely downloaded must not get to set them.
      if (file.in_working_folder) {
        // Keeps the name and leaves the value out, so the value does not reach the log.
        refused += (refused.empty() ? "" : ", ") + name;
      } else {
        // TRUE replaces a value already in the environment, so the file wins over what the process
        // inherited.
        g_setenv(name.c_str(), value.c_str(), TRUE);
      }
    }
  }
  if (!refused.empty()) {
    // Makes a relative path absolute, so the log shows which folder the file was found in.
    gobj::Str where{g_canonicalize_filename(file.path.c_str(), nullptr)};
    TovoLog::message(
        "cmdopts %s: environment lines ignored (%s): only a cmdopts in the "
        "configuration folders may set the environment\n",
        where.get(), refused.c_str());
  }
}

}  // namespace

// Changes the process environment, so it belongs early in start-up: g_setenv is not thread-safe,
// and GDK reads GDK_BACKEND when it opens the display.
std::optional<ExtraOptions> read_extra_options(std::string_view release) {
  if (release.find("microsoft-standard-WSL") == std::string_view::npos &&
      g_getenv("GDK_BACKEND") == nullptr) {
    // Done before the file is read, so a GDK_BACKEND line in an accepted cmdopts still replaces
    // x11. A value the user has already exported is left alone by the test above.
    g_setenv("GDK_BACKEND", "x11", TRUE);
  }
  ExtraOptions extra;
  if (auto file = TovoUtils::locate_conf_file("cmdopts")) read_cmdopts(*file, extra);
  if (const char* args = g_getenv("TOVO_ARGS")) extra.from_env = args;
  // Giving nothing here does not undo the environment settings made above; a cmdopts with only
  // NAME=value lines ends this way.
  if (extra.text().empty()) return std::nullopt;
  return extra;
}

namespace {

// GLib's reason for refusing the text, without the copy of the text it quotes at the end.
std::string split_error(const GError* error, std::string_view text) {
  std::string why = error->message;
  if (!text.empty()) {
    // Searches from the back because the quoted copy stands at the end of the message. The cut
    // starts at the bracket that opens the quotation, or at the text itself when there is no
    // bracket, and the blanks left before it are then trimmed.
    if (auto at = why.rfind(text); at != std::string::npos) {
      auto open = why.rfind('(', at);
      why.erase(open == std::string::npos ? at : open);
      while (!why.empty() && g_ascii_isspace(why.back())) why.pop_back();
    }
  }
  return why;
}

}  // namespace

OptionDict parse_extra_options(std::string_view text, std::string* error) {
  OptionDict dict;
  gint argc = 0;
  gchar** argv = nullptr;
  GError* failure = nullptr;
  // The view need not end in a NUL, which g_shell_parse_argv requires, so it works on a copy.
  const std::string owned(text);
  if (!g_shell_parse_argv(owned.c_str(), &argc, &argv, &failure)) {
    // Only blanks is nothing to report: there were no options to lose.
    if (error && !g_error_matches(failure, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING)) {
      *error = split_error(failure, owned.c_str());
    }
    // On failure GLib hands out no argv, so the error is the one thing to free.
    g_error_free(failure);
    return dict;
  }
  // Starts at 0 because this text, unlike a real command line, has no program name in front.
  for (int i = 0; i < argc; ++i) {
    std::string_view word = argv[i];
    const OptionEntry* e = nullptr;
    // The length test leaves out a bare "--", which matches nothing here and is skipped instead of
    // ending the options.
    if (word.size() > 2 && word.starts_with("--")) {
      e = find_long(word.substr(2));
    } else if (word.size() == 2 && word[0] == '-' && word[1] != '-') {
      e = find_short(word[1]);
    }
    // Words that match no entry are skipped without a message.
    if (!e) continue;
    if (e->arg == A::None) {
      dict[std::string(e->long_name)] = true;
      continue;
    }
    if (i + 1 >= argc) break;  // the value is missing: ignore the option
    // The next word is the value whatever it looks like: "--mission --no-poll" makes "--no-poll"
    // the mission and does not set no-poll.
    std::string value = argv[++i];
    switch (e->arg) {
      // A repeated option overwrites its earlier value, so the last one in the text counts. As
      // cmdopts comes before TOVO_ARGS, the variable wins.
      case A::String: dict[std::string(e->long_name)] = value; break;
      case A::Int: dict[std::string(e->long_name)] = text::leading_int<int32_t>(value); break;
      default: break;  // the list option consumes its value and sets nothing
    }
  }
  // The dictionary holds copies of the words, so the array can go.
  g_strfreev(argv);
  return dict;
}

OptionDict parse_extra_options(const ExtraOptions& extra) {
  std::string error;
  OptionDict dict = parse_extra_options(extra.text(), &error);
  // Text made up of blanks also leaves `error` empty and returns here with an empty dictionary.
  if (error.empty()) return dict;
  // The text is the file's lines and TOVO_ARGS run together: blame the parts that cannot
  // be split on their own (both, should only their join fail).
  const std::string file = "cmdopts " + extra.cmdopts_path;
  std::string sources, why;
  for (const auto& [part, name] :
       {std::pair{extra.from_cmdopts, file}, std::pair{extra.from_env, std::string("TOVO_ARGS")}}) {
    std::string own;
    // Splits the part again for its error alone and drops the dictionary. With an unclosed quote
    // in cmdopts and "--no-poll" in TOVO_ARGS, the first call fails and the second does not, so
    // cmdopts alone is named.
    parse_extra_options(part, &own);
    if (own.empty()) continue;
    sources += (sources.empty() ? "" : " and ") + name;
    // When both parts fail, both are named but the first reason is the one logged.
    if (why.empty()) why = own;
  }
  if (sources.empty()) {
    sources = file + " and TOVO_ARGS";
    why = error;
  }
  TovoLog::message("options from %s ignored: %s\n", sources.c_str(), why.c_str());
  return dict;
}

std::string mask_passwords(std::string_view text) {
  // The same three characters at which g_shell_parse_argv ends an unquoted word.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (blank(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    // One word as the shell reads it: blanks inside quotes or after a backslash belong to it.
    const std::size_t start = i;
    // Holds the quote character that is open, or 0 outside quotes. A quote that is not closed
    // makes the word run to the end of the text.
    char quote = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (quote) {
        if (c == quote) {
          quote = 0;
        } else if (c == '\\' && quote == '"' && i + 1 < text.size()) {
          // Inside double quotes a backslash takes the next character with it, so \" does not
          // close the word; inside single quotes it is an ordinary character. Testing i + 1 first
          // keeps i from running past the end.
          ++i;
        }
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '\\' && i + 1 < text.size()) {
        ++i;
      } else if (blank(c)) {
        break;
      }
    }
    // The word goes over with its quotes: -s 'a b' gives the two words -s and 'a b', not three.
    out += uri_parser::redact_password(text.substr(start, i - start));
  }
  return out;
}

bool wants_local_answer(int argc, const char* const* argv) {
  // Remembered instead of returned at once, since a later word can still make the answer false:
  // "--version --unknown" has to go to the toolkit's parser.
  bool local = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word.starts_with("--")) {
      std::string_view name = word.substr(2);
      const auto eq = name.find('=');
      // Without "=" eq is npos, and substr then keeps the whole name.
      name = name.substr(0, eq);
      if (name == "help" || name.starts_with("help-")) {
        local = true;
        continue;
      }
      const OptionEntry* e = find_long(name);
      if (!e) return false;  // the toolkit's, or no option at all: the parser will say
      if (e->long_name == "version" || e->long_name == "build-id") local = true;
      // Steps over a value given as its own word, so "--layout --version" is a layout name and no
      // request for the version. With "--layout=x" the value is in the same word.
      if (e->arg != A::None && eq == std::string_view::npos) ++i;
    } else if (word.size() > 1 && word[0] == '-') {
      // A group of short options; each that takes a value takes the next word.
      for (char c : word.substr(1)) {
        if (c == 'h' || c == '?') {
          local = true;
          continue;
        }
        const OptionEntry* e = find_short(c);
        if (!e) return false;
        if (e->long_name == "version") local = true;
        // Moves on once for each option that takes a value: after "-ms a b" both a and b are
        // passed over. Running past argc simply ends the outer loop.
        if (e->arg != A::None) ++i;
      }
    }
  }
  return local;
}

namespace {

// Leaves the field as it is when the key is absent or holds another type, so defaults and values
// from an earlier dictionary survive.
template <typename T>
void take(const OptionDict& dict, std::string_view key, T& field) {
  auto it = dict.find(key);
  if (it == dict.end()) return;
  if (const T* v = std::get_if<T>(&it->second)) field = *v;
}

}  // namespace

void apply_options(const OptionDict& dict, bool main_window, Options& o, PendingFiles& pending) {
  take(dict, "mission", pending.mission);
  if (auto it = dict.find("kmlfile"); it != dict.end()) {
    // Replaces the whole list with this one file, where add_kml would append. take cannot do it,
    // as the dictionary holds a string and the field is a vector.
    if (auto* v = std::get_if<std::string>(&it->second)) pending.kml = {*v};
  }
  take(dict, "replay-tovo", pending.replay_tovo);
  take(dict, "replay-bbox", pending.replay_bbox);
  if (main_window) return;

  take(dict, "serial-device", o.serial_device);
  // Comes after "serial-device", so "device" wins when a dictionary holds both.
  take(dict, "device", o.serial_device);
  take(dict, "flight-controller", o.flight_controller);
  take(dict, "connect", o.connect);
  take(dict, "auto-connect", o.auto_connect);
  take(dict, "no-poll", o.no_poll);
  take(dict, "no-trail", o.no_trail);
  take(dict, "raw-log", o.raw_log);
  take(dict, "ignore-sizing", o.ignore_sizing);
  take(dict, "full-screen", o.full_screen);
  take(dict, "ignore-rotation", o.ignore_rotation);
  take(dict, "dont-maximise", o.dont_maximise);
  take(dict, "force-mag", o.force_mag);
  take(dict, "force-nav", o.force_nav);
  take(dict, "layout", o.layout);
  take(dict, "force-type", o.force_type);
  take(dict, "force4", o.force4);
  take(dict, "ignore-3dr", o.ignore_3dr);
  take(dict, "centre-on-home", o.centre_on_home);
  take(dict, "debug-flags", o.debug_flags);
  take(dict, "centre", o.centre);
  take(dict, "offline", o.offline);
  take(dict, "n-points", o.n_points);
  take(dict, "mod-points", o.mod_points);
  take(dict, "rings", o.rings);
  take(dict, "voice-command", o.voice_command);
  take(dict, "really-really-run-as-root", o.really_really_run_as_root);
  take(dict, "forward-to", o.forward_to);
  // Needs a string list in the dictionary. parse_extra_options stores none for this key, so text
  // from cmdopts or TOVO_ARGS does not change the field.
  take(dict, "radar-device", o.radar_devices);
  take(dict, "perma-warn", o.perma_warn);
  take(dict, "fsmenu", o.fsmenu);
  take(dict, "relaxed-msp", o.relaxed_msp);
}

// The presence of the key counts, not its value, and version wins when both are there. The newline
// is part of the answer.
std::optional<std::string> local_option_answer(const OptionDict& dict) {
  if (dict.contains("version")) return std::string(buildinfo::get_id()) + "\n";
  if (dict.contains("build-id")) return std::string(buildinfo::get_build()) + "\n";
  return std::nullopt;
}

}  // namespace cli
