// SPDX-License-Identifier: GPL-3.0-or-later
// The D-Bus service on a private session bus, with the real gdbus program as client:
// the published interface, every method's reply, the internal signals and their
// defaults, uploads that are answered in every case, the state signals as a monitor
// sees them, the property, masked device names, malformed missions and strange callers.
#include "core/dbus/tovo_server.hpp"

#include "gdbus_client.hpp"
#include "log_capture.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using dbustest::Client;
using dbustest::gdbus;
using dbustest::gdbus_call;
using dbustest::variant_text;
using testsupport::pump_until;

namespace {

struct Reply {
  int status = -1;
  std::string out;  // without the trailing newline
  std::string err;
};

std::string chomp(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

const char kMissionXml[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<mission><version value=\"t\"></version>"
    "<missionitem no=\"1\" action=\"WAYPOINT\" lat=\"50.1\" lon=\"-1.5\" alt=\"30\" "
    "parameter1=\"0\" parameter2=\"0\" parameter3=\"0\"></missionitem>"
    "<missionitem no=\"2\" action=\"WAYPOINT\" lat=\"50.2\" lon=\"-1.5\" alt=\"30\" "
    "parameter1=\"0\" parameter2=\"0\" parameter3=\"0\"></missionitem>"
    "<missionitem no=\"3\" action=\"RTH\" lat=\"0\" lon=\"0\" alt=\"0\" parameter1=\"0\" "
    "parameter2=\"0\" parameter3=\"0\" flag=\"165\"></missionitem></mission>\n";

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.ok()) << "the private bus did not start";
    server = std::make_unique<TovoServer>();
    std::string error;
    reg_id = server->register_object(bus.connection(), TovoServer::OBJECT_PATH, &error);
    ASSERT_NE(reg_id, 0u) << error;
    own_id = g_bus_own_name_on_connection(
        bus.connection(), TovoServer::BUS_NAME, G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) {
          static_cast<ServiceTest*>(self)->acquired = true;
        },
        nullptr, this, nullptr);
    ASSERT_TRUE(pump_until([&] { return acquired; })) << "the bus name was not acquired";
  }
  void TearDown() override {
    if (own_id) g_bus_unown_name(own_id);
    server.reset();
  }

  Reply run(const std::vector<std::string>& argv, int timeout_ms = 20000) {
    Client c(argv);
    Reply r;
    if (!c.wait(timeout_ms)) {
      ADD_FAILURE() << "client did not end: " << argv[1] << " " << c.err();
      return r;
    }
    r.status = c.status();
    r.out = chomp(c.out());
    r.err = chomp(c.err());
    return r;
  }
  Reply call(const std::string& method, const std::vector<std::string>& args = {}) {
    return run(gdbus_call(bus, method, args));
  }
  // The reply text of a call that must succeed.
  std::string ok(const std::string& method, const std::vector<std::string>& args = {}) {
    Reply r = call(method, args);
    EXPECT_EQ(r.status, 0) << method << ": " << r.err;
    return r.out;
  }

  dbustest::ServiceBus bus;
  std::unique_ptr<TovoServer> server;
  guint reg_id = 0;
  guint own_id = 0;
  bool acquired = false;
};

// ---- the published interface ----

struct Arg {
  std::string name, type;
};
struct Member {
  std::vector<Arg> in, out;
};

