// SPDX-License-Identifier: GPL-3.0-or-later
#include "gnuplot.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "child_process.hpp"
#include "safe_file.hpp"

namespace pe {

namespace {

// Distances are rounded to whole units; with no decimals written, the locale's decimal mark cannot
// get into the data.
std::string data_line(double dist, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.0f\t%d\t%d\n", dist, a, b);
  return buf;
}

// close_file stands first in the return expression so that the descriptor is closed even when the
// write failed.
bool write_file(const std::string& path, const std::string& text) {
  OutFile f = open_user_file(path);
  if (f.fd < 0) return false;
  std::string err;
  bool ok = write_all(f.fd, text, err);
  return close_file(f.fd, err) && ok;
}

// Removes the plot folder when the step ends, unless asked to keep it or released.
class FolderGuard {
 public:
  FolderGuard(std::string path, bool keep) : path_(std::move(path)), keep_(keep) {}
  ~FolderGuard() {
    if (!keep_ && !path_.empty()) {
      // The error_code overload keeps a failed removal from throwing out of the destructor.
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);
    }
  }
  // Forgets the path, which the destructor takes as nothing to remove; the folder then stays even
  // when keep_ is false.
  void release() { path_.clear(); }

 private:
  std::string path_;
  bool keep_;
};

}  // namespace

// The blanks around each name make it match as a whole word only. Terminals other than these three
// are ignored, so the result may be 0.
int terminals_in(const std::string& listing) {
  int caps = 0;
  if (listing.find(" qt ") != std::string::npos) caps |= kTermQt;
  if (listing.find(" wxt ") != std::string::npos) caps |= kTermWxt;
  if (listing.find(" x11 ") != std::string::npos) caps |= kTermX11;
  return caps;
}

std::optional<int> gnuplot_caps(std::string& why) {
  // Capturing merges standard output and standard error, so the listing is found whichever stream
  // gnuplot prints it on.
  ChildResult probe = run_child({"gnuplot", "-e", "set terminal"}, true);
  if (!probe.started || probe.status != 0) {
    why = probe.error.empty() ? "gnuplot failed" : probe.error;
    return std::nullopt;
  }
  return terminals_in(probe.output);
}

// The order of the tests is the preference: caps 6 (wxt and x11) gives "wxt".
std::string pick_terminal(int caps) {
  if (caps & kTermQt) return "qt";
  if (caps & kTermWxt) return "wxt";
  if (caps & kTermX11) return "x11";
  return {};
}

bool svg_name_ok(const std::string& name, std::string& why) {
  // The name stands between double quotes in the script, and gnuplot runs shell commands
  // from its scripts: nothing may end the quote or escape out of it.
  if (name.find_first_of("\"\\\n\r") != std::string::npos) {
    why = "the SVG file name must not hold a double quote, a backslash or a line break";
    return false;
  }
  return true;
}

// Spreads the samples evenly over `length`: three samples over 1000 land at 0, 500 and 1000.
// `lowest` is only ever lowered, so the caller sets its start value. No samples give the header
// line alone.
std::string terrain_csv(const std::vector<int>& samples, double length, int margin, int& lowest) {
  std::string out = "Dist\tAMSL\tMargin\n";
  size_t m = samples.size();
  for (size_t i = 0; i < m; ++i) {
    // A single sample sits at the start.
    double d = m > 1 ? static_cast<double>(i) * length / static_cast<double>(m - 1) : 0.0;
    out += data_line(d, samples[i], samples[i] + margin);
    if (samples[i] < lowest) lowest = samples[i];
  }
  return out;
}

// Column 2 holds az and column 3 xz, which plot_script draws as "Mission" and "Adjust". `lowest`
// carries on from terrain_csv, so it ends as the minimum over ground and mission.
std::string mission_csv(const std::vector<Point>& pts, int& lowest) {
  std::string out = "Dist\tMission\n";
  for (const auto& p : pts) {
    out += data_line(p.d, p.az, p.xz);
    if (p.az < lowest) lowest = p.az;
  }
  return out;
}

