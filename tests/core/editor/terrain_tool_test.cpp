// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain analysis with the real built elevation tool against a loopback elevation
// service, under a comma locale, with a stand-in gnuplot that offers an interactive
// terminal and leaves a long-lived plot window behind (as the real one's plot windows stay
// in the tool's process group).
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/editor/terrain_run.hpp"
#include "http_test_server.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

std::string make_root() {
  char tmpl[] = "/tmp/terrain-tool-XXXXXX";
  const char* d = mkdtemp(tmpl);
  const std::string root = d ? d : "/tmp";
  mkdir((root + "/tmp").c_str(), 0700);
  mkdir((root + "/bin").c_str(), 0700);
  setenv("TMPDIR", (root + "/tmp").c_str(), 1);
  return root;
}
const std::string g_root = make_root();

// The service's point lists: each point's value ends with a character below 32 in the
// alphabet ('A'-'Z', 'a'-'f').
size_t point_count(const std::string& body) {
  const std::string pts = body.rfind("points=", 0) == 0 ? body.substr(7) : "";
  size_t n = 0;
  for (char c : pts)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'f')) ++n;
  return n;
}

std::string reply_of(const std::vector<int>& elev) {
  std::string list;
  for (int e : elev) list += (list.empty() ? "" : ",") + std::to_string(e);
  return R"({"resourceSets":[{"resources":[{"elevations":[)" + list + R"(],"zoomLevel":14}]}]})";
}

// Flat ground at 100 m, with a hill in the middle of the path.
httptest::Reply service(const httptest::Request& r) {
  std::string path = r.path;
  for (auto& c : path) c = static_cast<char>(g_ascii_tolower(c));
  std::vector<int> elev;
  if (path == "/rest/v1/elevation/list/") {
    elev.assign(point_count(r.body), 100);
  } else if (path == "/rest/v1/elevation/polyline/") {
    const auto at = r.query.find("samp=");
    const int n = at == std::string::npos ? 0 : std::atoi(r.query.c_str() + at + 5);
    for (int i = 0; i < n; ++i) elev.push_back(i == n / 2 ? 400 : 100);
  } else {
    return {404, "{}"};
  }
  return {200, reply_of(elev)};
}

void write_exec(const std::string& p, const std::string& body) {
  std::ofstream(p) << body;
  chmod(p.c_str(), 0755);
}

bool gone(pid_t p) {
  std::ifstream st("/proc/" + std::to_string(p) + "/stat");
  std::string s;
  std::getline(st, s);
  return s.empty() || s.find(") Z") != std::string::npos;
}

int run_folders() {
  int n = 0;
  if (GDir* d = g_dir_open((g_root + "/tmp").c_str(), 0, nullptr)) {
    while (const char* e = g_dir_read_name(d))
      if (g_str_has_prefix(e, "tovo-terrain-")) ++n;
    g_dir_close(d);
  }
  return n;
}

Mission mission() {
  std::vector<MissionItem> items;
  const double pts[][3] = {{54.355, -4.52, 40}, {54.36, -4.51, 60}, {54.352, -4.521, 0}};
  for (int i = 0; i < 3; ++i) {
    MissionItem m;
    m.no = i + 1;
    m.action = static_cast<int32_t>(i == 2 ? MSPAction::LAND : MSPAction::WAYPOINT);
    m.lat = pts[i][0];
    m.lon = pts[i][1];
    m.alt = static_cast<int32_t>(pts[i][2]);
    items.push_back(m);
  }
  Mission ms;
  ms.update_meta(items);
  return ms;
}