// The interface as the service promises it: names, types and directions.
const std::map<std::string, Member>& expected_methods() {
  static const std::map<std::string, Member> m = {
      {"GetStateNames", {{}, {{"names", "as"}, {"result", "i"}}}},
      {"GetVelocity", {{}, {{"speed", "u"}, {"course", "u"}}}},
      {"GetPolarCoordinates", {{}, {{"range", "u"}, {"direction", "u"}, {"azimuth", "u"}}}},
      {"GetHome", {{}, {{"latitude", "d"}, {"longitude", "d"}, {"altitude", "i"}}}},
      {"GetLocation", {{}, {{"latitude", "d"}, {"longitude", "d"}, {"altitude", "i"}}}},
      {"GetState", {{}, {{"result", "i"}}}},
      {"GetWaypointNumber", {{}, {{"result", "i"}}}},
      {"GetSats", {{}, {{"nsats", "y"}, {"fix", "y"}}}},
      {"SetMission", {{{"mission", "s"}}, {{"result", "u"}}}},
      {"LoadMission", {{{"filename", "s"}}, {{"result", "u"}}}},
      {"ClearMission", {{}, {}}},
      {"LoadBlackbox", {{{"filename", "s"}}, {}}},
      {"LoadTovoLog", {{{"filename", "s"}}, {}}},
      {"GetDevices", {{}, {{"devices", "as"}}}},
      {"UploadMission", {{{"to_eeprom", "b"}}, {{"result", "i"}}}},
      {"ConnectionStatus", {{}, {{"device", "s"}, {"result", "b"}}}},
      {"ConnectDevice", {{{"device", "s"}}, {{"result", "b"}}}},
  };
  return m;
}

const std::map<std::string, std::vector<Arg>>& expected_signals() {
  static const std::map<std::string, std::vector<Arg>> s = {
      {"HomeChanged", {{"latitude", "d"}, {"longitude", "d"}, {"altitude", "i"}}},
      {"LocationChanged", {{"latitude", "d"}, {"longitude", "d"}, {"altitude", "i"}}},
      {"PolarChanged", {{"range", "u"}, {"direction", "u"}, {"azimuth", "u"}}},
      {"VelocityChanged", {{"speed", "u"}, {"course", "u"}}},
      {"StateChanged", {{"state", "i"}}},
      {"SatsChanged", {{"nsats", "y"}, {"fix", "y"}}},
      {"WaypointChanged", {{"wp", "i"}}},
      {"Quit", {}},
  };
  return s;
}

std::vector<Arg> args_of(GDBusArgInfo** a) {
  std::vector<Arg> out;
  for (; a && *a; a++) out.push_back({(*a)->name ? (*a)->name : "", (*a)->signature});
  return out;
}

void expect_args(const std::string& where, const std::vector<Arg>& got,
                 const std::vector<Arg>& want) {
  ASSERT_EQ(got.size(), want.size()) << where;
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(got[i].name, want[i].name) << where << " argument " << i;
    EXPECT_EQ(got[i].type, want[i].type) << where << " argument " << i;
  }
}

TEST_F(ServiceTest, IntrospectionSeenByAClientMatchesTheInterface) {
  Reply r = run(gdbus(bus, "introspect", {"--xml"}));
  ASSERT_EQ(r.status, 0) << r.err;
  GError* err = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(r.out.c_str(), &err);
  ASSERT_NE(node, nullptr) << err->message;
  GDBusInterfaceInfo* iface = g_dbus_node_info_lookup_interface(node, "org.tovokit.tovo");
  ASSERT_NE(iface, nullptr) << r.out;

  size_t methods = 0;
  for (GDBusMethodInfo** m = iface->methods; m && *m; m++, methods++) {
    auto it = expected_methods().find((*m)->name);
    ASSERT_NE(it, expected_methods().end()) << "unexpected method " << (*m)->name;
    expect_args(std::string((*m)->name) + " in", args_of((*m)->in_args), it->second.in);
    expect_args(std::string((*m)->name) + " out", args_of((*m)->out_args), it->second.out);
  }
  EXPECT_EQ(methods, 17u);

  size_t signals = 0;
  for (GDBusSignalInfo** s = iface->signals; s && *s; s++, signals++) {
    auto it = expected_signals().find((*s)->name);
    ASSERT_NE(it, expected_signals().end()) << "unexpected signal " << (*s)->name;
    expect_args((*s)->name, args_of((*s)->args), it->second);
  }
  EXPECT_EQ(signals, 8u);

  ASSERT_NE(iface->properties, nullptr);
  ASSERT_NE(iface->properties[0], nullptr);
  EXPECT_EQ(iface->properties[1], nullptr);
  EXPECT_STREQ(iface->properties[0]->name, "DbusPosInterval");
  EXPECT_STREQ(iface->properties[0]->signature, "u");
  EXPECT_EQ(iface->properties[0]->flags,
            static_cast<GDBusPropertyInfoFlags>(G_DBUS_PROPERTY_INFO_FLAGS_READABLE |
                                                G_DBUS_PROPERTY_INFO_FLAGS_WRITABLE));
  g_dbus_node_info_unref(node);
}

