// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_app.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "elevation_client.hpp"
#include "float_format.hpp"
#include "gnuplot.hpp"
#include "home_position.hpp"
#include "mission.hpp"
#include "mission_writer.hpp"
#include "options.hpp"
#include "profile.hpp"
#include "safe_file.hpp"

namespace pe {

namespace {

// Runs the tool from arguments to exit status. flow settles the options, loads and checks the
// mission, fetches elevations at its points and then along the path, and passes them on to the
// revised mission, the plot and the text outputs. The point list is shared by all these steps and
// changed along the way, so their order matters. Each failure returns at once, and the later
// outputs are not made.
std::string current_dir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// Fixed names in shared folders: written only when they are our own regular files.
void write_fixed_file(const std::string& path, const std::string& text) {
  OutFile f = open_fixed_temp_file(path);
  if (f.fd < 0) {
    if (f.refused) std::fprintf(stderr, "Not writing %s: %s\n", path.c_str(), f.error.c_str());
    return;
  }
  std::string err;
  write_all(f.fd, text, err);
  close_file(f.fd, err);
}

bool home_ok(const HomePosition& home, std::string& why) {
  if (!latitude_ok(home.lat))
    why = "latitude " + format_float(home.lat) + " out of range";
  else if (!longitude_ok(home.lon))
    why = "longitude " + format_float(home.lon) + " out of range";
  else
    return true;
  return false;
}

// The order of pts is kept, so the returned elevations can be matched to the points by index.
std::vector<LatLon> positions(const std::vector<Point>& pts) {
  std::vector<LatLon> out;
  for (const auto& p : pts) out.push_back({p.y, p.x});
  return out;
}

int flow(const std::vector<std::string>& argv) {
  Options opts;
  const char* home_env = std::getenv("HOME");
  read_defaults_file(find_defaults_file(current_dir(), home_env ? home_env : ""), opts);
  // Built between the defaults file and the command line, so the defaults shown include the file's
  // values but not those of this call.
  std::string usage = usage_text(argv.empty() ? "tovo-plot-elevations" : argv[0], opts);
  // With an empty argv, begin() + 1 would lie past the end, hence the test.
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  ParseResult pr = parse_command_line(args, opts);
  std::string why;
  if (pr.status == ParseStatus::Ok && !opts.svg.empty() && !svg_name_ok(opts.svg, why))
    pr = {ParseStatus::Bad, "invalid value for option -svg: " + why};
  HomePosition home = parse_home(opts.home);
  if (pr.status == ParseStatus::Ok && home.set && !home_ok(home, why))
    pr = {ParseStatus::Bad, "invalid value \"" + opts.home + "\" for option -home: " + why};
  if (pr.status == ParseStatus::Help) {
    std::fputs(usage.c_str(), stderr);
    return 0;
  }
  if (pr.status == ParseStatus::Bad) {
    std::fprintf(stderr, "%s\n%s", pr.complaint.c_str(), usage.c_str());
    return 2;
  }
  ProfileSettings ps{opts.margin, opts.rth_alt, opts.no_mission_alts, opts.force_alt, opts.upland};

  if (opts.mission.empty()) return report(Stop::fatal("need mission"));
  Mission mission;
  if (auto stop = new_mission(opts.mission, 1, home, opts.sanity, mission)) return report(*stop);
  std::vector<Point> pts = get_points(mission, home);
  if (pts.empty()) return report(Stop::fatal("No geographic points found"));

  ElevationClient client;
  if (auto stop = ElevationClient::from_environment(client)) return report(*stop);
  auto first = client.get_elevations(positions(pts), 0);
  if (!first.transport_ok) return report(Stop::fatal(first.error));
  // The values belong to the points by position, so a differing count must stop the run before
  // update_details uses them.
  if (first.values.size() != pts.size()) return report(Stop::check("Bing return size error"));
  update_details(pts, first.values, ps);

  if (opts.dump) {
    std::printf("%s\n", profile_json(pts).c_str());
    return 0;
  }

  int samples = static_cast<int>(pts.back().d) / 30;
  // The smallest of three limits: ten points and a path length of 3000 give min(100, 20, 1024) =
  // 20 samples.
  samples = std::min({samples, 2 * static_cast<int>(pts.size()), 1024});
  auto path = client.get_elevations(positions(pts), samples);
  if (!path.transport_ok) return report(Stop::fatal(path.error));

  if (!opts.output.empty()) {
    // The points are reworked only when a revised mission is wanted, and before saving, as
    // save_mission takes its altitudes from them.
    rework(pts, path.values, opts.margin);
    if (auto stop = save_mission(mission, pts, ps, opts.output)) return report(*stop);
  }

  PlotSettings plot{!opts.no_graph, opts.svg, opts.margin, !opts.output.empty(), opts.keep};
  if (auto stop = plot_mission(pts, path.values, plot)) return report(*stop);

  std::string angles = climb_dive_text(pts, !opts.output.empty());
  std::fputs(angles.c_str(), stdout);
  std::fflush(stdout);
  write_fixed_file(temp_folder() + "/" + kAnglesFileName, angles);
  write_fixed_file(kProfileDataFile, profile_json(pts));
  return 0;
}

}  // namespace

int run_tool(const std::vector<std::string>& argv) {
  int status = flow(argv);
  // Covers every return from flow, including the dump, so that printed text does not wait in the
  // buffer.
  std::fflush(stdout);
  return status;
}

}  // namespace pe
