// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain analysis without the toolkit: the elevation tool's command line, the report's
// markup, the angles of the parameters dialog, and the runs of the tool itself.
//
// Each run works in a private folder (mode 0700) that holds its mission and output files and
// goes when the run ends, also when the tool cannot start. Each run is the leader of a process
// group of its own, and the plot windows the tool leaves open stay in it, so removing the
// plots signals those groups only and never another program of the user. Main loop only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geo.hpp"
#include "mission/mission.hpp"

namespace terrain {

constexpr const char* TOOL = "tovo-plot-elevations";

struct Params {
  double lat = 0.0;
  double lon = 0.0;
  int margin = 0;
  int rth_alt = 0;
  bool replace = false;
  bool land = false;
  int altmode = -1;  // -1 none, 0 relative, 1 absolute
};

// The tool's arguments (the program name first). Numbers are written with a point whatever
// the locale, since the tool reads them so.
std::vector<std::string> argv(const Params& p, const std::string& mission_file,
                              const std::string& output_file);
std::string command_line(const std::vector<std::string>& args);

// A name of the form ".mi-<pid>-<8 hex digits>.xml".
std::string mission_file_name();

// The report's markup: the lines (with their line ends) escaped, inside <tt>; a climb or
// dive line (three tab-separated fields, the angle second) beyond the limits is red.
std::string report_markup(const std::vector<std::string>& lines, double max_climb, double max_dive);
// The warning for a failed run, its error line escaped.
std::string plot_error_markup(std::string_view last_err_line);

// An angle as the dialog shows it ("%.1f" in the user's locale): either decimal mark is read.
// Nothing readable gives none.
std::optional<double> read_angle(std::string_view text);
inline double climb_angle(double v) { return v < 0 ? -v : v; }
inline double dive_angle(double v) { return v > 0 ? -v : v; }

// Where the analysis starts from, decided as the parameters dialog opens.
struct HomeChoice {
  geo::Position pos;
  bool place = false;          // the mission home is to be placed there (and the Terrain bit set)
  bool read_defaults = false;  // the dialog's margin and RTH altitude come from the defaults
};
// dialog_pos: the dialog's home text; home: the mission home (0,0 when never placed);
// home_text: TOVO_HOME, else the defaults' home; inside: whether a position is within the
// map view; centre: the view's centre.
HomeChoice choose_home(const std::string& dialog_pos, const geo::Position& home,
                       const std::optional<std::string>& home_text,
                       const std::function<bool(const geo::Position&)>& inside,
                       const geo::Position& centre);

// What the tool's usage text offers.
struct ProbeResult {
  bool force_alt = false;
  bool upland = false;
};
// One line of the usage text; upland counts only when the mission has a LAND row.
void probe_line(std::string_view line, bool has_land, ProbeResult& r);

// A private folder in the temporary folder, removed with everything in it when destroyed.
class RunFolder {
 public:
  static std::unique_ptr<RunFolder> make();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  explicit RunFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

struct Outcome {
  bool started = false;
  int exit_status = -1;                // the tool's exit status; -1 when it did not exit normally
  std::vector<std::string> out_lines;  // standard output, each with its line end
  std::string last_err;                // the last line of standard error
  std::optional<Mission> revised;      // the revised mission, with the run's home
};

// Runs the tool on the mission; done gets the outcome on the main loop (also when the tool
// cannot start, from an idle). The folder is gone by then.
void run(const Params& p, const Mission& ms, std::function<void(Outcome)> done);

// Starts "<tool> --help" and reports what its usage text offers once it exits; a tool that
// cannot start gives nothing offered.
void probe(bool has_land, std::function<void(ProbeResult)> done);

// Signals the process groups of every earlier run (their plot windows) and forgets them.
void remove_plots();
// The process groups of runs not yet removed (for tests).
std::vector<pid_t> run_groups();

}  // namespace terrain