// ---- read-only methods ----

TEST_F(ServiceTest, ReadMethodsAnswerTheInitialState) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GetState", "(0,)"},
      {"GetWaypointNumber", "(-1,)"},
      {"GetLocation", "(0.0, 0.0, 0)"},
      {"GetHome", "(0.0, 0.0, 0)"},
      {"GetVelocity", "(uint32 0, uint32 0)"},
      {"GetPolarCoordinates", "(uint32 0, uint32 0, uint32 0)"},
      {"GetSats", "(byte 0x00, byte 0x00)"},
  };
  for (const auto& [method, want] : cases) EXPECT_EQ(ok(method), want) << method;
}

TEST_F(ServiceTest, ReadMethodsAnswerWhatTheApplicationStored) {
  server->state = TovoServerState::POSHOLD;
  server->waypoint = 4;
  server->location = {51.25, -1.125, 123};
  server->home = {51.5, -1.75, -12};
  server->velocity = {17, 359};
  server->polar = {4200, 270, 3};
  server->sats = {14, 3};
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GetState", "(10,)"},
      {"GetWaypointNumber", "(4,)"},
      {"GetLocation", "(51.25, -1.125, 123)"},
      {"GetHome", "(51.5, -1.75, -12)"},
      {"GetVelocity", "(uint32 17, uint32 359)"},
      {"GetPolarCoordinates", "(uint32 4200, uint32 270, uint32 3)"},
      {"GetSats", "(byte 0x0e, byte 0x03)"},
  };
  for (const auto& [method, want] : cases) EXPECT_EQ(ok(method), want) << method;
}

TEST_F(ServiceTest, GetStateNamesGivesTheFifteenNamesWithoutPrefix) {
  EXPECT_EQ(ok("GetStateNames"),
            "(['DISARMED', 'MANUAL', 'ACRO', 'HORIZON', 'ANGLE', 'CRUISE', 'RTH', 'LAND', 'WP', "
            "'HEADFREE', 'POSHOLD', 'ALTHOLD', 'LAUNCH', 'AUTOTUNE', 'UNDEFINED'], 15)");
  const auto names = TovoServer::get_state_names();
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names.front(), "DISARMED");
  EXPECT_EQ(names.back(), "UNDEFINED");
}

// ---- command methods and their internal signals ----

TEST_F(ServiceTest, CommandMethodsRunTheirSignalBeforeTheReply) {
  std::vector<std::string> seen;
  server->signal_i_set_mission().connect([&](const std::string& text) {
    seen.push_back("set-mission " + std::to_string(text.size()));
    return 3u;
  });
  server->signal_i_load_mission().connect([&](const std::string& f) {
    seen.push_back("load-mission " + f);
    return 7u;
  });
  server->signal_i_clear_mission().connect([&] { seen.push_back("clear-mission"); });
  server->signal_i_load_blackbox().connect(
      [&](const std::string& f) { seen.push_back("load-blackbox " + f); });
  server->signal_i_load_tovo_log().connect(
      [&](const std::string& f) { seen.push_back("load-tovo-log " + f); });

  EXPECT_EQ(ok("SetMission", {variant_text(kMissionXml)}), "(uint32 3,)");
  EXPECT_EQ(ok("LoadMission", {variant_text("/tmp/a b.mission")}), "(uint32 7,)");
  EXPECT_EQ(ok("ClearMission"), "()");
  EXPECT_EQ(ok("LoadBlackbox", {variant_text("/logs/LOG00001.TXT")}), "()");
  EXPECT_EQ(ok("LoadTovoLog", {variant_text("/logs/tovo_2026.log")}), "()");
  EXPECT_EQ(seen, (std::vector<std::string>{"set-mission " + std::to_string(sizeof kMissionXml - 1),
                                            "load-mission /tmp/a b.mission", "clear-mission",
                                            "load-blackbox /logs/LOG00001.TXT",
                                            "load-tovo-log /logs/tovo_2026.log"}));
}

