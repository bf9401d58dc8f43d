// SPDX-License-Identifier: GPL-3.0-or-later
// Identification against the simulated flight controller: the chain of requests from IDENT
// to polling for each firmware, its labels and records, the fallbacks when a reply is
// refused or cut short, and a second firmware after the per-connection reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "conf_folder.hpp"
#include "core/connection/identification.hpp"
#include "core_harness.hpp"
#include "link/protocol/msp_names.hpp"
#include "link/protocol/sede.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

using testsupport::ConfFolder;
using testsupport::CoreHarness;
using testsupport::SimFc;
using C = MSPCmds;

namespace {

// A fixed local zone one hour east of UTC, before anything asks GLib for it.
const bool kZone = [] {
  setenv("TZ", "<+01>-1", 1);
  tzset();
  return true;
}();

uint32_t code(C c) { return static_cast<uint32_t>(c); }

// A request as the test names it: the command, or "setting name" for COMMON_SETTING.
std::string named(const SimFc::Frame& f) {
  if (f.cmd == code(C::COMMON_SETTING)) {
    return std::string(f.payload.begin(), f.payload.end()).c_str();
  }
  return std::string(mspcmds::name(static_cast<C>(f.cmd)));
}

std::vector<std::string> names(std::initializer_list<C> cmds) {
  std::vector<std::string> out;
  for (C c : cmds) out.emplace_back(mspcmds::name(c));
  return out;
}

// Starts the chain as a new link does (IDENT queued, then the link state set) and turns
// the loop until the poller has asked for `cycles` whole cycles.
bool identify(CoreHarness& h, uint64_t cycles = 1) {
  const uint64_t before = h.state().msp.cycle_count;
  h.msp().queue_cmd(C::IDENT);
  h.core.set_serstate(TOVOSERSTATE::NORMAL);
  return h.run_until([&] {
    return h.state().link.serstate == TOVOSERSTATE::POLLER &&
           h.state().msp.cycle_count >= before + cycles;
  });
}

// The requests up to the first of the poll cycle, by name.
std::vector<std::string> chain(CoreHarness& h) {
  std::vector<std::string> out;
  for (const auto& f : h.fc.requests()) out.push_back(named(f));
  return out;
}

std::vector<std::string> first(std::vector<std::string> v, size_t n) {
  v.resize(std::min(n, v.size()));
  return v;
}

CoreHarness::Options quiet(SimFc::Profile p) {
  CoreHarness::Options o;
  p.state.sensors = 1 | 2 | 4;
  o.profile = std::move(p);
  return o;
}

bool has(const std::vector<std::string>& v, std::string_view n) {
  return std::find(v.begin(), v.end(), n) != v.end();
}

TEST(Identification, Inav7ReachesThePollerInOrder) {
  // The user's model map, without this craft (names match exactly, case and all).
  ConfFolder conf;
  conf.put("modelmap.txt", "# craft|type\nOTHER|8\nsimfc|8\nSIMFC |8\n");
  // Settings unlike the start values, so that each reply must be read by its own name.
  auto profile = SimFc::Profile::inav7();
  profile.state.settings["gps_min_sats"].value = 7;
  profile.state.settings["inav_max_eph_epv"].value = 800;
  profile.state.settings["nav_wp_max_safe_distance"].value = 150;
  CoreHarness h(quiet(std::move(profile)));
  testsupport::TempDir dir;
  const testsupport::LogTail log_text;
  h.settings->set_max_wps(90);  // INAV 4.0.0 and later take the user's mission length
  h.core.logger().start(dir.path());
  ASSERT_TRUE(identify(h));
  auto want =
      names({C::IDENT, C::API_VERSION, C::NAME, C::INAV_MIXER, C::BOARD_INFO, C::FC_VARIANT,
             C::FEATURE, C::BLACKBOX_CONFIGv2, C::DATAFLASH_SUMMARY, C::FC_VERSION,
             C::COMMON_SET_TZ, C::BUILD_INFO, C::BOXNAMES, C::MISC, C::WP_GETINFO, C::ACTIVEBOXES});
  for (const char* s : {"nav_wp_max_safe_distance", "inav_max_eph_epv", "gps_min_sats"}) {
    want.emplace_back(s);
  }
  for (const auto& n : names({C::INAV_STATUS, C::NAV_POSHOLD})) want.push_back(n);
  const auto got = chain(h);
  EXPECT_EQ(first(got, want.size()), want);
  // MSP v2 from API_VERSION's reply on; UTC+1 sends 60 minutes.
  const auto reqs = h.fc.requests();
  for (size_t i = 2; i < reqs.size(); ++i)
    EXPECT_NE(reqs[i].proto, frame_parser::Proto::msp_v1) << i;
  EXPECT_EQ(reqs[10].payload, (SimFc::Bytes{0x3C, 0x00}));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
  // INAV refuses IDENT; the chain goes on from the error reply.
  const auto sent = h.fc.sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().frame.cmd, code(C::IDENT));
  EXPECT_EQ(sent.front().frame.direction, '!');
  // The poll cycle follows the navigation record.
  EXPECT_GT(got.size(), want.size());

