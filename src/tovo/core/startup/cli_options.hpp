// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tovo: the option table, the extra options read from the
// "cmdopts" file and TOVO_ARGS, option dictionaries and the option values they fill.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cli {

enum class OptArg { None, String, Int, StringList };

struct OptionEntry {
  std::string_view long_name;
  char short_name;  // 0 when the option has none
  OptArg arg;
  std::string_view description;
  std::string_view arg_description;  // empty when there is none
};

// The 38 options, in the order the toolkit is given them.
extern const std::array<OptionEntry, 38> option_table;

const OptionEntry* find_long(std::string_view name);
const OptionEntry* find_short(char c);

using OptionValue = std::variant<bool, std::string, int32_t, std::vector<std::string>>;
using OptionDict = std::map<std::string, OptionValue, std::less<>>;

// The extra options as read at start, kept by source so a fault can be laid at its door.
struct ExtraOptions {
  std::string cmdopts_path;  // the "cmdopts" file the option lines came from, or empty
  std::string from_cmdopts;  // its option lines, each followed by one blank
  std::string from_env;      // the value of TOVO_ARGS
  // The options text: the file's lines, then TOVO_ARGS with no separator of its own.
  std::string text() const { return from_cmdopts + from_env; }
};

// Reads the "cmdopts" file (found by the configuration lookup) and TOVO_ARGS, setting
// the environment assignments the file holds and GDK_BACKEND (x11 unless the kernel
// release names WSL). Gives nothing when the options text is empty.
//
// Environment lines are taken only from a file in the user's or the system's folders: in
// the current folder they are ignored, with one log line. A "cmdopts" that is no regular
// file (a folder, a FIFO, a device) is skipped without being read.
std::optional<ExtraOptions> read_extra_options(std::string_view kernel_release);
// The running kernel's release string.
std::string kernel_release();

// Splits extra options by shell quoting rules and walks the words against the table.
// Text that cannot be split gives an empty dictionary; `error` then says why (it holds
// nothing of the text itself, which may carry a password). Empty text is no error.
OptionDict parse_extra_options(std::string_view text, std::string* error = nullptr);
// The same for the options as read, logging one line that names the source (the cmdopts
// file or TOVO_ARGS) when they cannot be split.
OptionDict parse_extra_options(const ExtraOptions& extra);

// `text` with the password of every word that holds an endpoint with user information
// masked, for the program log. Words are found by shell quoting rules, so a quoted device
// is masked whole; quotes and blanks are kept as they stand.
std::string mask_passwords(std::string_view text);

// True when the command line asks for --version, --build-id or --help, answered without
// a display, and holds no word the toolkit would have to take out first (every option of
// it is one of the table's).
bool wants_local_answer(int argc, const char* const* argv);

// The option values of the application object; "serial-device" and "device" share a field.
struct Options {
  std::string serial_device;
  std::string flight_controller;
  bool connect = false;
  bool auto_connect = false;
  bool no_poll = false;
  bool no_trail = false;
  bool raw_log = false;
  bool ignore_sizing = false;
  bool full_screen = false;
  bool ignore_rotation = false;
  bool dont_maximise = false;
  bool force_mag = false;
  bool force_nav = false;
  std::string layout;
  int32_t force_type = 0;
  bool force4 = false;
  bool ignore_3dr = false;
  bool centre_on_home = false;
  int32_t debug_flags = 0;
  std::string centre;
  bool offline = false;
  int32_t n_points = 0;
  int32_t mod_points = 0;
  std::string rings;
  std::string voice_command;
  bool really_really_run_as_root = false;
  std::string forward_to;
  std::vector<std::string> radar_devices;
  bool perma_warn = false;
  bool fsmenu = false;
  bool relaxed_msp = false;
};

// Files named by a command line, opened once the main window exists.
struct PendingFiles {
  std::string mission;
  std::vector<std::string> kml;
  std::string replay_tovo;
  std::string replay_bbox;
  std::string replay_otx;

  // Appends one overlay to the KML list; they are loaded in the order added.
  void add_kml(std::string path) { kml.push_back(std::move(path)); }
};

// Applies a dictionary: the file options always, the rest only while no main window exists.
void apply_options(const OptionDict& dict, bool main_window, Options& opts, PendingFiles& pending);

// What the local options --version and --build-id print, or nothing to go on.
std::optional<std::string> local_option_answer(const OptionDict& dict);

}  // namespace cli