TEST_F(ServiceTest, JsonMissionTextReachesTheApplication) {
  std::string got;
  server->signal_i_set_mission().connect([&](const std::string& text) {
    got = text;
    return 1u;
  });
  const std::string json =
      R"({"meta":{"cx":-1.5,"cy":50.1},"mission":[{"no":1,"action":"WAYPOINT",)"
      R"("lat":50.1,"lon":-1.5,"alt":30,"p1":0,"p2":0,"p3":0,"flag":165}]})";
  EXPECT_EQ(ok("SetMission", {variant_text(json)}), "(uint32 1,)");
  EXPECT_EQ(got, json);
}

TEST_F(ServiceTest, MethodsWithoutHandlersAnswerDefaults) {
  server->devices = {"/dev/ttyACM0"};
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"SetMission", variant_text(kMissionXml)}, "(uint32 0,)"},
      {{"LoadMission", variant_text("/nowhere.mission")}, "(uint32 0,)"},
      {{"ClearMission"}, "()"},
      {{"LoadBlackbox", variant_text("x")}, "()"},
      {{"LoadTovoLog", variant_text("x")}, "()"},
      {{"ConnectDevice", variant_text("/dev/ttyACM0")}, "(false,)"},
      // No handler reports an open link: not even the first entry counts as connected.
      {{"ConnectionStatus"}, "('', false)"},
      {{"GetDevices"}, "(['/dev/ttyACM0'],)"},
      {{"UploadMission", "true"}, "(0,)"},
  };
  for (const auto& [argv, want] : cases) {
    std::vector<std::string> args(argv.begin() + 1, argv.end());
    EXPECT_EQ(ok(argv[0], args), want) << argv[0];
  }
}

TEST_F(ServiceTest, SetMissionOfAnEmptyDocumentIsHandedOnAndGivesZero) {
  int calls = 0;
  server->signal_i_set_mission().connect([&](const std::string&) {
    calls++;
    return 0u;
  });
  for (const char* text :
       {"<mission/>", "<?xml version=\"1.0\"?><MISSION></MISSION>", "{\"missions\": []}", "{}"}) {
    EXPECT_EQ(ok("SetMission", {variant_text(text)}), "(uint32 0,)") << text;
  }
  EXPECT_EQ(calls, 4);
}

TEST_F(ServiceTest, MalformedMissionTextGetsAnErrorReplyAndReachesNobody) {
  int calls = 0;
  server->signal_i_set_mission().connect([&](const std::string&) {
    calls++;
    return 1u;
  });
  const std::vector<std::string> texts = {
      "",
      "<mission><missionitem no=\"1\"",
      "<html><body/></html>",
      // Entity expansion and external entities are refused, not expanded or fetched.
      "<?xml version=\"1.0\"?><!DOCTYPE mission [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><mission>&b;</mission>",
      "<?xml version=\"1.0\"?><!DOCTYPE mission [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<mission><missionitem no=\"1\" action=\"&x;\"/></mission>",
      "{\"mission\": [",
      "[1, 2, 3]",
      std::string(200, '[') + std::string(200, ']'),
      "not a mission at all",
  };
  for (const auto& text : texts) {
    Reply r = call("SetMission", {variant_text(text)});
    EXPECT_NE(r.status, 0) << text;
    EXPECT_NE(r.err.find("org.freedesktop.DBus.Error.InvalidArgs"), std::string::npos)
        << text << ": " << r.err;
  }
  EXPECT_EQ(calls, 0);
  // The service goes on answering.
  EXPECT_EQ(ok("GetState"), "(0,)");
}

TEST_F(ServiceTest, AHandlerThatThrowsGivesAnAnswerNotACrash) {
  server->signal_i_set_mission().connect(
      [](const std::string&) -> uint32_t { throw std::runtime_error("disk on fire"); });
  server->signal_i_upload_mission().connect([](bool) { throw std::runtime_error("no link"); });
  Reply r = call("SetMission", {variant_text(kMissionXml)});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("disk on fire"), std::string::npos) << r.err;
  EXPECT_EQ(ok("UploadMission", {"false"}), "(-1,)");
  EXPECT_FALSE(server->upload_pending());
}