  const auto& st = h.state();
  EXPECT_EQ(st.msp.status_cmd, C::INAV_STATUS);
  EXPECT_EQ(st.ident.vers.fc_vers, 0x070100u);
  EXPECT_TRUE(st.ident.inav);
  EXPECT_TRUE(st.ident.store_capable);
  // The user's length until the controller's WP_GETINFO answer gives its own limit.
  EXPECT_EQ(st.ident.max_wps, 120u);
  EXPECT_EQ(st.ident.vers.mrtype, 3);
  EXPECT_EQ(st.ident.wp_safe_dist, 150u);
  EXPECT_EQ(st.ident.min_sats, 7);
  EXPECT_EQ(st.status.max_eph_epv, 800u);
  EXPECT_EQ(st.ident.arm_mask, 0x1u);
  EXPECT_EQ(st.ident.rth_mask, uint64_t{1} << 8);
  EXPECT_EQ(st.ident.ph_mask, uint64_t{1} << 9);
  EXPECT_EQ(st.ident.wp_mask, uint64_t{1} << 19);
  auto& log = h.calls();
  EXPECT_TRUE(log.contains("MainWindow.set_label(verlab, INAV v7.1.0  MATEKF722SE (a1b2c3d))"))
      << log.text();
  EXPECT_TRUE(log.contains(
      "MainWindow.set_label(verlab, INAV v7.1.0  MATEKF722SE (a1b2c3d) API 2.5 Nav Pr 0)"))
      << log.text();
  EXPECT_TRUE(log.contains("MainWindow.set_label(typlab, «SIMFC»)")) << log.text();
  EXPECT_TRUE(log.contains("NavConfig.setup(8)")) << log.text();
  EXPECT_TRUE(log.contains("MainWindow.set_menu_state(mission-info, true)")) << log.text();
  EXPECT_TRUE(log.faults().empty());
  // The log lines whose spacing is easy to get wrong.
  const std::string logged = log_text.messages();
  for (const char* line :
       {"Using MSP v2 0205", "Data Flash 1048576 /  16777216 (6%)",
        "Masks arm 1 angle 2 horz 4 ph 200 rth 100 wp 80000", "INAV v7.1.0  MATEKF722SE (a1b2c3d)",
        "Received gps_min_sats 7", "Received nav_wp_max_safe_distance 150m",
        "Received (raw) inav_max_eph_epv 800", "Start poller"}) {
    EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;
  }
  h.core.logger().stop();
  const std::string text = testsupport::read_file(h.core.logger().current_path());
  EXPECT_NE(text.find("\"init\""), std::string::npos);
  EXPECT_NE(text.find("MATEKF722SE"), std::string::npos);
}

