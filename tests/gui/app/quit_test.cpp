// SPDX-License-Identifier: GPL-3.0-or-later
// tovo started as a user starts it and quit from outside: the start-up report, the bus
// name, the "quit" action through org.gtk.Actions, the exit command waited for, the
// service's Quit signal, and the tile proxy of the map sources ended by the exit handler.
// A missing or broken UI file ends the start with status 1 and one line on standard error.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "child_process.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"
#include "x_window.hpp"

using namespace testsupport;

namespace {

std::string tovo() { return build_path("src/tovo/tovo"); }

std::vector<std::string> tovo_argv() {
  std::vector<std::string> argv{tovo()};
  if (geteuid() == 0) argv.push_back("--really-really-run-as-root");
  return argv;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// A session bus of the test's own, named to the programs started only.
struct Bus : PrivateBus {
  Bus() : PrivateBus(BusKind::session, {.environment = false}) {}
};

// The real program on a bus of its own, with an exit command that sleeps and leaves a mark
// and a map-sources file whose tile proxy leaves a mark when it is told to end. The map
// shows that source, whose tiles are asked of a loopback port that nothing serves.
struct RunningTovo : ::testing::Test {
  Bus bus;
  TempDir d;
  int quits = 0;
  guint watch = 0;
  std::unique_ptr<ChildProcess> app;
  LogTail log;

  void SetUp() override {
    ASSERT_TRUE(bus.ok());
    const std::string config = d.file("config");
    std::filesystem::create_directories(config + "/glib-2.0/settings");
    std::filesystem::create_directories(config + "/tovo");
    write_file(d.file("proxy.sh"), "trap 'touch " + d.file("proxy-term") +
                                       "; exit 0' TERM\necho 'Port: 1'\nsleep 1000 &\nwait $!\n");
    write_file(d.file("exit.sh"), "sleep 1\ntouch " + d.file("exit-mark") + "\n");
    write_file(config + "/tovo/sources.json",
               R"({"sources": [{"id": "loop", "name": "Loopback", "license": "test",
                   "license_uri": "http://127.0.0.1/", "min_zoom": 0, "max_zoom": 19,
                   "tile_size": 256,
                   "uri_format": "http://127.0.0.1:1/#Z#/#X#/#Y#.png",
                   "spawn": "sh )" +
                   d.file("proxy.sh") + R"("}]})");
    // The settings reach the program through a key file of its own.
    write_file(config + "/glib-2.0/settings/keyfile",
               "[org/tovokit/planner]\nmap-sources='sources.json'\ndefault-map='Loopback'\n"
               "atexit='sh " +
                   d.file("exit.sh") + "'\n");
    watch = g_dbus_connection_signal_subscribe(
        bus.connection(), nullptr, "org.tovokit.tovo", "Quit", "/org/tovokit/tovo", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
            gpointer n) { ++*static_cast<int*>(n); },
        &quits, nullptr);
    app = std::make_unique<ChildProcess>(
        tovo_argv(), ChildProcess::Output::collect,
        std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                           {"GSETTINGS_BACKEND", "keyfile"},
                                           {"XDG_CONFIG_HOME", config},
                                           {"NO_AT_BRIDGE", "1"}});
    ASSERT_TRUE(app->started()) << app->err();
    ASSERT_TRUE(pump_until([&] { return bus.has_owner("org.tovokit.tovo"); }, 30000))
        << log.text() << app->err();
  }

  void TearDown() override { g_dbus_connection_signal_unsubscribe(bus.connection(), watch); }

  // The program ended by itself with status 0, after the exit command, with the service's
  // Quit sent and the tile proxy told to end.
  void expect_quit_sequence() {
    ASSERT_TRUE(app->wait(30000)) << log.text();
    EXPECT_EQ(app->status(), 0) << app->err();
    EXPECT_TRUE(exists(d.file("exit-mark")));
    EXPECT_TRUE(pump_until([&] { return quits == 1; }));
    EXPECT_TRUE(pump_until([&] { return exists(d.file("proxy-term")); }));
  }
};

TEST_F(RunningTovo, TheQuitActionEndsTheProgramInOrder) {
  // The report, in its order, before the window.
  const std::string text = log.text();
  size_t at = 0;
  for (const char* line : {"buildinfo: ", "toolinfo: ", "version: tovo ", "WM: ", "GL: ",
                           "hypervisor: ", "Get map preference\n", "Show main window\n"}) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << text;
    at = found;
  }
  // The map shows the file's source, not one of the library's outside the machine.
  EXPECT_EQ(text.find("gsettings blank default-map"), std::string::npos) << text;
  GVariant* reply = bus.call("org.kelbrin.tovo", "/org/kelbrin/tovo", "org.gtk.Actions", "Activate",
                             g_variant_new("(sava{sv})", "quit", nullptr, nullptr));
  if (reply) g_variant_unref(reply);
  expect_quit_sequence();
}

TEST_F(RunningTovo, ClosingTheWindowRunsTheSameSequence) {
  const GPid pid = app->pid();
  ASSERT_TRUE(pump_until([&] { return xwindow::send_delete_to_pid(pid); }, 30000));
  expect_quit_sequence();
}

TEST(TovoQuit, AMissingOrBrokenUiFileEndsWithStatusOne) {
  Bus bus;
  TempDir empty;
  TempDir config;
  const std::map<std::string, std::string> base = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                                   {"NO_AT_BRIDGE", "1"}};

  auto env = base;
  env["XDG_DATA_DIRS"] = empty.path();
  auto missing = run_process(tovo_argv(), env, empty.path(), 30);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "No UI definition file\n");

  // The user's folder comes first in the lookup, so its broken copy is the one loaded.
  std::filesystem::create_directories(config.path() + "/tovo");
  write_file(config.file("tovo/menubar.ui"),
             "<interface><object class=\"NoSuchWidget\" id=\"menubar\"/></interface>");
  env = base;
  env["XDG_CONFIG_HOME"] = config.path();
  auto broken = run_process(tovo_argv(), env, empty.path(), 30);
  EXPECT_EQ(broken.status, 1);
  EXPECT_TRUE(broken.err.starts_with("Builder: ")) << broken.err;
  EXPECT_EQ(split_lines(broken.err).size(), 1u) << broken.err;
}

}  // namespace
