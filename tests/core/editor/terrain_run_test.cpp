// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain analysis' command line, report and angles, and runs of stand-in tools that
// fail, write nothing, cannot start, or leave a plot window behind.
#include "core/editor/terrain_run.hpp"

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

#include "main_loop.hpp"

namespace {

// g_get_tmp_dir() is read once per process: the private temporary folder is set before
// anything asks for it, so the runs' folders can be counted.
std::string make_tmp() {
  // mkdtemp writes the chosen name into this buffer, so it has to be a writable array, and the
  // pointer it returns is that same buffer.
  char tmpl[] = "/tmp/terrain-test-XXXXXX";
  const char* d = mkdtemp(tmpl);
  const std::string root = d ? d : "/tmp";
  const std::string tmp = root + "/tmp";
  mkdir(tmp.c_str(), 0700);
  mkdir((root + "/bin").c_str(), 0700);
  setenv("TMPDIR", tmp.c_str(), 1);
  return root;
}
// Built during static initialisation, before any test body runs, which is what puts TMPDIR in
// place in time.
const std::string g_root = make_tmp();

// Counts the names in a folder without "." and "..", so an empty folder gives 0. A folder that
// cannot be opened also gives 0.
int entries(const std::string& dir) {
  int n = 0;
  if (GDir* d = g_dir_open(dir.c_str(), 0, nullptr)) {
    while (g_dir_read_name(d)) ++n;
    g_dir_close(d);
  }
  return n;
}

void write_tool(const std::string& body) {
  const std::string p = g_root + "/bin/" + terrain::TOOL;
  // The temporary stream is destroyed at the end of this statement, so the script is flushed and
  // closed before it is made executable and run. Opening truncates, so a test's tool replaces the
  // one written before it.
  std::ofstream(p) << "#!/bin/sh\n" << body;
  chmod(p.c_str(), 0755);
}

// Signal 0 delivers nothing and only tests whether the pid can be signalled. A zombie still
// answers, so this cannot show that a process has ended.
bool alive(pid_t p) { return kill(p, 0) == 0; }

class TerrainRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // If GLib had cached another folder earlier, the count in TearDown would look in the wrong
    // place, so the test stops here.
    ASSERT_EQ(std::string(g_get_tmp_dir()), g_root + "/tmp");
    old_path_ = getenv("PATH");
    setenv("PATH", (g_root + "/bin:" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    terrain::remove_plots();
    EXPECT_EQ(entries(g_root + "/tmp"), 0) << "a run left its folder behind";
  }
  // Runs the analysis on a mission of one waypoint and turns the callback into a return value. The
  // callback fills locals by reference, so the main loop is pumped here until it has been called.
  terrain::Outcome run(const terrain::Params& p) {
    Mission ms;
    MissionItem a;
    a.no = 1;
    a.action = static_cast<int32_t>(MSPAction::WAYPOINT);
    a.lat = 50.1;
    a.lon = -1.2;
    a.alt = 40;
    ms.update_meta({a});
    ms.npoints = 1;
    bool done = false;
    terrain::Outcome out;
    terrain::run(p, ms, [&](terrain::Outcome o) {
      out = std::move(o);
      done = true;
    });
    EXPECT_TRUE(testsupport::pump_until([&] { return done; }));
    return out;
  }
  std::string old_path_;
};

TEST(TerrainArgs, PointDecimalsInACommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the string returned by the first, so the name is copied.
  const std::string saved = old ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8";
  terrain::Params p;
  p.lat = 54.1234567891;
  p.lon = -4.5;
  p.margin = 25;
  p.replace = true;
  p.land = true;
  p.altmode = 1;
  const auto a = terrain::argv(p, "/x/m.xml", "/x/o.xml");
  std::setlocale(LC_ALL, saved.c_str());
  // The latitude 54.1234567891 is rounded to eight decimals. With the locale's own decimal comma,
  // the numbers would run into the comma that separates latitude from longitude.
  const std::vector<std::string> want{
      "tovo-plot-elevations", "--no-mission-alts", "--home=54.12345679,-4.50000000",
      "--margin=25",          "--output=/x/o.xml", "--upland",
      "--force-alt=1",        "/x/m.xml"};
  EXPECT_EQ(a, want);
  // With default parameters and an empty output path the optional arguments disappear, leaving the
  // home and the mission file.
  terrain::Params q;
  EXPECT_EQ(terrain::command_line(terrain::argv(q, "m", "")),
            "tovo-plot-elevations --no-mission-alts --home=0.00000000,0.00000000 m");
  const auto n = terrain::mission_file_name();
  EXPECT_TRUE(g_str_has_prefix(n.c_str(), (".mi-" + std::to_string(getpid()) + "-").c_str()));
  EXPECT_EQ(n.size(), (".mi-" + std::to_string(getpid()) + "-").size() + 8 + 4);
}

TEST(TerrainReport, RedLinesAndEscaping) {
  const std::vector<std::string> lines{"Climb & dive <angles>\n", "WP1\t12.5\tclimb\n",
                                       "WP2\t-9.0\tdive\n", "WP3\t5.0\tclimb\n"};
  // With limits 10 and -8, 12.5 is above the climb limit and -9.0 below the dive limit, so both
  // turn red, while 5.0 lies between them. The heading has no angle and is only escaped.
  EXPECT_EQ(terrain::report_markup(lines, 10, -8),
            "<tt>Climb &amp; dive &lt;angles&gt;\n"
            "<span foreground='red'>WP1\t12.5\tclimb\n</span>"
            "<span foreground='red'>WP2\t-9.0\tdive\n</span>"
            "WP3\t5.0\tclimb\n</tt>");
  // Limits of 0 make nothing red.
  EXPECT_EQ(terrain::report_markup(lines, 0, 0).find("red"), std::string::npos);
  EXPECT_EQ(terrain::plot_error_markup("bad & <worse>\n"), "Plot Error: bad &amp; &lt;worse&gt;");
}

TEST(TerrainReport, AnglesReadWithEitherMark) {
  EXPECT_EQ(terrain::read_angle("12,5"), 12.5);
  EXPECT_EQ(terrain::read_angle(" 12.5 "), 12.5);
  EXPECT_EQ(terrain::read_angle("-8"), -8.0);
  EXPECT_FALSE(terrain::read_angle("steep"));
  // The sign typed by the user does not matter: a climb limit comes out positive and a dive limit
  // negative.
  EXPECT_EQ(terrain::climb_angle(-12), 12);
  EXPECT_EQ(terrain::dive_angle(8), -8);
  // One result collects over several lines, so force_alt must still be set after the upland line
  // has been read.
  terrain::ProbeResult r;
  terrain::probe_line("  -upland  adjust LAND\n", false, r);
  EXPECT_FALSE(r.upland);
  terrain::probe_line("  --force-alt=N\n", true, r);
  terrain::probe_line("  --upland\n", true, r);
  EXPECT_TRUE(r.force_alt && r.upland);
}

TEST_F(TerrainRun, FailureKeepsTheLastErrorLine) {
  write_tool("echo first >&2\necho 'no elevations & <none>' >&2\nexit 3\n");
  const auto o = run({});
  EXPECT_TRUE(o.started);
  EXPECT_EQ(o.exit_status, 3);
  EXPECT_EQ(terrain::plot_error_markup(o.last_err), "Plot Error: no elevations &amp; &lt;none&gt;");
  EXPECT_FALSE(o.revised);
}

TEST_F(TerrainRun, NoOutputFileImportsNothing) {
  // The tool succeeds and prints a report but never creates the output file, so exit status 0
  // alone must not produce a revised mission.
  write_tool("echo 'WP1\t3.0\tclimb'\nexit 0\n");
  terrain::Params p;
  p.replace = true;
  const auto o = run(p);
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_EQ(o.out_lines, std::vector<std::string>{"WP1\t3.0\tclimb\n"});
  EXPECT_FALSE(o.revised);
  // Nothing of the run is left running, so its group number is not kept to be signalled.
  EXPECT_TRUE(terrain::run_groups().empty());
}

TEST_F(TerrainRun, ToolThatCannotStart) {
  setenv("PATH", "/nonexistent", 1);
  const auto o = run({});
  EXPECT_FALSE(o.started);
}

TEST_F(TerrainRun, RevisedMissionGetsTheHome) {
  // Copies the mission it was given to the output file, as a revision.
  write_tool(
      "for a; do case $a in --output=*) out=${a#--output=};; esac; last=$a; done\n"
      "cp \"$last\" \"$out\"\necho done\n");
  terrain::Params p;
  p.lat = 50.5;
  p.lon = -1.25;
  p.replace = true;
  // The mission built by run() sets no home, so the 50.5 and -1.25 expected below come from the
  // parameters; homey is the latitude and homex the longitude.
  const auto o = run(p);
  ASSERT_TRUE(o.revised);
  EXPECT_EQ(o.revised->homey, 50.5);
  EXPECT_EQ(o.revised->homex, -1.25);
  ASSERT_EQ(o.revised->size(), 1u);
  EXPECT_EQ(o.revised->ways()[0].alt, 40);
}

TEST_F(TerrainRun, RemovingPlotsEndsOnlyOwnRuns) {
  // A plot window: a long-lived "gnuplot" the tool leaves behind, holding its pipes.
  const std::string gp = g_root + "/bin/gnuplot";
  // The folder lasts as long as the process, so a link left by a repeated run of this test is
  // accepted.
  ASSERT_EQ(symlink("/bin/sleep", gp.c_str()) == 0 || errno == EEXIST, true);
  const std::string mark = g_root + "/plotpid";
  write_tool("gnuplot 300 &\necho $! > " + mark + "\necho plotted\n");
  // Someone else's gnuplot, in no run's group.
  gchar* av[] = {const_cast<gchar*>(gp.c_str()), const_cast<gchar*>("300"), nullptr};
  GPid other = 0;
  // Without automatic reaping the process stays a child of the test, which can then collect it
  // with waitpid at the end.
  ASSERT_TRUE(g_spawn_async(nullptr, av, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                            &other, nullptr));
  const auto o = run({});
  EXPECT_EQ(o.out_lines, std::vector<std::string>{"plotted\n"});
  std::ifstream in(mark);
  pid_t plot = 0;
  in >> plot;
  // A failed read leaves 0, and kill with pid 0 would address the test's own process group.
  ASSERT_GT(plot, 0);
  EXPECT_TRUE(alive(plot));
  // The tool itself has exited, but its group is still remembered because the plot window lives in
  // it.
  EXPECT_EQ(terrain::run_groups().size(), 1u);
  terrain::remove_plots();
  // The plot window was reparented; it is gone once nothing answers for its pid.
  EXPECT_TRUE(testsupport::pump_until([&] {
    // The file cannot be read once the process is gone, which leaves the line empty. The state
    // follows the command name in brackets, so ") Z" marks a zombie, which also counts as ended.
    std::ifstream st("/proc/" + std::to_string(plot) + "/stat");
    std::string s;
    std::getline(st, s);
    return s.empty() || s.find(") Z") != std::string::npos;
  }));
  EXPECT_TRUE(alive(other));
  EXPECT_TRUE(terrain::run_groups().empty());
  kill(other, SIGTERM);
  waitpid(other, nullptr, 0);
}

}  // namespace