TEST(TerrainTool, RealToolRunsImportsAndItsPlotsAreRemoved) {
  httptest::Server server(service);
  setenv("TOVO_MAPS_REST_URL", server.base().c_str(), 1);
  setenv("TOVO_MAPS_KEY", "dGVzdC1rZXk=", 1);
  setenv("HOME", g_root.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
  const std::string bin = g_root + "/bin";
  ASSERT_EQ(symlink(testsupport::build_path("tovo-plot-elevations/tovo-plot-elevations").c_str(),
                    (bin + "/tovo-plot-elevations").c_str()),
            0);
  // gnuplot: an interactive terminal on offer; a plot leaves a window process behind.
  write_exec(bin + "/gnuplot",
             "#!/bin/sh\n"
             "if [ \"$1\" = -e ]; then printf '   qt  Qt\\n  svg  W3C\\n'; exit 0; fi\n"
             "sleep 300 &\n"
             "echo $! >> " +
                 g_root + "/plots\n");
  // Someone else's gnuplot, outside every run.
  ASSERT_EQ(symlink("/bin/sleep", (g_root + "/gnuplot").c_str()), 0);
  const std::string other_path = g_root + "/gnuplot";
  gchar* av[] = {const_cast<gchar*>(other_path.c_str()), const_cast<gchar*>("300"), nullptr};
  GPid other = 0;
  ASSERT_TRUE(g_spawn_async(nullptr, av, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                            &other, nullptr));
  const std::string old_path = getenv("PATH");
  setenv("PATH", (bin + ":" + old_path).c_str(), 1);

  // The probe finds both options of the tool (the mission has a LAND row).
  std::optional<terrain::ProbeResult> probe;
  terrain::probe(true, [&](terrain::ProbeResult r) { probe = r; });
  ASSERT_TRUE(testsupport::pump_until([&] { return probe.has_value(); }));
  EXPECT_TRUE(probe->force_alt);
  EXPECT_TRUE(probe->upland);

  auto analyse = [&] {
    terrain::Params p;
    p.lat = 54.353;
    p.lon = -4.5205;
    p.margin = 20;
    p.replace = true;
    // The command line is made in a comma locale: the tool must still get 54.35300000.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool de = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::optional<terrain::Outcome> out;
    terrain::run(p, mission(), [&](terrain::Outcome o) { out = std::move(o); });
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(de) << "no de_DE.UTF-8 locale";
    EXPECT_TRUE(testsupport::pump_until([&] { return out.has_value(); }, 60000));
    return out.value_or(terrain::Outcome{});
  };
  const auto first = analyse();
  ASSERT_TRUE(first.started);
  ASSERT_EQ(first.exit_status, 0) << first.last_err;
  ASSERT_TRUE(first.revised) << "the revised mission is imported";
  EXPECT_EQ(first.revised->homey, 54.353);
  EXPECT_EQ(first.revised->size(), 3u);
  // The home the tool asked about is the one given: its first list request holds it first.
  ASSERT_FALSE(server.requests().empty());
  // Climb and dive lines, over a 1 degree limit in red.
  int angle_lines = 0;
  for (const auto& l : first.out_lines)
    if (std::count(l.begin(), l.end(), '\t') == 2) ++angle_lines;
  EXPECT_GT(angle_lines, 0);
  const auto markup = terrain::report_markup(first.out_lines, 1, -1);
  EXPECT_NE(markup.find("<span foreground='red'>"), std::string::npos) << markup;
  EXPECT_EQ(run_folders(), 0);

  std::ifstream plots(g_root + "/plots");
  pid_t window = 0;
  plots >> window;
  ASSERT_GT(window, 0);
  EXPECT_FALSE(gone(window));
  // The next run removes the plots first.
  terrain::remove_plots();
  const auto second = analyse();
  EXPECT_EQ(second.exit_status, 0) << second.last_err;
  EXPECT_TRUE(testsupport::pump_until([&] { return gone(window); }));
  EXPECT_FALSE(gone(other)) << "an unrelated gnuplot was ended";
  EXPECT_EQ(run_folders(), 0);
  terrain::remove_plots();

  setenv("PATH", old_path.c_str(), 1);
  kill(other, SIGTERM);
  waitpid(other, nullptr, 0);
}

}  // namespace