// ---- devices ----

class DeviceTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    if (HasFatalFailure()) return;
    server->signal_i_get_devices().connect([this] {
      refills++;
      server->devices = {"/dev/ttyACM0", "mqtt://pilot:s3cret@broker.lan:1883/tovo/craft",
                         "tcp://localhost:5760", "wss://u:pw@broker.lan/mqtt"};
      return active;
    });
  }
  int refills = 0;
  int32_t active = -1;
};

TEST_F(DeviceTest, DeviceListsMaskMqttPasswords) {
  EXPECT_EQ(ok("GetDevices"),
            "(['/dev/ttyACM0', 'mqtt://pilot:****@broker.lan:1883/tovo/craft', "
            "'tcp://localhost:5760', 'wss://u:****@broker.lan/mqtt'],)");
  active = 1;
  EXPECT_EQ(ok("ConnectionStatus"), "('mqtt://pilot:****@broker.lan:1883/tovo/craft', true)");
  EXPECT_EQ(refills, 2);
}

TEST_F(DeviceTest, ConnectionStatusFollowsTheActiveIndex) {
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {-1, "('', false)"},
      {0, "('/dev/ttyACM0', true)"},
      {2, "('tcp://localhost:5760', true)"},
      // An index beyond the list is no open device (and no read past its end).
      {4, "('', false)"},
      {-7, "('', false)"},
  };
  for (const auto& [index, want] : cases) {
    active = index;
    EXPECT_EQ(ok("ConnectionStatus"), want) << index;
  }
}

TEST_F(DeviceTest, ConnectDeviceTakesTheMaskedNameItHandedOut) {
  std::vector<std::string> asked;
  server->signal_i_connect_device().connect([&](const std::string& d) {
    asked.push_back(d);
    return d == "tcp://localhost:5760";
  });
  ok("GetDevices");
  EXPECT_EQ(ok("ConnectDevice", {variant_text("mqtt://pilot:****@broker.lan:1883/tovo/craft")}),
            "(false,)");
  EXPECT_EQ(ok("ConnectDevice", {variant_text("tcp://localhost:5760")}), "(true,)");
  EXPECT_EQ(ok("ConnectDevice", {variant_text("/dev/ttyUSB9")}), "(false,)");
  EXPECT_EQ(asked, (std::vector<std::string>{"mqtt://pilot:s3cret@broker.lan:1883/tovo/craft",
                                             "tcp://localhost:5760", "/dev/ttyUSB9"}));
}

// ---- uploads ----

class UploadTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    if (HasFatalFailure()) return;
    server->signal_i_upload_mission().connect([this](bool to_eeprom) {
      requests.push_back(to_eeprom);
      if (refuse) server->report_upload_result(TovoServer::UPLOAD_REFUSED);
    });
  }
  std::unique_ptr<Client> start_upload(const char* to_eeprom) {
    const size_t before = requests.size();
    auto c = std::make_unique<Client>(gdbus_call(bus, "UploadMission", {to_eeprom}));
    EXPECT_TRUE(pump_until([&] { return requests.size() > before; }))
        << "the upload request did not arrive";
    return c;
  }
  std::string answer(Client& c) {
    EXPECT_TRUE(c.wait()) << c.err();
    EXPECT_EQ(c.status(), 0) << c.err();
    return chomp(c.out());
  }
  std::vector<bool> requests;
  bool refuse = false;
};

TEST_F(UploadTest, AnsweredWhenTheApplicationReportsTheEnd) {
  auto c = start_upload("true");
  // The call waits for the upload: nothing is answered yet.
  testsupport::pump_for(300);
  EXPECT_FALSE(c->poll());
  EXPECT_TRUE(server->upload_pending());
  server->report_upload_result(12);
  EXPECT_EQ(answer(*c), "(12,)");
  EXPECT_FALSE(server->upload_pending());
  EXPECT_EQ(requests, (std::vector<bool>{true}));
}

TEST_F(UploadTest, AnsweredWhenTheUploadTimesOut) {
  auto c = start_upload("false");
  server->report_upload_result(TovoServer::UPLOAD_TIMED_OUT);
  EXPECT_EQ(answer(*c), "(-2,)");
  EXPECT_EQ(requests, (std::vector<bool>{false}));
}