TEST(Identification, ModelMapHitSkipsTheMixer) {
  ConfFolder conf;
  conf.put("modelmap.txt", "# the user's wing\nSIMFC|8\n");
  CoreHarness h(quiet(SimFc::Profile::inav7()));
  ASSERT_TRUE(identify(h));
  const auto got = chain(h);
  EXPECT_EQ(first(got, 4), names({C::IDENT, C::API_VERSION, C::NAME, C::BOARD_INFO}));
  EXPECT_FALSE(has(got, mspcmds::name(C::INAV_MIXER)));
  EXPECT_EQ(h.state().ident.vers.mrtype, 8);
  // A fixed wing asks for its own navigation record.
  EXPECT_TRUE(has(got, mspcmds::name(C::FW_CONFIG)));
  EXPECT_FALSE(has(got, mspcmds::name(C::NAV_POSHOLD)));
  EXPECT_TRUE(h.calls().contains("NavConfig.setup(16)")) << h.calls().text();
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(Identification, ResetIdentifiesTheNextFirmwareAfresh) {
  CoreHarness h(quiet(SimFc::Profile::inav7()));
  ASSERT_TRUE(identify(h));
  ASSERT_TRUE(h.state().ident.inav);

  h.state().link.serstate = TOVOSERSTATE::NORMAL;
  testsupport::pump_for(50);
  // As the link's own reset does: nothing queued, nothing in flight.
  h.state().msp.queue.clear();
  h.state().msp.last_req = AppState().msp.last_req;
  h.fc.profile([](SimFc::Profile& p) {
    p = SimFc::Profile::multiwii();
    p.state.sensors = 1 | 2 | 4;
  });
  h.fc.clear_log();
  const testsupport::LogTail log;
  h.core.identification().reset();
  // Everything the INAV identification learnt is back at its start value.
  const auto& id = h.state().ident;
  const AppState fresh;
  EXPECT_EQ(h.state().msp.status_cmd, C::STATUS);
  EXPECT_EQ(id.fc_kind, mw_chooser::MWVAR::AUTO);
  EXPECT_FALSE(id.api_capable);
  EXPECT_FALSE(id.inav);
  EXPECT_FALSE(id.store_capable);
  EXPECT_EQ(id.navcaps, 0u);
  EXPECT_EQ(id.max_wps, fresh.ident.max_wps);
  EXPECT_EQ(id.arm_mask | id.angle_mask | id.horz_mask | id.ph_mask | id.rth_mask | id.wp_mask, 0u);
  EXPECT_TRUE(id.boxnames.empty());
  EXPECT_EQ(id.nav_events, 0u);
  EXPECT_FALSE(h.core.link().use_v2);
  ASSERT_TRUE(identify(h));
  // MultiWii: API_VERSION refused, then its box names, MISC, STATUS and NAV_CONFIG.
  const auto got = chain(h);
  EXPECT_EQ(first(got, 6),
            names({C::IDENT, C::API_VERSION, C::BOXNAMES, C::MISC, C::STATUS, C::NAV_CONFIG}));
  // Nothing of INAV's is asked of it, and all of it in MSP v1.
  for (C inav : {C::NAME, C::FC_VARIANT, C::FEATURE, C::WP_GETINFO, C::ACTIVEBOXES,
                 C::COMMON_SETTING, C::INAV_STATUS, C::STATUS_EX, C::NAV_POSHOLD}) {
    EXPECT_EQ(h.fc.count(code(inav)), 0) << mspcmds::name(inav);
  }
  for (const auto& f : h.fc.requests()) EXPECT_EQ(f.proto, frame_parser::Proto::msp_v1);
  EXPECT_FALSE(id.api_capable);
  EXPECT_FALSE(id.inav);
  EXPECT_EQ(id.navcaps, 7u);
  EXPECT_EQ(id.max_wps, 60u);  // from its NAV_CONFIG
  EXPECT_EQ(id.ph_mask, uint64_t{1} << 8);
  EXPECT_EQ(id.rth_mask, uint64_t{1} << 7);
  EXPECT_EQ(log.lines_with("set mrtype=3 cap =10").size(), 1u) << log.text();
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

// One firmware variation: what the chain must and must not ask, and the status command.
struct Variation {
  const char* what;
  std::function<SimFc::Profile()> profile;
  C status;
  std::vector<std::string> asked;  // in this order (other requests may come between)
  std::vector<std::string> not_asked;
};

SimFc::Profile edited(SimFc::Profile p, const std::function<void(SimFc::Profile&)>& edit) {
  edit(p);
  return p;
}

std::string n(C c) { return std::string(mspcmds::name(c)); }

TEST(Identification, ProfileVariationsTakeTheirBranches) {
  using P = SimFc::Profile;
  const std::vector<Variation> cases = {
      {"INAV 1.8.0",
       [] { return edited(P::inav18(), [](P& p) { p.board_id = "MKF4"; }); },
       C::STATUS_EX,
       {n(C::ACTIVEBOXES), "nav_wp_safe_distance", n(C::STATUS_EX)},
       {n(C::INAV_STATUS)}},
      // An API from 2.0 without the newer blackbox question: the older one follows.
      {"INAV 1.8.0 blackbox",
       [] { return P::inav18(); },
       C::STATUS_EX,
       {n(C::FEATURE), n(C::BLACKBOX_CONFIGv2), n(C::BLACKBOX_CONFIG), n(C::DATAFLASH_SUMMARY),
        n(C::FC_VERSION)},
       {}},
      // Below API 2.0 only the older one is asked.
      {"INAV on API 1.40",
       [] {
         return edited(P::inav18(), [](P& p) {
           p.api_major = 1;
           p.api_minor = 40;
         });
       },
       C::STATUS,
       {n(C::FEATURE), n(C::BLACKBOX_CONFIG), n(C::DATAFLASH_SUMMARY), n(C::FC_VERSION)},
       {n(C::BLACKBOX_CONFIGv2)}},
      // A blackbox on an SD card: no flash to look at.
      {"INAV 7.1.0 SD card",
       [] { return edited(P::inav7(), [](P& p) { p.blackbox_device = 2; }); },
       C::INAV_STATUS,
       {n(C::BLACKBOX_CONFIGv2), n(C::FC_VERSION)},
       {n(C::BLACKBOX_CONFIG), n(C::DATAFLASH_SUMMARY)}},
      {"INAV 1.8.1",
       [] {
         return edited(P::inav18(), [](P& p) {
           p.board_id = "MKF4";
           p.version = {1, 8, 1};
         });
       },
       C::INAV_STATUS,
       {n(C::INAV_STATUS)},
       {n(C::STATUS_EX)}},
      {"INAV 1.8.0 AFNA",
       [] { return P::inav18(); },
       C::STATUS_EX,
       {n(C::STATUS_EX)},
       {n(C::INAV_STATUS)}},
      {"INAV 1.8.1 AFNA",
       [] { return edited(P::inav18(), [](P& p) {
              p.version = {1, 8, 1};
            }); },
       C::STATUS_EX,
       {n(C::STATUS_EX)},
       {n(C::INAV_STATUS)}},
      {"INAV 2.6.0",
       [] { return edited(P::inav7(), [](P& p) {
              p.version = {2, 6, 0};
            }); },
       C::INAV_STATUS,
       {"gps_min_sats", "nav_rth_home_offset_distance", n(C::INAV_STATUS)},
       {"nav_wp_max_safe_distance"}},
      {"INAV 2.6.1",
       [] { return edited(P::inav7(), [](P& p) {
              p.version = {2, 6, 1};
            }); },
       C::INAV_STATUS,
       {"nav_wp_safe_distance", "gps_min_sats"},
       {"nav_rth_home_offset_distance"}},
      {"INAV 5.1.0",
       [] { return edited(P::inav7(), [](P& p) {
              p.version = {5, 1, 0};
            }); },
       C::INAV_STATUS,
       {"nav_wp_safe_distance"},
       {"nav_wp_max_safe_distance"}},
      {"BTFL",
       [] { return P::btfl(); },
       C::STATUS,
       {n(C::API_VERSION), n(C::BOARD_INFO), n(C::FC_VARIANT), n(C::FC_VERSION), n(C::BOXNAMES),
        n(C::MISC), n(C::ACTIVEBOXES), n(C::STATUS)},
       {n(C::NAME), n(C::FEATURE), n(C::BUILD_INFO), n(C::NAV_POSHOLD)}},
      {"MultiWii",
       [] { return P::multiwii(); },
       C::STATUS,
       {n(C::IDENT), n(C::API_VERSION), n(C::BOXNAMES), n(C::MISC), n(C::STATUS), n(C::NAV_CONFIG)},
       {n(C::BOARD_INFO), n(C::ACTIVEBOXES)}},
  };
  for (const auto& v : cases) {
    SCOPED_TRACE(v.what);
    CoreHarness h(quiet(v.profile()));
    ASSERT_TRUE(identify(h));
    const auto got = chain(h);
    auto at = got.begin();
    for (const auto& want : v.asked) {
      at = std::find(at, got.end(), want);
      EXPECT_NE(at, got.end()) << want;
      if (at == got.end()) break;
    }
    for (const auto& no : v.not_asked) EXPECT_FALSE(has(got, no)) << no;
    EXPECT_EQ(h.state().msp.status_cmd, v.status);
    EXPECT_EQ(h.fc.overlapping_requests(), 0);
  }
}

// Each request of the INAV chain in turn refused, then answered cut short: polling is
// reached every time.
TEST(Identification, RefusedOrCutRepliesStillEndInPolling) {
  const auto chain_of = [] {
    CoreHarness h(quiet(SimFc::Profile::inav7()));
    EXPECT_TRUE(identify(h));
    std::vector<uint32_t> cmds;
    for (const auto& f : h.fc.requests()) {
      if (std::find(cmds.begin(), cmds.end(), f.cmd) == cmds.end()) cmds.push_back(f.cmd);
      if (f.cmd == code(C::INAV_STATUS)) break;
    }
    return cmds;
  }();
  ASSERT_GT(chain_of.size(), 15u);
  for (const bool cut : {false, true}) {
    for (size_t i = 1; i < chain_of.size(); ++i) {
      const uint32_t cmd = chain_of[i];
      SCOPED_TRACE(std::string(cut ? "cut " : "refused ") +
                   std::string(mspcmds::name(static_cast<C>(cmd))));
      CoreHarness h(quiet(SimFc::Profile::inav7()));
      h.fc.fault_nth(static_cast<uint16_t>(cmd), 1,
                     cut ? SimFc::Fault::cut(1) : SimFc::Fault::error_reply());
      EXPECT_TRUE(identify(h));
      EXPECT_EQ(h.fc.overlapping_requests(), 0);
      const auto sent = h.fc.sent();
      EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const SimFc::Sent& f) {
        return f.frame.cmd == cmd && (cut ? f.frame.payload.size() <= 1 : f.frame.direction == '!');
      }));
    }
  }
}

