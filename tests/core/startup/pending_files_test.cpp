// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/pending_files.hpp"

#include "log_tail.hpp"
#include "test_support.hpp"

#include <glib.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Installs the program's MIME package into the private user data folder before GIO
// reads the MIME database for the first time.
class MimeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { install_mime_package(); }
};
const auto* mime_env = ::testing::AddGlobalTestEnvironment(new MimeEnvironment);

class Recorder : public cli::PendingFileHandler {
 public:
  std::vector<std::string> calls;
  void open_mission_file(const std::string& p) override { calls.push_back("mission " + p); }
  bool load_overlay(const std::string& p) override {
    calls.push_back("kml " + p);
    return true;
  }
  void flash_overlay_indicator() override { calls.push_back("flash"); }
  void replay_session_log(const std::string& p) override { calls.push_back("tovo " + p); }
  void replay_blackbox(const std::string& p) override { calls.push_back("bbox " + p); }
  void replay_transmitter_log(const std::string& p) override { calls.push_back("otx " + p); }
};

const char* kMissionXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mission>\n<!--mw planner 0.01-->\n"
    "<missionitem no=\"1\" action=\"WAYPOINT\" lat=\"50.1\" lon=\"-1.5\" "
    "alt=\"20\"/>\n</mission>\n";
const char* kMissionJson =
    "{\"meta\":{\"cx\":1.0,\"cy\":2.0},\"mission\":[{\"no\":1,\"action\":\"WAYPOINT\"}]}";
const char* kSessionLog = "{\"type\":\"environment\",\"utime\":1.0,\"host\":\"x\"}\n";
const char* kBlackbox =
    "H Product:Blackbox flight data recorder by Nicholas Sherlock\nH Data version:2\n";
const char* kOtx = "Date,Time,1RSS(dB),RQly(%),GPS\n2024-01-01,10:00:00.000,-50,100,0 0\n";
const char* kKml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
    "<Document/></kml>\n";

std::string logged() { return testsupport::LogTail::whole().text(); }

}  // namespace

TEST(ContentType, SortsFileArguments) {
  TempDir d;
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no such file
    const char* field;     // expected pending field, or "" for ignored
  } cases[] = {
      {"survey.mission", kMissionXml, "mission"},
      {"survey.xml", kMissionXml, "mission"},
      {"route.json", kMissionJson, "mission"},
      {"other.json", "{\"a\":1}", ""},
      {"absent.mission", nullptr, "mission"},
      {"tovo_2024-01-01_101010.log", kSessionLog, "tovo"},
      {"session.log", kSessionLog, "tovo"},
      {"syslog.log", "Jan  1 00:00:00 host kernel: hello\n", ""},
      {"LOG00001.TXT", kBlackbox, "bbox"},
      {"flight.bbl", kBlackbox, "bbox"},
      {"notes.txt", "just some words\n", ""},
      {"model-2024-01-01.csv", kOtx, "otx"},
      {"table.csv", "a,b,c\n1,2,3\n", ""},
      {"overlay.kml", kKml, "kml"},
  };
  for (const auto& c : cases) {
    std::string path = d.file(c.name);
    if (c.contents) write_file(path, c.contents);
    cli::PendingFiles p;
    cli::guess_content_type(path, p, false);
    std::string got = !p.mission.empty()       ? "mission"
                      : !p.replay_tovo.empty() ? "tovo"
                      : !p.replay_bbox.empty() ? "bbox"
                      : !p.replay_otx.empty()  ? "otx"
                      : !p.kml.empty()         ? "kml"
                                               : "";
    EXPECT_EQ(got, c.field) << c.name;
  }
}

TEST(ContentType, UrisLaterArgumentsAndKmz) {
  TempDir d;
  write_file(d.file("a.mission"), kMissionXml);
  write_file(d.file("b.mission"), kMissionXml);
  write_file(d.file("one.kml"), kKml);
  write_file(d.file("two,with comma.kml"), kKml);
  write_file(d.file("zipped.kmz"), std::string("PK\x03\x04", 4) + "rest");
  cli::PendingFiles p;
  gchar* uri = g_filename_to_uri(d.file("a.mission").c_str(), nullptr, nullptr);
  cli::guess_content_type(uri, p, false);
  g_free(uri);
  EXPECT_EQ(p.mission, d.file("a.mission"));
  cli::guess_content_type(d.file("b.mission"), p, false);
  EXPECT_EQ(p.mission, d.file("b.mission")) << "a later mission replaces an earlier one";

  cli::guess_content_type("file://not a uri", p, false);
  EXPECT_EQ(p.mission, d.file("b.mission"));

  cli::guess_content_type(d.file("one.kml"), p, false);
  cli::guess_content_type(d.file("zipped.kmz"), p, false);
  cli::guess_content_type(d.file("two,with comma.kml"), p, false);
  EXPECT_EQ(p.kml, (std::vector<std::string>{d.file("one.kml"), d.file("two,with comma.kml")}));
  cli::guess_content_type(d.file("zipped.kmz"), p, true);
  EXPECT_EQ(p.kml.back(), d.file("zipped.kmz"));
}

TEST(OpenPending, OrderAndMissingFiles) {
  TempDir d;
  for (auto n : {"m.mission", "k1.kml", "k3.kml", "s.log", "b.TXT"}) write_file(d.file(n), "x");
  cli::PendingFiles p;
  p.mission = d.file("m.mission");
  p.kml = {d.file("k1.kml"), d.file("k2.kml"), d.file("k3.kml")};
  p.replay_tovo = d.file("s.log");
  p.replay_bbox = d.file("b.TXT");
  Recorder r;
  cli::open_pending_files(p, r);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"mission " + d.file("m.mission"),
                                               "kml " + d.file("k1.kml"), "kml " + d.file("k3.kml"),
                                               "flash", "tovo " + d.file("s.log")}));
  EXPECT_NE(logged().find("CLI provided file \"" + d.file("k2.kml") + "\" not found\n"),
            std::string::npos);
  // The blackbox replay waits for the next opening.
  EXPECT_TRUE(p.mission.empty() && p.kml.empty() && p.replay_tovo.empty());
  EXPECT_EQ(p.replay_bbox, d.file("b.TXT"));
  r.calls.clear();
  cli::open_pending_files(p, r);
  EXPECT_EQ(r.calls, std::vector<std::string>{"bbox " + d.file("b.TXT")});
}

TEST(OpenPending, ResolvesLinksAndSkipsMissing) {
  TempDir d;
  write_file(d.file("real.mission"), "x");
  ASSERT_EQ(symlink(d.file("real.mission").c_str(), d.file("link.mission").c_str()), 0);
  cli::PendingFiles p;
  p.mission = d.file("link.mission");
  p.replay_otx = d.file("gone.csv");
  Recorder r;
  cli::open_pending_files(p, r);
  char* real = realpath(d.file("real.mission").c_str(), nullptr);
  EXPECT_EQ(r.calls, std::vector<std::string>{std::string("mission ") + real});
  free(real);
  EXPECT_TRUE(p.replay_otx.empty()) << "a chosen replay is cleared even when missing";
  EXPECT_NE(logged().find("gone.csv\" not found"), std::string::npos);
}

TEST(OpenPending, TitleFromFile) {
  EXPECT_EQ(cli::title_for_file("/home/u/missions/field.mission"), "tovo = field.mission");
}