TEST_F(UploadTest, AnsweredWhenTheApplicationRefuses) {
  refuse = true;
  auto c = start_upload("true");
  EXPECT_EQ(answer(*c), "(-1,)");
}

TEST_F(UploadTest, AReplacedCallIsAnsweredAndTheLaterOneGetsTheResult) {
  auto first = start_upload("false");
  auto second = start_upload("true");
  EXPECT_EQ(answer(*first), "(-3,)");
  EXPECT_TRUE(server->upload_pending());
  server->report_upload_result(5);
  EXPECT_EQ(answer(*second), "(5,)");
}

TEST_F(UploadTest, AFinishedUploadKeepsItsResultWhenTheNextCallComesFirst) {
  auto first = start_upload("false");
  // The end is reported, but a second call arrives before the idle answer runs.
  server->report_upload_result(9);
  server->upload_mission(true, [](int32_t) {});
  EXPECT_EQ(answer(*first), "(9,)");
}

TEST_F(UploadTest, AnsweredWhenTheServiceGoesAway) {
  auto c = start_upload("true");
  server.reset();
  EXPECT_EQ(answer(*c), "(-1,)");
}

// ---- state signals ----

TEST_F(ServiceTest, StateSignalsReachAMonitor) {
  Client monitor(gdbus(bus, "monitor", {}));
  // The monitor's match rule takes effect some time after it starts: emit a marker
  // until the monitor shows it.
  const bool ready = pump_until(
      [&] {
        server->signal_waypoint_changed().emit(-99);
        testsupport::pump_for(50);
        monitor.poll();
        return monitor.out().find("WaypointChanged (-99,)") != std::string::npos;
      },
      15000);
  ASSERT_TRUE(ready) << monitor.out() << monitor.err();

  server->signal_home_changed().emit(51.5, -0.25, 120);
  server->signal_location_changed().emit(51.25, -0.5, 88);
  server->signal_polar_changed().emit(1500, 90, 4);
  server->signal_velocity_changed().emit(12, 270);
  server->signal_state_changed().emit(TovoServerState::RTH);
  server->signal_sats_changed().emit(11, 3);
  server->signal_waypoint_changed().emit(3);
  server->signal_quit().emit();

  const std::vector<std::string> want = {
      "/org/tovokit/tovo: org.tovokit.tovo.HomeChanged (51.5, -0.25, 120)",
      "/org/tovokit/tovo: org.tovokit.tovo.LocationChanged (51.25, -0.5, 88)",
      "/org/tovokit/tovo: org.tovokit.tovo.PolarChanged (uint32 1500, uint32 90, uint32 4)",
      "/org/tovokit/tovo: org.tovokit.tovo.VelocityChanged (uint32 12, uint32 270)",
      "/org/tovokit/tovo: org.tovokit.tovo.StateChanged (6,)",
      "/org/tovokit/tovo: org.tovokit.tovo.SatsChanged (byte 0x0b, byte 0x03)",
      "/org/tovokit/tovo: org.tovokit.tovo.WaypointChanged (3,)",
      "/org/tovokit/tovo: org.tovokit.tovo.Quit ()",
  };
  ASSERT_TRUE(pump_until([&] {
    monitor.poll();
    return monitor.out().find("Quit ()") != std::string::npos;
  })) << monitor.out();
  // In emission order, after the markers.
  const std::string out = monitor.out();
  size_t at = out.rfind("WaypointChanged (-99,)");
  for (const auto& line : want) {
    const size_t pos = out.find(line, at);
    ASSERT_NE(pos, std::string::npos) << line << "\n" << out;
    at = pos;
  }
}

TEST_F(ServiceTest, SignalsStopWithTheRegistration) {
  EXPECT_TRUE(server->unregister_object(reg_id));
  EXPECT_FALSE(server->unregister_object(reg_id));
  Reply r = call("GetState");
  EXPECT_NE(r.status, 0);
  // Registered again, it answers again.
  std::string error;
  reg_id = server->register_object(bus.connection(), TovoServer::OBJECT_PATH, &error);
  ASSERT_NE(reg_id, 0u) << error;
  EXPECT_EQ(ok("GetState"), "(0,)");
  // A second object at the same path is refused with a reason.
  TovoServer other;
  EXPECT_EQ(other.register_object(bus.connection(), TovoServer::OBJECT_PATH, &error), 0u);
  EXPECT_FALSE(error.empty());
}

