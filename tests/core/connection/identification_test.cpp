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

#include "core/connection/identification.hpp"
#include "core_harness.hpp"
#include "link/protocol/msp_names.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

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

TEST(Identification, Inav7ReachesThePollerInOrder) {
  CoreHarness h(quiet(SimFc::Profile::inav7()));
  testsupport::TempDir dir;
  h.core.logger().start(dir.path());
  ASSERT_TRUE(identify(h));
  auto want =
      names({C::IDENT, C::API_VERSION, C::NAME, C::INAV_MIXER, C::BOARD_INFO, C::FC_VARIANT,
             C::FEATURE, C::BLACKBOX_CONFIG, C::DATAFLASH_SUMMARY, C::FC_VERSION, C::COMMON_SET_TZ,
             C::BUILD_INFO, C::BOXNAMES, C::MISC, C::WP_GETINFO, C::ACTIVEBOXES});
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

  const auto& st = h.state();
  EXPECT_EQ(st.msp.status_cmd, C::INAV_STATUS);
  EXPECT_EQ(st.ident.vers.fc_vers, 0x070100u);
  EXPECT_TRUE(st.ident.inav);
  EXPECT_TRUE(st.ident.store_capable);
  EXPECT_EQ(st.ident.wp_safe_dist, 100u);
  EXPECT_EQ(st.ident.min_sats, 6);
  EXPECT_EQ(st.status.max_eph_epv, 1000u);
  EXPECT_NE(st.ident.arm_mask, 0u);
  auto& log = h.calls();
  EXPECT_TRUE(log.contains("MainWindow.set_label(verlab, INAV v7.1.0  MATEKF722SE (a1b2c3d))"))
      << log.text();
  EXPECT_TRUE(log.contains(
      "MainWindow.set_label(verlab, INAV v7.1.0  MATEKF722SE (a1b2c3d) API 2.5 Nav Pr 0)"))
      << log.text();
  EXPECT_TRUE(log.contains("MainWindow.set_label(typlab, «SIMFC»)")) << log.text();
  EXPECT_TRUE(log.faults().empty());
  h.core.logger().stop();
  const std::string text = testsupport::read_file(h.core.logger().current_path());
  EXPECT_NE(text.find("\"init\""), std::string::npos);
  EXPECT_NE(text.find("MATEKF722SE"), std::string::npos);
}

TEST(Identification, ModelMapHitSkipsTheMixer) {
  CoreHarness h(quiet(SimFc::Profile::inav7()));
  h.core.identification().model_map().add_line("SIMFC|8");
  ASSERT_TRUE(identify(h));
  const auto got = chain(h);
  EXPECT_EQ(first(got, 4), names({C::IDENT, C::API_VERSION, C::NAME, C::BOARD_INFO}));
  EXPECT_EQ(h.state().ident.vers.mrtype, 8);
  // A fixed wing asks for its own navigation record.
  EXPECT_NE(std::find(got.begin(), got.end(), mspcmds::name(C::FW_CONFIG)), got.end());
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
  h.core.identification().reset();
  const auto& id = h.state().ident;
  EXPECT_EQ(h.state().msp.status_cmd, C::STATUS);
  EXPECT_EQ(id.fc_kind, mw_chooser::MWVAR::AUTO);
  EXPECT_FALSE(id.api_capable);
  EXPECT_EQ(id.arm_mask, 0u);
  ASSERT_TRUE(identify(h));
  // MultiWii: API_VERSION refused, then its box names, MISC, STATUS and NAV_CONFIG.
  EXPECT_EQ(first(chain(h), 6),
            names({C::IDENT, C::API_VERSION, C::BOXNAMES, C::MISC, C::STATUS, C::NAV_CONFIG}));
  EXPECT_FALSE(id.api_capable);
  EXPECT_FALSE(id.inav);
  EXPECT_EQ(id.navcaps, 7u);
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

bool has(const std::vector<std::string>& v, std::string_view n) {
  return std::find(v.begin(), v.end(), n) != v.end();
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

}  // namespace
