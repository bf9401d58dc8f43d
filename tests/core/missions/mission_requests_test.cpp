// SPDX-License-Identifier: GPL-3.0-or-later
// Outside mission requests on a private bus: the real TovoServer registered by its owner on
// a core that runs against the simulated controller, called with gdbus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbus/tovo_server_owner.hpp"
#include "core_harness.hpp"
#include "gdbus_client.hpp"
#include "main_loop.hpp"
#include "mission/xml_io.hpp"
#include "test_support.hpp"

using dbustest::Client;
using dbustest::gdbus_call;
using dbustest::variant_text;
using testsupport::CoreHarness;
using testsupport::pump_until;
using testsupport::SimFc;

namespace {

// Builds n waypoints going north in steps of 0.001 degrees, numbered from 1: line_mission(3, 52)
// lies at 52, 52.001 and 52.002.
Mission line_mission(int n, double lat0) {
  std::vector<MissionItem> items;
  for (int i = 0; i < n; ++i) {
    MissionItem it;
    it.no = i + 1;
    it.action = static_cast<int32_t>(MSPAction::WAYPOINT);
    it.lat = lat0 + i * 0.001;
    it.lon = -1.0;
    it.alt = 40;
    items.push_back(it);
  }
  Mission m;
  // The check works on the items in place, so it has to run before they are moved into the
  // mission.
  for (auto& it : items) m.check_wp_sanity(it);
  m.update_meta(std::move(items));
  return m;
}

CoreHarness::Options options(bool open) {
  CoreHarness::Options o;
  o.profile.state.sensors = 1 | 2 | 4;
  o.open = open;
  return o;
}

// A running core whose service is on the test's own bus.
struct BusRig {
  // Returns once the bus name is owned, because a call made earlier would find no service. With
  // open false no polling is started, and a test connects the link itself if it needs one.
  explicit BusRig(bool open = true) : h(options(open)) {
    owner = std::make_unique<TovoServerOwner>(
        bus.connection(), [this](TovoServer& s) { h.core.on_server_registered(s); });
    EXPECT_TRUE(pump_until([&] { return owner->name_owned(); }));
    auto& id = h.state().ident;
    id.inav = true;
    id.vers.fc_vers = 0x070100;
    // Far more than any set in these tests holds, so an upload is never refused for its number of
    // points.
    id.max_wps = 120;
    if (open) {
      h.start_polling({MSPCmds::STATUS});
      EXPECT_TRUE(h.run_until([&] { return h.state().msp.cycle_count >= 2; }));
    }
  }
  // The owner's callback uses the core and its connection comes from the bus, so it has to go
  // before either of them.
  ~BusRig() { owner.reset(); }
  // The reply of a call that is answered at once.
  std::string call(const std::string& method, const std::vector<std::string>& args = {}) {
    // Nothing here advances the harness's timers, so a reply that depends on a time-out needs a
    // Client of its own, as in the upload test.
    Client c(gdbus_call(bus, method, args));
    EXPECT_TRUE(c.wait()) << c.err();
    EXPECT_EQ(c.status(), 0) << c.err();
    return c.out();
  }
  MissionSet& set() { return h.core.mission_set(); }

