// SPDX-License-Identifier: GPL-3.0-or-later
// The identification replies one at a time, as the dispatcher hands them over: the board
// table, the box-name masks, the build revision, the once-only version, settings, flash
// and clock; then the status replies, the arming explanation and the sensor health.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "core/connection/identification.hpp"
#include "core/vehicle/msp_status.hpp"
#include "core_harness.hpp"
#include "le_bytes.hpp"
#include "link/protocol/msp_names.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::SimFc;
using C = MSPCmds;
using Bytes = std::vector<uint8_t>;

namespace {

uint32_t code(C c) { return static_cast<uint32_t>(c); }

void reply(CoreHarness& h, C cmd, const Bytes& p) {
  h.dispatcher().handle_serial(cmd, p, static_cast<unsigned>(p.size()), '>', false);
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The setting request in flight, as the queue leaves it.
void asking(CoreHarness& h, std::string_view name) {
  Bytes b = text(name);
  b.push_back(0);
  h.state().msp.last_req = TovoMQI{code(C::COMMON_SETTING), b};
}

TEST(IdentificationReplies, BoardTableAndBoardNames) {
  // Every identifier of the table, and one that is not in it.
  const std::vector<std::pair<const char*, const char*>> boards = {
      {"SPEV", "SPRACINGF3EVO"},  {"MKF4", "MatekF4"},       {"MKF7", "MatekF7"},
      {"OMNI", "OMNIBUS"},        {"RMDO", "RMDO"},          {"SRF3", "SPRACINGF3"},
      {"AFNA", "NAZE"},           {"CC3D", "CC3D"},          {"FYF3", "FURYF3"},
      {"AIR3", "AIRHEROF3"},      {"AWF3", "ALIENWIIF3"},    {"OLI1", "OLIMEXINO"},
      {"OBSD", "OMNIBUSF4"},      {"OBF4", "OMNIBUSF4"},     {"BJF4", "BLUEJAYF4"},
      {"CLBR", "COLIBRI_RACE"},   {"COLI", "COLIBRI"},       {"PIKO", "PIKOBLX"},
      {"ABF4", "AIRBOTF4"},       {"CJM1", "CJMCU"},         {"SDF3", "STM32F3DISCOVERY"},
      {"SPKY", "SPARKY"},         {"YPF4", "YUPIF4"},        {"PXR4", "PIXRACER"},
      {"ANY7", "ANYFCF7"},        {"F4BY", "F4BY"},          {"CPM1", "CRAZEPONYMINI"},
      {"MOTO", "MOTOLAB"},        {"EUF1", "EUSTM32F103RC"}, {"REF3", "RCEXPLORERF3"},
      {"SPK2", "SPARKY2"},        {"REVO", "REVO"},          {"ANYF", "ANYFC"},
      {"SRFM", "SPRACINGF3MINI"}, {"LUX", "LUX_RACE"},       {"FDV1", "FISHDRONEF4"},
      {"AFF3", "ALIENFLIGHTF3"},  {"103R", "PORT103R"},      {"CHF3", "CHEBUZZF3"},
      {"QRKV", "QuarkVision"},    {"XXXX", "mysteryFC"},     {"", "mysteryFC"},
  };
  for (auto [id, name] : boards) EXPECT_EQ(Identification::board_name(id), name) << id;

  // A BOARD_INFO of exactly 9 bytes has an empty name: BUILD_INFO looks the board up.
  CoreHarness h(CoreHarness::closed());
  auto& v = h.state().ident.vers;
  reply(h, C::BOARD_INFO, Bytes{'A', 'F', 'N', 'A', 0, 0, 0, 0, 0});
  EXPECT_EQ(v.board, "AFNA");
  EXPECT_FALSE(v.board_name);
  Bytes build = text("Mar 12 2024");
  build.resize(19, 0);
  for (char c : std::string("abcdef0")) build.push_back(static_cast<uint8_t>(c));
  ASSERT_EQ(build.size(), 26u);
  reply(h, C::BUILD_INFO, build);
  EXPECT_EQ(v.board_name, "NAZE");
  EXPECT_EQ(v.fc_git, "abcdef0");
  // The revision never passes 16 characters; an unknown board is the mystery one.
  v.board_name.reset();
  v.board = "ZZZZ";
  build.resize(19);
  for (int i = 0; i < 30; ++i) build.push_back('a');
  reply(h, C::BUILD_INFO, build);
  EXPECT_EQ(v.fc_git->size(), 16u);
  EXPECT_EQ(v.board_name, "mysteryFC");
}

TEST(IdentificationReplies, BoxNamesSetTheMasksByPosition) {
  CoreHarness h(CoreHarness::closed());
  const auto& id = h.state().ident;
  reply(h, C::BOXNAMES, text("ARM;ANGLE;HORIZON;NAV POSHOLD;NAV RTH;NAV WP;"));
  EXPECT_EQ(id.arm_mask, 0x1u);
  EXPECT_EQ(id.angle_mask, 0x2u);
  EXPECT_EQ(id.horz_mask, 0x4u);
  EXPECT_EQ(id.ph_mask, 0x8u);
  EXPECT_EQ(id.rth_mask, 0x10u);
  EXPECT_EQ(id.wp_mask, 0x20u);
  // The older names, a name at position 40, and a later equal name overriding.
  std::string names;
  for (int i = 0; i < 40; ++i) names += "X" + std::to_string(i) + ";";
  names += "GPS HOME;GPS HOLD;MISSION;ARM;";
  reply(h, C::BOXNAMES, text(names));
  EXPECT_EQ(id.rth_mask, uint64_t{1} << 40);
  EXPECT_EQ(id.ph_mask, uint64_t{1} << 41);
  EXPECT_EQ(id.wp_mask, uint64_t{1} << 42);
  EXPECT_EQ(id.arm_mask, uint64_t{1} << 43);
  EXPECT_EQ(id.angle_mask, 0u);
}

// The mixer's legacy word is a preset id, -1 (0xFFFF) when none was applied: then the
// platform byte names the model; a preset from 1 to 254 still does.
TEST(IdentificationReplies, MixerPresetOrPlatform) {
  const struct {
    uint8_t platform;
    uint16_t preset;
    uint8_t want;
  } cases[] = {
      {0, 0xFFFF, 3},  // multirotor: QUADX
      {1, 0xFFFF, 8},  // airplane: FLYING_WING
      {3, 0xFFFF, 1},  // tricopter: TRI
      {2, 0xFFFF, 7},  // helicopter: the type before stays
      {0, 0, 3},       // preset 0 names no model either
      {1, 14, 14},     // a preset names the model
      {0, 254, 254},  {0, 255, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.platform) + " " + std::to_string(c.preset));
    CoreHarness h(CoreHarness::closed());
    h.state().ident.vers.mrtype = 7;
    reply(h, C::INAV_MIXER, le::Writer().u8(0).u16(0).u8(c.platform).u8(0).u16(c.preset).take());
    EXPECT_EQ(h.state().ident.vers.mrtype, c.want);
  }
}

TEST(IdentificationReplies, OnceOnlyVersionSettingsAndFlash) {
  CoreHarness h;
  auto& st = h.state();
  st.ident.vers.fc_var = "INAV";
  st.ident.inav = true;
  reply(h, C::FC_VERSION, Bytes{7, 1, 0});
  EXPECT_EQ(st.ident.vers.fc_vers, 0x070100u);
  const auto status = st.msp.status_cmd;
  reply(h, C::FC_VERSION, Bytes{1, 6, 0});
  EXPECT_EQ(st.ident.vers.fc_vers, 0x070100u);
  EXPECT_EQ(st.msp.status_cmd, status);

  // The float setting, truncated.
  for (auto [f, want] : {std::pair{1000.0f, 1000u}, std::pair{1234.9f, 1234u}}) {
    st.status.max_eph_epv = 0;
    asking(h, "inav_max_eph_epv");
    le::Writer w;
    w.f32(f);
    reply(h, C::COMMON_SETTING, w.data());
    EXPECT_EQ(st.status.max_eph_epv, want) << f;
  }
  asking(h, "nav_wp_safe_distance");
  reply(h, C::COMMON_SETTING, Bytes{0x10, 0x27});  // 10000 cm
  EXPECT_EQ(st.ident.wp_safe_dist, 100u);
  // A reply shorter than the setting's type is an error reply: nothing is taken.
  asking(h, "gps_min_sats");
  reply(h, C::COMMON_SETTING, Bytes{});
  EXPECT_EQ(st.ident.min_sats, 6);

  // No telemetry and no current meter in the feature mask, with telemetry required.
  h.settings->set_need_telemetry(true);
  reply(h, C::FEATURE, Bytes{0x80, 0, 0, 0});
  EXPECT_TRUE(h.calls().contains("NavStatus.amp_hide(true)"));
  EXPECT_TRUE(h.calls().contains(
      "MainWindow.warning_box(TELEMETRY requested but not enabled in iNav, error, 0)"))
      << h.calls().text();

  // More than 42,949,672 bytes used: 60 % of 100 MB.
  h.settings->set_flash_warn(50);
  le::Writer f;
  f.u8(3).u32(512).u32(100000000).u32(60000000);
  reply(h, C::DATAFLASH_SUMMARY, f.data());
  EXPECT_TRUE(h.calls().contains("MainWindow.warning_box(Data flash is 60% full, warning, 0)"))
      << h.calls().text();
}

TEST(IdentificationReplies, ClockOfZeroIsSetAloneToTheCurrentTime) {
  CoreHarness h;
  const auto before = static_cast<uint32_t>(time(nullptr));
  h.msp().queue_cmd(C::MISC);  // one more waiting: it goes out after the one in flight
  reply(h, C::RTC, Bytes(6, 0));
  ASSERT_TRUE(h.run_until([&] { return h.fc.count(code(C::SET_RTC)) == 1; }));
  const auto reqs = h.fc.requests();
  const auto set = std::find_if(reqs.begin(), reqs.end(),
                                [](const SimFc::Frame& f) { return f.cmd == code(C::SET_RTC); });
  ASSERT_EQ(set->payload.size(), 6u);
  const uint32_t secs = le::u32(set->payload, 0);
  EXPECT_GE(secs, before);
  EXPECT_LE(secs, before + 2);
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(IdentificationReplies, ControllerTextsReachTheLabelsAsValidUtf8) {
  CoreHarness h(CoreHarness::closed());
  const testsupport::LogTail log;
  auto& v = h.state().ident.vers;
  reply(h, C::NAME, Bytes{'A', 0xff, 'B'});
  EXPECT_TRUE(g_utf8_validate(h.state().ident.model_name.c_str(), -1, nullptr));
  reply(h, C::FC_VARIANT, Bytes{'I', 0xc3, 'V'});
  reply(h, C::BOARD_INFO, Bytes{'M', 'K', 'F', 0xfe, 0, 0, 0, 0, 0, 'N', 0xe2, 0x82});
  Bytes build = text("Mar 12 2024");
  build.resize(19, 0);
  for (uint8_t c : Bytes{'a', 0xff, 'c', 0xc0, 0x80}) build.push_back(c);
  reply(h, C::BUILD_INFO, build);
  reply(h, C::DEBUGMSG, Bytes{'x', 0xf8, 'y'});
  for (const auto* t : {&v.fc_var, &v.board_name, &v.fc_git}) {
    ASSERT_TRUE(t->has_value());
    EXPECT_TRUE(g_utf8_validate((*t)->c_str(), -1, nullptr)) << **t;
  }
  EXPECT_TRUE(g_utf8_validate(v.board->c_str(), -1, nullptr));
  // The labels took them (the window refuses invalid text), and so did the log.
  EXPECT_TRUE(h.calls().faults().empty()) << h.calls().text();
  EXPECT_EQ(h.calls().count("MainWindow.set_label(verlab, I"), 1u) << h.calls().text();
  const std::string logged = log.text();
  EXPECT_NE(logged.find("DEBUG:x"), std::string::npos) << logged;
  EXPECT_TRUE(g_utf8_validate(logged.c_str(), -1, nullptr)) << logged;

  h.core.identification().mqtt_craft_name("Wing");
  EXPECT_EQ(h.calls().last(), "MainWindow.set_label(typlab, «Wing»)");
}

// A reply shorter than what its handler reads is an error reply to it; one of exactly that
// length is read.
TEST(IdentificationReplies, MinimumLengths) {
  struct Case {
    C cmd;
    size_t need;
    C status = C::STATUS;           // the status command of the core
    const char* setting = nullptr;  // the setting request in flight
  };
  const Case cases[] = {
      {C::IDENT, 7},
      {C::API_VERSION, 3},
      {C::BOARD_INFO, 4},
      {C::FC_VERSION, 3},
      {C::FEATURE, 4},
      {C::BLACKBOX_CONFIG, 2},
      {C::DATAFLASH_SUMMARY, 13},
      {C::INAV_MIXER, 7},
      {C::RTC, 6},
      {C::NAV_POSHOLD, 13},
      {C::FW_CONFIG, 12},
      {C::NAV_CONFIG, 21},
      {C::STATUS, 11},
      {C::STATUS_EX, 15, C::STATUS_EX},
      {C::INAV_STATUS, 21, C::INAV_STATUS},
      {C::COMMON_SETTING, 1, C::STATUS, "gps_min_sats"},
      {C::COMMON_SETTING, 2, C::STATUS, "nav_wp_max_safe_distance"},
      {C::COMMON_SETTING, 2, C::STATUS, "nav_rth_home_offset_distance"},
      {C::COMMON_SETTING, 4, C::STATUS, "inav_max_eph_epv"},
  };
  for (const auto& c : cases) {
    for (const size_t len : {c.need - 1, c.need}) {
      SCOPED_TRACE(std::string(mspcmds::name(c.cmd)) + " " + (c.setting ? c.setting : "") + " " +
                   std::to_string(len));
      CoreHarness h(CoreHarness::closed());
      h.state().msp.status_cmd = c.status;
      if (c.setting) asking(h, c.setting);
      const testsupport::LogTail log;
      reply(h, c.cmd, Bytes(len, 0));
      const bool cut = len < c.need;
      EXPECT_EQ(log.lines_with("short reply").size(), cut ? 1u : 0u) << log.text();
      EXPECT_EQ(log.lines_with("MSP Error: ").size(), cut ? 1u : 0u) << log.text();
    }
  }
}

}  // namespace