std::string plot_script(const std::vector<Point>& pts, const PlotSettings& s,
                        const std::string& terminal, const std::string& terrain_file,
                        const std::string& mission_file, int lowest) {
  // With both outputs the script draws the SVG first, then returns to the window terminal and
  // draws the same plot again.
  bool both = s.window && !s.svg.empty();
  char buf[512];
  std::string out = "#!/usr/bin/gnuplot -p\n";
  out += "set bmargin 8\nset key top right\nset key box width +2\nset grid\n";
  // Without an interactive terminal (an SVG alone) gnuplot has no terminal to take these
  // options yet; the SVG terminal line sets its own font.
  if (!terminal.empty())
    out += "set termopt enhanced\nset termopt font \"sans,8\"\nset terminal " + terminal +
           " size 960,400\n";
  out += "set xtics font \", 7\"\n";
  out += "set xtics (";
  // The lower axis has a tick at each point's distance, the upper axis the waypoint name at the
  // same place. The comma comes before every entry but the first: 0 and 120.4 give "(0,120)".
  for (size_t i = 0; i < pts.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%.0f", i ? "," : "", pts[i].d);
    out += buf;
  }
  out += ")\n";
  out += "set xtics rotate by 45 offset -0.8,-1.5\nset x2tics rotate by 60\n";
  out += "set x2tics (";
  for (size_t i = 0; i < pts.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s\"%s\" %.0f", i ? "," : "", pts[i].wpname.c_str(), pts[i].d);
    out += buf;
  }
  out += ")\n";
  out +=
      "set xlabel \"Distance\"\nset bmargin 3\nset offsets graph 0,0,0.01,0\n"
      "set title \"Mission Elevation\"\nset ylabel \"Elevation\"\nshow label\n"
      "set xrange [ 0 : ]\nset datafile separator \"\t\"\n"
      "#set style fill pattern 6 border lc rgb \"#8FBC8F\"\n\n";
  // The same value is the base of the terrain fill (y1=) below, so the filled area reaches down to
  // the bottom of the axis.
  std::snprintf(buf, sizeof buf, "set yrange [  %d : ]\n", lowest);
  out += buf;
  if (both) out += "set terminal push\n";
  if (!s.svg.empty()) {
    out += "set terminal svg size 960 320 dynamic background rgb 'white' font 'sans,8' rounded\n";
    out += "set output \"" + s.svg + "\"\n";
  }
  out += "plot '" + terrain_file +
         "' using 1:2 t \"Terrain\" w filledcurve y1=" + std::to_string(lowest) +
         " lt -1 lw 2  lc rgb \"#40a4cbb8\", '" + mission_file +
         "' using 1:2 t \"Mission\" w lines lt -1 lw 2  lc rgb \"red\"";
  // Column 3 of the terrain file is ground plus margin; with margin 0 it would lie exactly on the
  // terrain curve.
  if (s.margin != 0)
    out += ", '" + terrain_file + "' using 1:3 t \"Margin " + std::to_string(s.margin) +
           "m\" w lines lt -1 lw 2  lc rgb \"web-blue\"";
  if (s.adjusted)
    out += ", '" + mission_file + "' using 1:3 t \"Adjust\" w lines lt -1 lw 2  lc rgb \"orange\"";
  out += "\n";
  // The pop restores the terminal saved by the push, the bare "set output" closes the SVG file,
  // and only then does replot draw in the window.
  if (both) out += "set terminal pop\nset output\nreplot\n";
  return out;
}

MaybeStop plot_mission(const std::vector<Point>& pts, const std::vector<int>& samples,
                       const PlotSettings& s) {
  if (!s.window && s.svg.empty()) return std::nullopt;
  std::string why;
  if (!s.svg.empty() && !svg_name_ok(s.svg, why)) return Stop::check(why);

  std::string tmpl = temp_folder() + "/.mplotXXXXXX";
  // The script puts the data file paths between single quotes, so a folder name that could break
  // the quoting stops the step before anything is created.
  if (tmpl.find_first_of("'\"\\\n\r") != std::string::npos)
    return Stop::fatal("temporary folder name unusable in a gnuplot script: " + temp_folder());
  // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of the
  // template.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return Stop::fatal(std::string("mkdtemp: ") + std::strerror(errno));
  std::string dir = name.data();
  // Made as soon as the folder exists, so each return below removes it unless keep is set or
  // release() is called.
  FolderGuard guard(dir, s.keep);

  std::optional<int> caps = gnuplot_caps(why);
  if (!caps) return Stop::check(why);
  std::string terminal = pick_terminal(*caps);
  // Only a window needs an interactive terminal; an SVG is drawn without one.
  if (s.window && terminal.empty()) return Stop::check("No gnuplot / terminal");

  // Start value for the running minimum. Both data texts must be built before plot_script, which
  // takes the final `lowest` for its axis and fill.
  int lowest = 99999;
  double length = pts.empty() ? 0.0 : pts.back().d;
  std::string terrain = dir + "/terrain.csv";
  std::string mission = dir + "/mission.csv";
  std::string script = dir + "/tovomission.plt";
  write_file(terrain, terrain_csv(samples, length, s.margin, lowest));
  write_file(mission, mission_csv(pts, lowest));
  write_file(script, plot_script(pts, s, terminal, terrain, mission, lowest));

  // With -p the window outlives the gnuplot process, so run_child can return while the plot is
  // still on screen.
  ChildResult run = run_child({"gnuplot", "-p", script}, false);
  if (!run.started || run.status != 0) {
    guard.release();  // a fatal stop leaves the files for a look
    return Stop::fatal("gnuplot failed with " + run.error);
  }
  return std::nullopt;
}

}  // namespace pe