namespace {

TEST(TerrainHome, ChoiceOfTheStartingHome) {
  const geo::Position centre{50, 1};
  // Stands in for the map view and looks at latitude only: 50.5 is inside, 10 is outside.
  auto near = [](const geo::Position& p) { return p.lat > 49 && p.lat < 51; };
  struct Case {
    const char* what;
    std::string dialog;
    geo::Position home;
    std::optional<std::string> text;
    double lat;
    bool place, defaults;
  };
  const Case cases[] = {
      {"TOVO_HOME with a blank", "", {0, 0}, "50.5 1.5", 50.5, true, true},
      {"TOVO_HOME with a comma", "", {0, 0}, "50.25,1.5", 50.25, true, true},
      {"outside the view", "", {0, 0}, "10 10", 50, true, true},
      {"no home text", "", {0, 0}, std::nullopt, 50, true, true},
      {"three parts", "", {0, 0}, "1 2 3", 50, true, true},
      {"placed already", "", {50.75, 1}, "50.5 1.5", 50.75, false, true},
      {"second opening keeps the typed values",
       "50.75 1",
       {50.75, 1},
       std::nullopt,
       50.75,
       false,
       false},
  };
  // A home other than 0,0 wins over the text, so 50.75 stays and place is false. Otherwise a
  // usable text inside the view is taken, as with 50.5, and the centre's 50 is the fallback. Text
  // already in the dialog turns read_defaults off.
  for (const auto& c : cases) {
    const auto h = terrain::choose_home(c.dialog, c.home, c.text, near, centre);
    EXPECT_EQ(h.pos.lat, c.lat) << c.what;
    EXPECT_EQ(h.place, c.place) << c.what;
    EXPECT_EQ(h.read_defaults, c.defaults) << c.what;
  }
}

}  // namespace