// The navigation-configuration window's apply of each firmware family: the record goes to
// the controller, is kept there, comes back and reaches the window and the editor.
TEST(Identification, NavConfigApplyWritesTheRecordAndReadsItBack) {
  using P = SimFc::Profile;
  struct Family {
    const char* what;
    P profile;
    std::function<void(CoreHarness&)> apply;
    C set, get;
    std::vector<C> order;  // of SET, EEPROM_WRITE and the record request
    std::function<SimFc::Bytes(const SimFc::State&)> stored;
    SimFc::Bytes want;
    std::string shown;  // in the window's update
    const char* speed;  // the editor's leg speed, when the record carries one
  };
  MSP_NAV_POSHOLD ph;
  ph.max_auto_speed = 450;
  ph.max_manual_speed = 600;
  ph.mc_hover_throttle = 1450;
  MSP_FW_CONFIG fw;
  fw.cruise_throttle = 1500;
  fw.min_throttle = 1100;
  fw.max_throttle = 1800;
  fw.loiter_radius = 5000;
  MSP_NAV_CONFIG nc;
  nc.wp_radius = 300;
  nc.safe_wp_distance = 400;
  nc.nav_speed_max = 500;
  nc.rth_altitude = 50;
  nc.max_wp_number = 40;
  P plane = P::inav7();
  plane.platform_type = 1;  // INAV_MIXER names an airplane
  const std::vector<Family> families = {
      {"INAV multirotor",
       P::inav7(),
       [&](CoreHarness& h) { h.core.identification().mr_update_config(&h.fakes.nav_config, &ph); },
       C::SET_NAV_POSHOLD,
       C::NAV_POSHOLD,
       {C::SET_NAV_POSHOLD, C::EEPROM_WRITE, C::NAV_POSHOLD},
       [](const SimFc::State& s) { return s.nav_poshold; },
       sede::write(ph),
       "NavConfig.mr_update({user_control_mode=0 max_auto_speed=450 max_manual_speed=600 "
       "mc_hover_throttle=1450})",
       "ListBox.set_mission_speed(4.5)"},
      {"INAV fixed wing",
       plane,
       [&](CoreHarness& h) { h.core.identification().fw_update_config(&h.fakes.nav_config, &fw); },
       C::SET_FW_CONFIG,
       C::FW_CONFIG,
       {C::SET_FW_CONFIG, C::EEPROM_WRITE, C::FW_CONFIG},
       [](const SimFc::State& s) { return s.fw_config; },
       sede::write(fw),
       "NavConfig.fw_update({cruise_throttle=1500 min_throttle=1100 max_throttle=1800 "
       "loiter_radius=5000})",
       nullptr},
      {"MultiWii",
       P::multiwii(),
       [&](CoreHarness& h) { h.core.identification().mw_update_config(&h.fakes.nav_config, &nc); },
       C::SET_NAV_CONFIG,
       C::NAV_CONFIG,
       {C::SET_NAV_CONFIG, C::NAV_CONFIG, C::EEPROM_WRITE},
       [](const SimFc::State& s) { return s.nav_config; },
       sede::write(nc),
       "NavConfig.mw_update({wp_radius=300 safe_wp_distance=400 rth_altitude=50 "
       "max_wp_number=40})",
       "ListBox.set_mission_speed(5)"},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(f.what);
    // Before the box names nothing is connected: an apply sends nothing.
    CoreHarness h(quiet(f.profile));
    for (const auto& other : families) other.apply(h);
    EXPECT_TRUE(h.state().msp.queue.empty());

    ASSERT_TRUE(identify(h));
    // Only this family's event is connected.
    for (const auto& other : families) {
      if (&other != &f) other.apply(h);
    }
    EXPECT_TRUE(h.state().msp.queue.empty());

    h.fc.clear_log();
    h.calls().clear();
    f.apply(h);
    ASSERT_TRUE(h.run_until([&] {
      return h.fc.count(code(f.get)) == 1 && h.calls().contains(f.shown) &&
             h.fc.state().eeprom_writes == 1;
    })) << h.calls().text();
    std::vector<C> order;
    for (const auto& r : h.fc.requests()) {
      const auto c = static_cast<C>(r.cmd);
      if (c == f.set || c == f.get || c == C::EEPROM_WRITE) order.push_back(c);
    }
    EXPECT_EQ(order, f.order);
    const auto reqs = h.fc.requests();
    const auto set = std::find_if(reqs.begin(), reqs.end(),
                                  [&](const SimFc::Frame& r) { return r.cmd == code(f.set); });
    ASSERT_NE(set, reqs.end());
    EXPECT_EQ(set->payload, f.want);
    EXPECT_EQ(f.stored(h.fc.state()), f.want);
    EXPECT_EQ(h.fc.state().eeprom_writes, 1);
    if (f.speed) {
      EXPECT_TRUE(h.calls().contains(f.speed)) << h.calls().text();
    }
    EXPECT_EQ(h.fc.overlapping_requests(), 0);
  }
}