// ---- the property ----

TEST_F(ServiceTest, DbusPosIntervalReadsAndWritesWithOneNotificationPerChange) {
  std::vector<uint32_t> notified;
  server->signal_dbus_pos_interval_changed().connect([&](uint32_t v) { notified.push_back(v); });
  const std::string prop = "org.freedesktop.DBus.Properties.";
  EXPECT_EQ(ok(prop + "Get", {"org.tovokit.tovo", "DbusPosInterval"}), "(<uint32 2>,)");
  EXPECT_EQ(ok(prop + "Set", {"org.tovokit.tovo", "DbusPosInterval", "<uint32 5>"}), "()");
  EXPECT_EQ(server->get_dbus_pos_interval(), 5u);
  // The same value again: no notification.
  EXPECT_EQ(ok(prop + "Set", {"org.tovokit.tovo", "DbusPosInterval", "<uint32 5>"}), "()");
  server->set_dbus_pos_interval(5);
  EXPECT_EQ(ok(prop + "Set", {"org.tovokit.tovo", "DbusPosInterval", "<uint32 4294967295>"}), "()");
  server->set_dbus_pos_interval(0);
  EXPECT_EQ(ok(prop + "Get", {"org.tovokit.tovo", "DbusPosInterval"}), "(<uint32 0>,)");
  EXPECT_EQ(notified, (std::vector<uint32_t>{5, 4294967295u, 0}));
  // A value of another type is refused.
  Reply r = call(prop + "Set", {"org.tovokit.tovo", "DbusPosInterval", "<'ten'>"});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(server->get_dbus_pos_interval(), 0u);
}

// ---- callers ----

TEST_F(ServiceTest, CallersOfAnotherUnixUserAreRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  if (std::string(TOVO_SETPRIV).empty()) GTEST_SKIP() << "needs setpriv";
  int commands = 0;
  server->signal_i_clear_mission().connect([&] { commands++; });
  auto as_nobody = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(),
                {TOVO_SETPRIV, "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    return run(argv);
  };
  for (const auto& argv : {gdbus_call(bus, "ClearMission"), gdbus_call(bus, "GetState"),
                           gdbus_call(bus, "org.freedesktop.DBus.Properties.Get",
                                      {"org.tovokit.tovo", "DbusPosInterval"}),
                           gdbus_call(bus, "org.freedesktop.DBus.Properties.Set",
                                      {"org.tovokit.tovo", "DbusPosInterval", "<uint32 9>"})}) {
    Reply r = as_nobody(argv);
    EXPECT_NE(r.status, 0) << argv[9];
    EXPECT_NE(r.err.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos) << r.err;
  }
  EXPECT_EQ(commands, 0);
  EXPECT_EQ(server->get_dbus_pos_interval(), 2u);
  // The program's own user is still answered.
  EXPECT_EQ(ok("ClearMission"), "()");
  EXPECT_EQ(commands, 1);
}

TEST_F(ServiceTest, OnlyTheAllowedUserIsAnswered) {
  // The same check for a user other than the one running the test, whatever that is.
  server->set_allowed_uid(getuid() + 1);
  Reply r = call("GetState");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos) << r.err;
}

