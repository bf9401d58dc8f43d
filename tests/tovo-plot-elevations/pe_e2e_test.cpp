// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of tovo-plot-elevations: the built program against an embedded loopback
// elevation service and real gnuplot (a stand-in gnuplot only for the interactive terminals).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "mission.hpp"
#include "pe_http_server.hpp"
#include "pe_point_decoder.hpp"
#include "test_support.hpp"

namespace {

using testsupport::read_file;
using testsupport::write_file;

// Runs the built program as a child process and checks its exit status, both output streams, the
// files it writes and the requests it sends. The fixture gives each test a fresh folder and
// server, and run() points the child at them through its environment. Service computes elevations
// from the points it receives, so expected altitudes can be worked out by hand. A test sets
// Service's fields before run() to spoil the replies, and reads server.requests() afterwards to
// see how far the program got.
const char* kKeyText = "test-key-123";
// The child gets the key in this form through its environment, while its requests must carry
// kKeyText.
const char* kKeyBase64 = "dGVzdC1rZXktMTIz";

std::string program() {
  return testsupport::build_path("tovo-plot-elevations/tovo-plot-elevations");
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The extra pair of braces around each inner object makes a one-element array of it, so the
// heights sit at resourceSets[0].resources[0].elevations.
std::string reply_of(const std::vector<int>& elev) {
  nlohmann::json j = {
      {"resourceSets", {{{"resources", {{{"elevations", elev}, {"zoomLevel", 14}}}}}}},
      {"statusCode", 200},
      {"statusDescription", "OK"}};
  return j.dump();
}

// Ground: 100 m at the home, rising 1 m per 1e-4 degree of latitude; path samples carry a
// hill in their middle.
struct Service {
  // Adds one elevation more than there were points.
  bool wrong_size = false;
  bool drop_path = false;  // the path request gets no answer
  size_t pad = 0;          // blanks after the list reply's JSON
  bool announce = true;    // Content-Length given
  petest::HttpResponse operator()(const petest::HttpRequest& r) const {
    std::string path = lower(r.path);
    // A body that does not begin with "points=" is decoded as an empty string.
    std::string pts = r.body.rfind("points=", 0) == 0 ? r.body.substr(7) : "";
    auto decoded = petest::decode_points(pts);
    if (!decoded) return {400, "{}"};
    std::vector<int> elev;
    if (path == "/rest/v1/elevation/list/") {
      // For latitude 54.355 this is 100 + 50 = 150, for 54.36 it is 200 and for 54.352 it is 120.
      // Rounding keeps a floating-point difference just under a whole number from losing a metre.
      for (const auto& p : *decoded)
        elev.push_back(100 + static_cast<int>(std::lround((p.lat - 54.35) * 1e4)));
      if (wrong_size) elev.push_back(1);
    } else if (path == "/rest/v1/elevation/polyline/") {
      if (drop_path) return {0, ""};
      int n = std::atoi(r.param("samp").c_str());
      // With 8 samples, number 4 is the 400 m hill and the others are 120 m. The samples ignore
      // the points sent, so the path starts at 120 m although the list reply puts the home at 100
      // m.
      for (int i = 0; i < n; ++i) elev.push_back(i == n / 2 ? 400 : 120);
    } else {
      return {404, "{}"};
    }
    // Trailing blanks leave the JSON valid, so only the size of the reply changes.
    return {200, reply_of(elev) + std::string(pad, ' '), announce};
  }
};

// The home of 0,0 counts as none: without a -home option the program stops with "No home and
// relative altitudes". Several tests find and replace exact attribute text in this string, so a
// change to item 2 must be carried over to them.
const char* kMission = R"(<?xml version="1.0" encoding="utf-8"?>
<mission>
  <version value="42"></version>
  <tovo zoom="14" cx="-4.52" cy="54.355" home-x="0" home-y="0"></tovo>
  <missionitem no="1" action="WAYPOINT" lat="54.355" lon="-4.52" alt="40"
     parameter1="0" parameter2="0" parameter3="0"></missionitem>
  <missionitem no="2" action="WAYPOINT" lat="54.36" lon="-4.51" alt="60"
     parameter1="0" parameter2="0" parameter3="0"></missionitem>
  <missionitem no="3" action="LAND" lat="54.352" lon="-4.521" alt="0"
     parameter1="0" parameter2="0" parameter3="0"></missionitem>
</mission>
)";

class PlotElevations : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(work.file("m.xml"), kMission);
    std::filesystem::create_directory(work.file("bin"));
  }

  // HOME leads to the work folder, where tests place the .elev-plot.rc defaults file, and TMPDIR
  // puts the plot folder there too. PATH starts with path_prefix, which is empty unless
  // fake_gnuplot() was called.
  std::map<std::string, std::string> env(const std::string& url) const {
    return {{"TOVO_MAPS_REST_URL", url},
            {"TOVO_MAPS_KEY", kKeyBase64},
            {"TMPDIR", work.path()},
            {"HOME", work.path()},
            {"PATH", path_prefix + std::getenv("PATH")}};
  }

  testsupport::ProcessResult run(const std::vector<std::string>& args,
                                 std::map<std::string, std::string> extra = {},
                                 int timeout_s = 120) {
    std::vector<std::string> argv = {program()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto e = env(server.base_url());
    // Entries in `extra` replace the defaults, and an empty value removes the variable in the
    // child, as run_process treats it. The child also runs in the work folder, so tests can name
    // missions relatively, as "m.xml".
    for (auto& [k, v] : extra) e[k] = v;
    return testsupport::run_process(argv, e, work.path(), timeout_s);
  }

  // One line "2026/12/29 06:03:42 message\n"; with `prefix` the message may go on.
  static void expect_fatal_line(const std::string& err, const std::string& message,
                                bool prefix = false) {
    // Date (10), blank (1), time (8) and blank (1) make 20 characters, so the message begins at
    // index 20.
    ASSERT_GE(err.size(), 20u) << err;
    EXPECT_EQ(err[4], '/');
    EXPECT_EQ(err[7], '/');
    EXPECT_EQ(err[13], ':');
    EXPECT_EQ(err[19], ' ');
    // Also rules out a usage text or a second message after the fatal line.
    EXPECT_EQ(testsupport::split_lines(err).size(), 1u) << err;
    if (prefix)
      EXPECT_EQ(err.substr(20, message.size()), message) << err;
    else
      EXPECT_EQ(err.substr(20), message + "\n");
  }

  // A stand-in gnuplot that offers `terminals` and keeps a copy of each script it is given.
  void fake_gnuplot(const std::string& terminals) {
    // Called with -e the script only lists terminals; otherwise it copies its second argument, the
    // plot script, to seen.plt. `terminals` stands between single quotes in the shell code and so
    // must not contain one.
    std::string script = "#!/bin/sh\nif [ \"$1\" = -e ]; then printf '%s\\n' '" + terminals +
                         "'; exit 0; fi\ncp \"$2\" '" + work.file("seen.plt") + "'\nexit 0\n";
    write_file(work.file("bin/gnuplot"), script);
    chmod(work.file("bin/gnuplot").c_str(), 0755);
    path_prefix = work.file("bin") + ":";
  }

  testsupport::TempDir work;
  Service service;
  // Declared after `service`, so the handler's target is built before the server and destroyed
  // after it.
  petest::HttpServer server{[this](const petest::HttpRequest& r) { return service(r); }};
  std::string path_prefix;
};