TEST(Identification, NavConfigApplyRefusesAMissingWindowOrRecord) {
  CoreHarness h(quiet(SimFc::Profile::inav7()));
  ASSERT_TRUE(identify(h));
  MSP_NAV_POSHOLD ph;
  const testsupport::LogCapture warnings;
  auto& id = h.core.identification();
  id.mr_update_config(nullptr, &ph);
  id.mr_update_config(&h.fakes.nav_config, nullptr);
  EXPECT_TRUE(h.state().msp.queue.empty());
  EXPECT_NE(warnings.text.find("mr_update_config: mw != NULL"), std::string::npos) << warnings.text;
  EXPECT_NE(warnings.text.find("mr_update_config: pcfg != NULL"), std::string::npos)
      << warnings.text;
}

// After the reset the events wait for the next controller's box names.
TEST(Identification, ResetDisconnectsTheNavConfigEvents) {
  CoreHarness h(quiet(SimFc::Profile::inav7()));
  ASSERT_TRUE(identify(h));
  ASSERT_NE(h.state().ident.nav_events, 0u);
  h.state().link.serstate = TOVOSERSTATE::NONE;
  h.core.identification().reset();
  MSP_NAV_POSHOLD ph;
  h.core.identification().mr_update_config(&h.fakes.nav_config, &ph);
  EXPECT_TRUE(h.state().msp.queue.empty());
}

}  // namespace