// On a direct connection there is no bus to ask: the peer's credentials decide.
TEST(DirectConnection, ThePeerIsCheckedByItsCredentials) {
  testsupport::TempDir dir;
  gchar* guid = g_dbus_generate_guid();
  GError* err = nullptr;
  GDBusServer* listener = g_dbus_server_new_sync(
      ("unix:dir=" + dir.path()).c_str(), G_DBUS_SERVER_FLAGS_NONE, guid, nullptr, nullptr, &err);
  g_free(guid);
  ASSERT_NE(listener, nullptr) << err->message;
  TovoServer server;
  server.state = TovoServerState::WP;
  GDBusConnection* served = nullptr;
  g_signal_connect(listener, "new-connection",
                   G_CALLBACK(+[](GDBusServer*, GDBusConnection* c, gpointer out) -> gboolean {
                     *static_cast<GDBusConnection**>(out) = G_DBUS_CONNECTION(g_object_ref(c));
                     return TRUE;
                   }),
                   &served);
  g_dbus_server_start(listener);

  GDBusConnection* client = nullptr;
  g_dbus_connection_new_for_address(
      g_dbus_server_get_client_address(listener), G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT,
      nullptr, nullptr,
      [](GObject*, GAsyncResult* res, gpointer out) {
        *static_cast<GDBusConnection**>(out) =
            g_dbus_connection_new_for_address_finish(res, nullptr);
      },
      &client);
  ASSERT_TRUE(pump_until([&] { return served && client; }));
  ASSERT_NE(server.register_object(served, TovoServer::OBJECT_PATH), 0u);

  auto get_state = [&]() {
    std::optional<std::pair<GVariant*, std::string>> result;
    struct Out {
      std::optional<std::pair<GVariant*, std::string>>* r;
    } out{&result};
    g_dbus_connection_call(
        client, nullptr, TovoServer::OBJECT_PATH, TovoServer::INTERFACE_NAME, "GetState", nullptr,
        G_VARIANT_TYPE("(i)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* c, GAsyncResult* res, gpointer o) {
          GError* e = nullptr;
          GVariant* v = g_dbus_connection_call_finish(G_DBUS_CONNECTION(c), res, &e);
          *static_cast<Out*>(o)->r = std::make_pair(v, e ? std::string(e->message) : "");
          if (e) g_error_free(e);
        },
        &out);
    EXPECT_TRUE(pump_until([&] { return result.has_value(); }));
    return result.value_or(std::make_pair(nullptr, std::string("no answer")));
  };

  auto [v, error] = get_state();
  ASSERT_NE(v, nullptr) << error;
  gint32 state = -1;
  g_variant_get(v, "(i)", &state);
  g_variant_unref(v);
  EXPECT_EQ(state, 8);

  server.set_allowed_uid(getuid() + 1);
  auto [refused, why] = get_state();
  EXPECT_EQ(refused, nullptr);
  EXPECT_NE(why.find("AccessDenied"), std::string::npos) << why;

  g_dbus_connection_close_sync(client, nullptr, nullptr);
  g_object_unref(client);
  g_dbus_server_stop(listener);
  g_object_unref(listener);
  testsupport::pump_for(50);
  g_object_unref(served);
}

// ---- in-process forms ----

using testsupport::LogCapture;

TEST(ServerInProcess, NullTextsAreRefusedWithTheirCondition) {
  TovoServer server;
  int calls = 0;
  server.signal_i_set_mission().connect([&](const std::string&) { return ++calls, 1u; });
  server.signal_i_load_mission().connect([&](const std::string&) { return ++calls, 1u; });
  server.signal_i_connect_device().connect([&](const std::string&) { return ++calls, true; });
  LogCapture log;
  EXPECT_EQ(server.set_mission(nullptr), std::optional<uint32_t>(0));
  EXPECT_EQ(server.load_mission(nullptr), 0u);
  EXPECT_FALSE(server.connect_device(nullptr));
  server.load_blackbox(nullptr);
  server.load_tovo_log(nullptr);
  EXPECT_EQ(calls, 0);
  for (const char* cond : {"mission != NULL", "filename != NULL", "device != NULL"})
    EXPECT_NE(log.text.find(cond), std::string::npos) << log.text;
}

TEST(ServerInProcess, UploadWithoutDBus) {
  TovoServer server;
  server.signal_i_upload_mission().connect([](bool) {});
  std::optional<int32_t> got;
  server.upload_mission(false, [&](int32_t r) { got = r; });
  server.report_upload_result(3);
  EXPECT_FALSE(got);  // from an idle call, not at once
  ASSERT_TRUE(pump_until([&] { return got.has_value(); }));
  EXPECT_EQ(*got, 3);
  EXPECT_EQ(server.upload_result, 3);
}

}  // namespace