  dbustest::ServiceBus bus;
  CoreHarness h;
  testsupport::TempDir dir;
  std::unique_ptr<TovoServerOwner> owner;
};

TEST(MissionRequests, SetLoadAndClearMissions) {
  BusRig r(false);
  ASSERT_NE(r.owner->server(), nullptr);
  const std::string text =
      xml_io::to_xml_string(std::vector{line_mission(4, 50), line_mission(2, 51)}, false);
  // The answer is the number of points in the first mission, 4, not the number of missions (2) or
  // of all points (6).
  EXPECT_EQ(r.call("SetMission", {variant_text(text)}), "(uint32 4,)\n");
  ASSERT_EQ(r.set().missions().size(), 2u);
  EXPECT_FALSE(r.set().current_file());
  EXPECT_TRUE(r.h.calls().contains("ListBox.import_mission({points=4}, false)"));
  // Text that is valid but names no mission still replaces the set: it ends up empty and the
  // answer is 0.
  EXPECT_EQ(r.call("SetMission", {variant_text("{\"missions\": []}")}), "(uint32 0,)\n");
  EXPECT_TRUE(r.set().missions().empty());

  const std::string path = r.dir.file("three.mission");
  ASSERT_TRUE(xml_io::to_xml_file(path, std::vector{line_mission(3, 52)}));
  EXPECT_EQ(r.call("LoadMission", {variant_text(path)}), "(uint32 3,)\n");
  EXPECT_EQ(r.set().current_file(), path);
  EXPECT_EQ(r.call("LoadMission", {variant_text(r.dir.file("none.mission"))}), "(uint32 0,)\n");

  EXPECT_EQ(r.call("ClearMission"), "()\n");
  EXPECT_FALSE(r.set().current_file());
  EXPECT_EQ(r.set().nm_pts(), 0);
  EXPECT_TRUE(r.h.calls().contains("NavStatus.set_nm_pts(0)"));
}

TEST(MissionRequests, DevicesAndConnectingOne) {
  BusRig r(false);
  // GVariant prints the type in front of an empty array, since no element shows it.
  EXPECT_EQ(r.call("GetDevices"), "(@as [],)\n");
  r.h.core.device_chooser().build({"/dev/ttyUSB7"}, {"00:11:22:33:44:55 Radio"});
  // Without a link: every device listed, none active.
  EXPECT_EQ(r.call("GetDevices"), "(['/dev/ttyUSB7', '00:11:22:33:44:55 Radio'],)\n");
  EXPECT_EQ(r.call("ConnectionStatus"), "('', false)\n");
  // The simulated controller's pty: appended, selected and connected.
  const std::string dev = r.h.fc.device();
  // The device is not in the list built above, so connecting has to add it. The last GetDevices
  // finds it at the end.
  EXPECT_EQ(r.call("ConnectDevice", {variant_text(dev)}), "(true,)\n");
  EXPECT_TRUE(r.h.core.link().get_available());
  EXPECT_EQ(r.call("ConnectionStatus"), "(" + variant_text(dev) + ", true)\n");
  EXPECT_EQ(r.call("GetDevices"),
            "(['/dev/ttyUSB7', '00:11:22:33:44:55 Radio', " + variant_text(dev) + "],)\n");
  r.h.core.link().close();
}

TEST(MissionRequests, UploadMissionAnswersTheCountRefusalOrTimeOut) {
  BusRig r;
  // Stored: the count of points.
  r.set().set_missions({line_mission(4, 50), line_mission(3, 51)});
  // Here the answer covers the whole set, 4 + 3 = 7 points, unlike SetMission, which counts the
  // first mission.
  EXPECT_EQ(r.call("UploadMission", {"true"}), "(7,)\n");
  EXPECT_EQ(r.h.fc.state().stored_mission.size(), 7u);
  // The reply can arrive before the transfer is back at rest, and the next request has to start
  // from IDLE.
  ASSERT_TRUE(r.h.run_until(
      [&] { return r.h.core.mission_transfer().phase() == MissionTransfer::Phase::IDLE; }));

  // Beyond the controller's limits: refused at once.
  std::vector<Mission> ten;
  // Ten missions of one point are only 10 points, well under 120, so it is the number of missions
  // that gets the upload refused.
  for (int i = 0; i < 10; ++i) ten.push_back(line_mission(1, 50 + i));
  r.set().set_missions(ten);
  EXPECT_EQ(r.call("UploadMission", {"false"}), "(-1,)\n");

  // A silent controller: the operation timer answers -2.
  r.set().set_missions({line_mission(2, 50)});
  r.h.fc.set_silent(true);
  // Started without waiting, because the answer only comes after the timers have been advanced
  // below.
  Client c(gdbus_call(r.bus, "UploadMission", {"false"}));
  ASSERT_TRUE(r.h.run_until(
      [&] { return r.h.core.mission_transfer().phase() == MissionTransfer::Phase::UPLOAD; }));
  // Advanced only once the upload phase is reached: earlier, the operation might not have begun
  // and its time-out could not fire.
  r.h.timers.advance(3500);
  EXPECT_TRUE(c.wait()) << c.err();
  EXPECT_EQ(c.out(), "(-2,)\n");
  r.h.fc.set_silent(false);
}

}  // namespace