TEST_F(PlotElevations, NormalRunWithHomeMarginRthAltOutputAndSvg) {
  auto r =
      run({"--no-mission-alts", "--home=54.35000000,-4.52000000", "--margin=20", "--rth-alt=50",
           "--output=" + work.file("out.xml"), "-no-graph", "-svg", work.file("p.svg"), "m.xml"});
  ASSERT_EQ(r.status, 0) << r.err;

  // Three legs: HOME to WP1, WP1 to WP2, WP2 to WP3; tovo reads the tab-separated angle.
  auto lines = testsupport::split_lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // "HOME -  WP1" is 11 characters, and the tab is the twelfth.
  EXPECT_EQ(lines[0].substr(0, 12), "HOME -  WP1\t");
  EXPECT_NE(lines[1].find(" WP1 -  WP2\t"), std::string::npos);
  for (const auto& l : lines) {
    // A line holds the leg, a tab, the angle, a tab and the direction, so f2 marks the end of the
    // angle.
    auto f1 = l.find('\t'), f2 = l.find('\t', f1 + 1);
    ASSERT_NE(f2, std::string::npos);
    EXPECT_TRUE(l.substr(f2 + 1) == "(climb)" || l.substr(f2 + 1) == "(dive)") << l;
    // The degree sign takes two bytes in UTF-8, so the last two bytes before the tab are compared.
    EXPECT_EQ(l.substr(f2 - 2, 2), "\u00b0");
  }
  EXPECT_EQ(read_file(work.file("tovomission-angles.txt")), r.out);
  struct stat st {};
  ASSERT_EQ(stat(work.file("tovomission-angles.txt").c_str(), &st), 0);
  // Only the owner may read or write the file, whose text equals standard output.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The service saw the key, every point once (home first) and then a path request.
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(lower(reqs[0].path), "/rest/v1/elevation/list/");
  EXPECT_EQ(reqs[0].param("key"), kKeyText);
  EXPECT_EQ(reqs[0].headers["content-type"], "text/plain; charset=utf-8");
  EXPECT_EQ(reqs[0].headers["content-length"], std::to_string(reqs[0].body.size()));
  // The first 7 characters are "points=".
  auto pts = petest::decode_points(reqs[0].body.substr(7));
  ASSERT_TRUE(pts);
  // The home and three waypoints, in that order, so index 2 below is WP2.
  ASSERT_EQ(pts->size(), 4u);
  EXPECT_DOUBLE_EQ((*pts)[0].lat, 54.35);
  EXPECT_DOUBLE_EQ((*pts)[2].lon, -4.51);
  EXPECT_EQ(lower(reqs[1].path), "/rest/v1/elevation/polyline/");
  EXPECT_EQ(reqs[1].param("key"), kKeyText);
  int samp = std::atoi(reqs[1].param("samp").c_str());
  EXPECT_EQ(samp, 8);  // 2 x 4 points is below 1.6 km / 30

  // The revised mission: relative altitudes clear ground + margin and the hill.
  auto mm = pe::read_xml_mission(read_file(work.file("out.xml")));
  EXPECT_EQ(mm.version, "0.0-rc0");
  EXPECT_EQ(mm.segments[0].meta.generator, "tovo-plot-elevations");
  EXPECT_EQ(mm.segments[0].meta.zoom, 14);
  const auto& items = mm.segments[0].items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_GE(items[0].alt, 50 + 20);    // WP1 ground 150, home 100
  EXPECT_GE(items[1].alt, 400 - 100);  // raised over the hill
  EXPECT_EQ(items[2].flag, pe::kLastItemFlag);
  // Finding the version element at exactly the header's length proves that nothing stands between
  // the opening mission tag and it.
  EXPECT_EQ(read_file(work.file("out.xml")).find("\n  <version value=\"0.0-rc0\"></version>\n"),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n <mission>").size());

  std::string svg = read_file(work.file("p.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("Mission Elevation"), std::string::npos);
  // No plot folder is left behind.
  for (auto& e : std::filesystem::directory_iterator(work.path()))
    EXPECT_NE(e.path().filename().string().rfind(".mplot", 0), 0u) << e.path();

  // Unlike the plot folder, this file has a fixed place that TMPDIR does not move.
  std::string text = read_file("/tmp/.tovomission.json");
  // With exceptions turned off, bad JSON gives a discarded value, which the is_array check turns
  // into an ordinary test failure.
  auto data = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(data.is_array());
  EXPECT_EQ(data.size(), 4u);
  // rfind with position 0 matches only at the start, so this is a prefix check. Gz is the home's
  // ground height, 100.
  EXPECT_EQ(text.rfind("[{\"X\":-4.52,\"Y\":54.35,\"D\":0.0,\"Gz\":100,", 0), 0u) << text;
}

TEST_F(PlotElevations, UplandAndForceAlt) {
  auto r = run({"--no-mission-alts", "--home=54.35,-4.52", "--upland", "--force-alt=1",
                "--output=" + work.file("out.xml"), "-no-graph", "m.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto items = pe::read_xml_mission(read_file(work.file("out.xml"))).segments[0].items;
  ASSERT_EQ(items.size(), 3u);
  // Forcing absolute mode shows as a p3 of 1 in every item, where the source mission has 0.
  for (const auto& it : items) EXPECT_EQ(it.p3, 1) << it.no;
  EXPECT_EQ(items[0].alt, 150);  // absolute: the ground under WP1 (150), no margin
  EXPECT_EQ(items[2].action, "LAND");
  // The landing point lies at latitude 54.352, and (54.352 - 54.35) * 1e4 = 20 above the base of
  // 100 gives 120.
  EXPECT_EQ(items[2].p2, 120);  // landing elevation above sea level
}

TEST_F(PlotElevations, FirstWaypointAtHomeStillMatchesTheReply) {
  auto r = run({"--home=54.355,-4.52", "-no-graph", "m.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto pts = petest::decode_points(server.requests()[0].body.substr(7));
  ASSERT_TRUE(pts);
  // The home has the same coordinates as WP1 but is still sent as a point of its own. Merging the
  // two would give three elevations for four profile entries.
  EXPECT_EQ(pts->size(), 4u);
}

TEST_F(PlotElevations, HelpTextByteForByte) {
  auto r = run({"-h"});
  // Asking for help is a success, yet the text goes to standard error and standard output stays
  // empty.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The usage names the program as it was started, which is the full build path here.
  EXPECT_EQ(r.err, "Usage of " + program() +
                       " [options] missionfile\n"
                       "  -dump\n    \tDump  internal data, exit\n"
                       "  -force-alt int\n    \tForce Altitude Mode (-1=from mission, 0=Relative, "
                       "1=Absolute (default -1)\n"
                       "  -home string\n    \thome as DD.dddd,DDD.dddd\n"
                       "  -keep\n    \tKeep intermediate plt files\n"
                       "  -margin int\n    \tClearance margin (m)\n"
                       "  -no-graph\n    \tNo interactive plot\n"
                       "  -no-mission-alts\n    \tIgnore extant mission altitudes\n"
                       "  -output string\n    \tRevised mission file\n"
                       "  -rth-alt int\n    \tRTH altitude (m)\n"
                       "  -svg string\n    \tSVG graph file\n"
                       "  -upland\n    \tUpdate landing elevation offset\n"
                       "\n");
  // Defaults from the file show in the usage.
  write_file(work.file(".elev-plot.rc"), "margin=20\nhome = 1.5,2.5\n");
  // The blanks around "=" in the home line are accepted. A number's default is shown bare and a
  // string's in quotes.
  auto d = run({"--help"});
  EXPECT_NE(d.err.find("Clearance margin (m) (default 20)\n"), std::string::npos);
  EXPECT_NE(d.err.find("home as DD.dddd,DDD.dddd (default \"1.5,2.5\")\n"), std::string::npos);
}

TEST_F(PlotElevations, BadOptionsAndRefusedSvgName) {
  // The last name contains a double quote, and the plot script writes the SVG name between double
  // quotes.
  for (auto args : std::vector<std::vector<std::string>>{
           {"-bogus", "m.xml"}, {"--margin=abc", "m.xml"}, {"-svg=a\"b.svg", "m.xml"}}) {
    auto r = run(args);
    // Mistakes in options end with status 2 and the usage, while the run-time failures in
    // FatalLines end with status 1.
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("\nUsage of "), std::string::npos) << r.err;
    EXPECT_TRUE(server.requests().empty());
  }
}

TEST_F(PlotElevations, FatalLines) {
  struct Case {
    std::vector<std::string> args;
    // Laid over the fixture's environment. The empty TOVO_MAPS_KEY is therefore unset in the
    // child, and "***" covers a key that is present but is not base64.
    std::map<std::string, std::string> env;
    std::string message;
  } cases[] = {
      {{"-no-graph"}, {}, "need mission"},
      {{"-no-graph", "nosuch.xml"}, {}, "No such file or directory"},
      {{"-no-graph", "m.xml"}, {}, "No home and relative altitudes"},
      {{"-home=54.35,-4.52", "-no-graph", "m.xml"}, {{"TOVO_MAPS_KEY", ""}}, "TOVO_MAPS_KEY"},
      {{"-home=54.35,-4.52", "-no-graph", "m.xml"}, {{"TOVO_MAPS_KEY", "***"}}, "TOVO_MAPS_KEY"},
      {{"-home=54.35,-4.52", "-no-graph", "m.xml"},
       {{"TOVO_MAPS_TIMEOUT", "0"}},
       "TOVO_MAPS_TIMEOUT"},
      {{"-home=54.35,-4.52", "-no-graph", "m.xml"},
       {{"TOVO_MAPS_TIMEOUT", "5s"}},
       "TOVO_MAPS_TIMEOUT"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args, c.env);
    EXPECT_EQ(r.status, 1) << c.message;
    // Only part of the text is compared, since some entries give just the variable's name.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // "2026/12/29 06:03:42 message"
    ASSERT_GE(r.err.size(), 20u);
    EXPECT_EQ(r.err[4], '/');
    EXPECT_EQ(r.err[7], '/');
    EXPECT_EQ(r.err[13], ':');
    EXPECT_EQ(r.err[19], ' ');
  }
}

// Each damaged mission stops the tool before any request, and no revised mission is made.
TEST_F(PlotElevations, DamagedMissionFilesAreFatal) {
  std::string text = kMission;
  // The search in `with` starts here, so a replacement can only hit item 2 or what follows it.
  auto item2 = text.find("<missionitem no=\"2\"");
  auto with = [&](const std::string& from, const std::string& to) {
    // Works on a copy, so each case carries a single fault. `from` must occur after item2, because
    // replace throws when the position is npos.
    std::string t = text;
    t.replace(t.find(from, item2), from.size(), to);
    return t;
  };
  struct Case {
    // The first case cuts 40 characters into item 2, in the middle of its lat attribute. The
    // second keeps all three items whole and lacks only the closing mission tag.
    std::string content;
    std::string message;
  } cases[] = {
      {text.substr(0, item2 + 40), "read bad.xml: not a complete mission file ("},
      {text.substr(0, text.find("</mission>")), "read bad.xml: not a complete mission file ("},
      {with("lat=\"54.36\"", "lat=\"NaN\""),
       "Mission item 2 (WAYPOINT): latitude NaN out of range"},
      {with("lat=\"54.36\"", "lat=\"1e308\""),
       "Mission item 2 (WAYPOINT): latitude 1e+308 out of range"},
      {with("lon=\"-4.51\"", "lon=\"9e13\""),
       "Mission item 2 (WAYPOINT): longitude 9e+13 out of range"},
  };
  for (const auto& c : cases) {
    write_file(work.file("bad.xml"), c.content);
    auto r = run({"--home=54.35,-4.52", "-no-graph", "--output=" + work.file("out.xml"), "bad.xml"},
                 {}, 30);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    // A message ending in "(" is compared as a prefix, because further detail follows the bracket;
    // the others must match to the end of the line.
    expect_fatal_line(r.err, c.message, c.message.back() == '(');
    // An output file was asked for, so its absence shows that the run stopped before writing.
    EXPECT_FALSE(std::filesystem::exists(work.file("out.xml"))) << c.message;
    EXPECT_TRUE(server.requests().empty());
  }
}

TEST_F(PlotElevations, DeeplyNestedMissionIsRead) {
  std::string text = kMission;
  // Takes the items alone, without the XML header and the outer mission tags, so that they can be
  // wrapped again.
  auto body = text.substr(text.find("<missionitem"));
  body = body.substr(0, body.rfind("</mission>"));
  std::string nest;
  // A reader that recursed once per element could run out of stack at this depth.
  for (int i = 0; i < 50000; ++i) nest += "<mission>";
  nest += body;
  for (int i = 0; i < 50000; ++i) nest += "</mission>";
  write_file(work.file("deep.xml"), nest);
  auto r = run({"--home=54.35,-4.52", "-dump", "deep.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_array()) << r.out.substr(0, 200);
  // All three waypoints are found at the innermost level; the home makes the fourth entry.
  EXPECT_EQ(j.size(), 4u);
}

TEST_F(PlotElevations, HomeOffTheGlobeIsABadValue) {
  // The arguments also cover three separators between latitude and longitude: a comma, a blank and
  // a semicolon.
  struct Case {
    std::string arg;
    std::string complaint;
  } cases[] = {
      {"--home=NaN,-4.52",
       "invalid value \"NaN,-4.52\" for option -home: latitude NaN out of range"},
      {"--home=54.35 1e308",
       "invalid value \"54.35 1e308\" for option -home: longitude 1e+308 out of range"},
      {"--home=-90.5;0", "invalid value \"-90.5;0\" for option -home: latitude -90.5 out of range"},
  };
  for (const auto& c : cases) {
    auto r = run({c.arg, "-no-graph", "m.xml"});
    // A bad coordinate given as an option ends with 2 and the usage, whereas the same fault inside
    // a mission file ends with 1.
    EXPECT_EQ(r.status, 2) << c.arg;
    EXPECT_EQ(r.err.rfind(c.complaint + "\nUsage of ", 0), 0u) << r.err;
  }
  // The defaults file's home is the option's default, refused alike.
  write_file(work.file(".elev-plot.rc"), "home=54.35,inf\n");
  auto r = run({"-no-graph", "m.xml"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err.rfind("invalid value \"54.35,inf\" for option -home: longitude +Inf out of range\n", 0),
      0u)
      << r.err;
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(PlotElevations, FifosAreNotOpened) {
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here. A
  // program that waited would be killed after 30 seconds and give status -1.
  ASSERT_EQ(mkfifo(work.file("fifo.xml").c_str(), 0600), 0);
  auto r = run({"--home=54.35,-4.52", "-no-graph", "fifo.xml"}, {}, 30);
  EXPECT_EQ(r.status, 1);
  expect_fatal_line(r.err, "open fifo.xml: not a regular file");
  // A FIFO in place of the defaults file is passed over like an unreadable file.
  ASSERT_EQ(mkfifo(work.file(".elev-plot.rc").c_str(), 0600), 0);
  auto d = run({"--home=54.35,-4.52", "-dump", "m.xml"}, {}, 30);
  EXPECT_EQ(d.status, 0) << d.err;
  // Both runs share the server: the first made no request and the dump made only the list request.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PlotElevations, ServiceThatNeverAnswersTimesOut) {
  petest::SilentListener silent;
  // The program's own limit of 1 second has to fire well before run_process kills it at 30, which
  // would give status -1 instead of 1.
  auto r = run({"--home=54.35,-4.52", "-no-graph", "m.xml"},
               {{"TOVO_MAPS_REST_URL", silent.base_url()}, {"TOVO_MAPS_TIMEOUT", "1"}}, 30);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("/REST/v1/Elevation/List/ failed: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("timed out"), std::string::npos) << r.err;
  // The request URL carries the key as a parameter, so the message may name the path but not the
  // query.
  EXPECT_EQ(r.err.find("key="), std::string::npos) << r.err;
}

TEST_F(PlotElevations, OversizedReplyIsRefused) {
  // A usable reply padded past the limit, with its length announced and without.
  service.pad = 2 * 1024 * 1024;
  // With Content-Length the size is known from the headers; without it the limit can only be
  // noticed while the body is being read.
  for (bool announce : {true, false}) {
    service.announce = announce;
    auto r = run({"--home=54.35,-4.52", "-no-graph", "m.xml"}, {}, 30);
    EXPECT_EQ(r.status, 1) << announce;
    EXPECT_NE(r.err.find("/REST/v1/Elevation/List/ failed: reply larger than 1048576 bytes\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Under the limit the padding is harmless.
  service.pad = 512 * 1024;
  auto ok = run({"--home=54.35,-4.52", "-dump", "m.xml"}, {}, 30);
  EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST_F(PlotElevations, ServiceDownIsAnErrorWithoutTheKey) {
  std::string url = "http://127.0.0.1:" + std::to_string(petest::closed_port());
  auto r = run({"--home=54.35,-4.52", "-no-graph", "--output=" + work.file("out.xml"), "m.xml"},
               {{"TOVO_MAPS_REST_URL", url}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The message must still say which host was tried, although key and query are left out.
  EXPECT_NE(r.err.find("127.0.0.1"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(kKeyText), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("key="), std::string::npos) << r.err;
  EXPECT_EQ(testsupport::split_lines(r.err).size(), 1u);
  // The elevations are needed before any altitude can be revised, so no output file may appear.
  EXPECT_FALSE(std::filesystem::exists(work.file("out.xml")));
}

TEST_F(PlotElevations, PathRequestFailingIsFatal) {
  service.drop_path = true;
  auto r = run({"--home=54.35,-4.52", "-no-graph", "m.xml"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("/REST/v1/Elevation/Polyline/ failed: "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("key="), std::string::npos) << r.err;
  // The list request succeeded, yet no angles may be printed once the path request has failed.
  EXPECT_EQ(r.out, "");
  // One list and one path request, so the unanswered one was not tried again.
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(PlotElevations, ReplyOfTheWrongSize) {
  service.wrong_size = true;
  auto r = run({"--home=54.35,-4.52", "-no-graph", "m.xml"});
  // Five elevations arrive for four points. This error has its own form: status 2 and a bare
  // message without the date and time that expect_fatal_line looks for.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Bing return size error\n");
  // The count is checked before the path request would be sent.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PlotElevations, UnwritableOutput) {
  auto r =
      run({"--home=54.35,-4.52", "-no-graph", "--output=" + work.file("no/such/out.xml"), "m.xml"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no/such/out.xml"), std::string::npos) << r.err;
  // Failing to write the mission also keeps the angles from being printed.
  EXPECT_EQ(r.out, "");
}

TEST_F(PlotElevations, PlantedLinkAtTheAnglesFileIsNotFollowed) {
  write_file(work.file("victim"), "keep me");
  // The link has the name under which the program writes its angles, inside its working folder.
  std::filesystem::create_symlink(work.file("victim"), work.file("tovomission-angles.txt"));
  auto r = run({"--home=54.35,-4.52", "-no-graph", "m.xml"});
  // Not being able to write the angles file is reported on standard error but does not fail the
  // run.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(work.file("victim")), "keep me");
  EXPECT_NE(r.err.find("tovomission-angles.txt"), std::string::npos);
}

TEST_F(PlotElevations, InteractiveTerminalProbe) {
  // Both wxt and x11 are on offer, and the script is expected to choose wxt.
  fake_gnuplot("   svg  W3C\n   wxt  wxWidgets\n   x11  X11");
  auto r = run({"--home=54.35,-4.52", "-svg", work.file("p.svg"), "m.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string plt = read_file(work.file("seen.plt"));
  EXPECT_NE(plt.find("set terminal wxt size 960,400\n"), std::string::npos) << plt;
  // The script saves the interactive terminal, draws into the SVG file, then restores the terminal
  // and plots again, so one run yields both the file and the window.
  EXPECT_NE(plt.find("set terminal push\n"), std::string::npos);
  EXPECT_NE(plt.find("set output \"" + work.file("p.svg") + "\"\n"), std::string::npos);
  EXPECT_NE(plt.find("set terminal pop\nset output\nreplot\n"), std::string::npos);

  fake_gnuplot("   svg  W3C\n  dumb  ascii");
  auto none = run({"--home=54.35,-4.52", "m.xml"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "No gnuplot / terminal\n");

  auto missing = run({"--home=54.35,-4.52", "-svg", work.file("q.svg"), "-no-graph", "m.xml"},
                     {{"PATH", work.file("nowhere")}});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("gnuplot"), std::string::npos) << missing.err;
  EXPECT_FALSE(std::filesystem::exists(work.file("q.svg")));
}

TEST_F(PlotElevations, KeepLeavesThePlotFiles) {
  auto r = run({"--home=54.35,-4.52", "-no-graph", "-keep", "-svg", work.file("p.svg"),
                "--margin=10", "m.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string dir;
  // Only the start of the folder's name is fixed, so it is looked up by prefix.
  for (auto& e : std::filesystem::directory_iterator(work.path()))
    if (e.path().filename().string().rfind(".mplot", 0) == 0) dir = e.path();
  ASSERT_FALSE(dir.empty());
  std::string plt = read_file(dir + "/tovomission.plt");
  EXPECT_EQ(plt.rfind("#!/usr/bin/gnuplot -p\n", 0), 0u);
  EXPECT_NE(plt.find("Margin 10m"), std::string::npos);
  EXPECT_EQ(plt.find("Adjust"), std::string::npos);
  EXPECT_EQ(read_file(dir + "/mission.csv").rfind("Dist\tMission\n0\t100\t100\n", 0), 0u);
  // At distance 0 the ground is the first path sample, 120, not the home's 100 from the list
  // reply; the margin column adds 10.
  EXPECT_EQ(read_file(dir + "/terrain.csv").rfind("Dist\tAMSL\tMargin\n0\t120\t130\n", 0), 0u);
}

TEST_F(PlotElevations, DumpPrintsTheProfileAndStops) {
  auto r = run({"--home=54.35,-4.52", "-dump", "m.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_array());
  EXPECT_EQ(j.size(), 4u);
  EXPECT_EQ(j[0]["Wpname"], "HOME");
  // WP1 follows the home at index 1, and its latitude of 54.355 gives 100 + 50.
  EXPECT_EQ(j[1]["Gz"], 150);
  // Only the list request was made: a dump ends before the path between the points is asked for.
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
