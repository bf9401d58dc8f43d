// SPDX-License-Identifier: GPL-3.0-or-later
// The store in a child process with its own schema folders and backend: the start-up
// check of the schema, the user's own schema folder, and values the backend holds in a
// form the schema does not allow.
#include <gtest/gtest.h>

#include <glib/gstdio.h>

#include "test_support.hpp"

using testsupport::run_process;
using testsupport::TempDir;

namespace {

const std::string schema_dir = std::string(TOVO_BINARY_DIR) + "/data/schemas";

// An environment in which only `schemas` (or no folder at all) holds compiled schemas.
std::map<std::string, std::string> only_schemas(const TempDir& tmp, const std::string& schemas) {
  g_mkdir_with_parents((tmp.path() + "/data").c_str(), 0700);
  g_mkdir_with_parents((tmp.path() + "/sys").c_str(), 0700);
  return {{"GSETTINGS_SCHEMA_DIR", schemas},
          {"XDG_DATA_HOME", tmp.path() + "/data"},
          {"XDG_DATA_DIRS", tmp.path() + "/sys"}};
}

void compile_schema(const std::string& dir, const std::string& xml) {
  g_mkdir_with_parents(dir.c_str(), 0700);
  testsupport::write_file(dir + "/org.tovokit.planner.gschema.xml", xml);
  auto r = run_process({TOVO_GLIB_COMPILE_SCHEMAS, "--strict", dir});
  ASSERT_EQ(r.status, 0) << r.err;
}

}  // namespace

TEST(SettingsProbe, InstalledSchemaPassesTheStartCheck) {
  auto r = run_process({TOVO_SETTINGS_PROBE, "require"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ok\n");
}

TEST(SettingsProbe, MissingSchemaEndsWithOneClearLine) {
  TempDir tmp;
  auto r = run_process({TOVO_SETTINGS_PROBE, "require"}, only_schemas(tmp, ""));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(testsupport::split_lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("\"org.tovokit.planner\" is not installed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cmake --install"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("GSETTINGS_SCHEMA_DIR"), std::string::npos) << r.err;
}

TEST(SettingsProbe, OutdatedSchemaEndsWithOneClearLine) {
  TempDir tmp;
  compile_schema(tmp.path() + "/old", R"(<schemalist>
  <schema id="org.tovokit.planner" path="/org/tovokit/planner/">
    <key name="device-names" type="as"><default>[]</default></key>
    <key name="default-map" type="i"><default>0</default></key>
  </schema>
</schemalist>
)");
  auto r = run_process({TOVO_SETTINGS_PROBE, "require"}, only_schemas(tmp, tmp.path() + "/old"));
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(testsupport::split_lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("out of date (key \"default-map\""), std::string::npos) << r.err;

  // The store itself reads what fits and leaves the rest at its initial values.
  r = run_process({TOVO_SETTINGS_PROBE, "get", "devices", "defmap", "zoom"},
                  only_schemas(tmp, tmp.path() + "/old"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "devices=[]\ndefmap=(none)\nzoom=12\n");
}

// Without any schema the store holds its initial values and saves nothing.
TEST(SettingsProbe, StoreWithoutSchema) {
  TempDir tmp;
  auto env = only_schemas(tmp, "");
  auto r = run_process({TOVO_SETTINGS_PROBE, "get", "settings", "zoom", "devices", "wp-text"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "settings=(none)\nzoom=12\ndevices=(none)\nwp-text=Sans 144/#ff000080\n");
  // The store says so in the program log, in a folder of its own here.
  const std::string log_dir = tmp.path() + "/log";
  g_mkdir_with_parents(log_dir.c_str(), 0700);
  env["TOVO_LOG_DIR"] = log_dir;
  r = run_process({TOVO_SETTINGS_PROBE, "save"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  GDir* dir = g_dir_open(log_dir.c_str(), 0, nullptr);
  ASSERT_NE(dir, nullptr);
  std::string log;
  while (const char* name = g_dir_read_name(dir))
    log += testsupport::read_file(log_dir + "/" + name);
  g_dir_close(dir);
  EXPECT_NE(log.find(" no local settings\n"), std::string::npos) << log;
}

// A schema the user compiled into their own folder wins over the installed one.
TEST(SettingsProbe, UserSchemaFolderComesFirst) {
  TempDir tmp;
  auto env = only_schemas(tmp, schema_dir);
  std::string xml =
      testsupport::read_file(testsupport::source_path("data/org.tovokit.planner.gschema.xml"));
  auto at = xml.find("<default>12</default>", xml.find("name=\"default-zoom\""));
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, 21, "<default>5</default>");
  compile_schema(tmp.path() + "/data/glib-2.0/schemas", xml);
  auto r = run_process({TOVO_SETTINGS_PROBE, "get", "zoom"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "zoom=5\n");

  // An unreadable compiled file there is passed over without a word.
  testsupport::write_file(tmp.path() + "/data/glib-2.0/schemas/gschemas.compiled", "garbage");
  r = run_process({TOVO_SETTINGS_PROBE, "get", "zoom"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "zoom=12\n");
  EXPECT_EQ(r.err, "");
}

// Values a settings file holds in a form the schema does not allow: the mistyped ones
// read as the schema default, the out-of-range ones are corrected by the store.
TEST(SettingsProbe, MistypedAndOutOfRangeValuesInTheSettingsFile) {
  TempDir tmp;
  auto env = only_schemas(tmp, schema_dir);
  env["GSETTINGS_BACKEND"] = "keyfile";
  env["XDG_CONFIG_HOME"] = tmp.path() + "/config";
  g_mkdir_with_parents((tmp.path() + "/config/glib-2.0/settings").c_str(), 0700);
  testsupport::write_file(tmp.path() + "/config/glib-2.0/settings/keyfile",
                          "[org/tovokit/planner]\n"
                          "default-zoom='seven'\n"
                          "default-nav-speed=true\n"
                          "display-dms=yes\n"
                          "forward='sideways'\n"
                          "device-names='/dev/ttyACM0'\n"
                          "smartport-fuel-unit='mah'\n"
                          "default-altitude=150\n"
                          "display-distance=9\n"
                          "display-speed=uint32 4\n"
                          "speak-interval=3\n"
                          "log-path=''\n"
                          "gpsd-host=''\n");
  auto r = run_process(
      {TOVO_SETTINGS_PROBE, "get", "zoom", "nav-speed", "dms", "forward", "devices",
       "smartport-fuel", "altitude", "p-distance", "p-speed", "speakint", "logpath", "gpsdhost"},
      env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "zoom=12\nnav-speed=2.5\ndms=false\nforward=0\ndevices=[]\nsmartport-fuel=2\n"
            "altitude=150\np-distance=0\np-speed=0\nspeakint=15\nlogpath=(none)\ngpsdhost=\n");
}
