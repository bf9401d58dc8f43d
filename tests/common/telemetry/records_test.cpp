// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/battery_levels.hpp"
#include "telemetry/crsf_teledata.hpp"
#include "telemetry/radar_plot.hpp"
#include "telemetry/vcol.hpp"
#include "telemetry/vers_info.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

// Checks the small records of the telemetry code: copies must stay whole after their source is
// destroyed, and destroy must be harmless when called again. The tests also pin down values that
// other code relies on, such as the words and numbers of the alert states, the byte order of
// 24-bit fields and the table of battery levels. Each test makes its own records, so they can run
// in any order.
TEST(RadarPlot, CopyOutlivesTheSource) {
  auto src = std::make_unique<RadarPlot>();
  src->id = 0x4CA123;
  src->name = "EIN123";
  src->latitude = 53.4;
  src->alert = RadarAlert::ALERT;
  src->dt = Glib::DateTime::create_utc(2026, 12, 29, 6, 30, 15.0);

  const auto heap = src->dup();
  RadarPlot held;
  held = *src;  // a record kept by value
  src->destroy();
  src.reset();

  for (const RadarPlot* p : {heap.get(), &held}) {
    EXPECT_EQ(p->id, 0x4CA123u);
    EXPECT_EQ(p->name, "EIN123");
    EXPECT_EQ(p->alert, RadarAlert::ALERT);
    ASSERT_TRUE(p->dt);
    EXPECT_EQ(p->dt.format_iso8601(), "2026-12-29T06:30:15Z");
  }
}

TEST(RadarPlot, DestroyIsRepeatableAndAlertWordsAreStable) {
  RadarPlot p;
  p.name = "x";
  p.dt = Glib::DateTime::create_now_utc();
  p.destroy();
  EXPECT_TRUE(p.name.empty());
  EXPECT_FALSE(p.dt);
  // The second call meets fields that are already empty and must not trip over them.
  p.destroy();
  EXPECT_EQ(enums::nick(RadarAlert::NONE), "none");
  EXPECT_EQ(enums::nick(RadarAlert::ALERT), "alert");
  EXPECT_EQ(enums::nick(RadarAlert::SET), "set");
  // The number is fixed as well as the word, so reordering the enumeration fails here.
  EXPECT_EQ(enums::to_underlying(RadarAlert::SET), 2);
  EXPECT_STREQ(p.posvalid_text(), "false");
}

TEST(VersInfo, DestroyClearsTheTextsAndIsHarmlessTwice) {
  VersInfo v;
  v.fc_var = "INAV";
  v.board = "SPBE";
  v.board_name = "mysteryFC";
  v.fc_git = "a1b2c3d";
  v.fc_vers = 0x070100;
  v.fc_api = 0x0205;
  const auto copy = v.dup();
  v.destroy();
  // The expression is false only when all four texts are unset, so one check covers them.
  EXPECT_FALSE(v.fc_var || v.board || v.board_name || v.fc_git);
  v.destroy();
  EXPECT_FALSE(v.fc_var);
  EXPECT_EQ(v.fc_vers, 0x070100u) << "numbers stay";
  // The copy was made before destroy and must still have its own text.
  EXPECT_EQ(copy->board_name, "mysteryFC");
  EXPECT_EQ(copy->fc_api, 0x0205);
}

TEST(Crsf, BigEndian24) {
  // The first byte weighs most: 1 * 65536 + 2 * 256 + 3 = 66051. The fourth byte must stay unread;
  // the returned pointer stops in front of it.
  const std::array<uint8_t, 4> bytes{0x01, 0x02, 0x03, 0xFF};
  uint32_t v = 0;
  EXPECT_EQ(crsf::deserialise_be_u24(bytes.data(), &v), bytes.data() + 3);
  EXPECT_EQ(v, 66051u);
  // A high first byte shows that the value is not sign-extended: the top 8 bits stay 0.
  const std::array<uint8_t, 3> top{0xFF, 0xFE, 0xFD};
  crsf::deserialise_be_u24(top.data(), &v);
  EXPECT_EQ(v, 0xFFFEFDu);
  EXPECT_EQ(crsf::deserialise_be_u24(top.data()), top.data() + 3) << "the value may be omitted";
}

TEST(VCol, FiveLevelsHighestFirst) {
  const auto vc = VCol::create();
  ASSERT_EQ(vc->levels.size(), 5u);
  struct Want {
    const char* css;
    float cell;
    const char* audio;
    const char* label;
  };
  // In the order of the levels, highest cell voltage first; a null pointer means that the level
  // has no such text.
  const Want want[] = {
      {"volthigh", 3.7f, nullptr, nullptr},      {"voltmedium", 3.57f, nullptr, nullptr},
      {"voltlow", 3.47f, "orange.ogg", nullptr}, {"voltcritical", 3.0f, "bleet.ogg", nullptr},
      {"voltundef", 2.0f, nullptr, "n/a"},
  };
  for (size_t i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    const auto& l = vc->levels[i];
    EXPECT_EQ(l.css_class, want[i].css);
    // Exact comparison works because both sides come from the same float constants.
    EXPECT_EQ(l.cell, want[i].cell);
    EXPECT_EQ(l.limit, 0.0f);
    EXPECT_FALSE(l.played);
    // Presence is checked before the value, as reading an empty optional is undefined.
    EXPECT_EQ(l.audio.has_value(), want[i].audio != nullptr);
    if (want[i].audio) {
      EXPECT_EQ(*l.audio, want[i].audio);
    }
    EXPECT_EQ(l.label.has_value(), want[i].label != nullptr);
    if (want[i].label) {
      EXPECT_EQ(*l.label, want[i].label);
    }
  }
}

TEST(BatteryLevels, InitClearsTheRest) {
  BatteryLevels l("voltlow", "orange.ogg", std::nullopt, 3.47f);
  // Both fields get values other than their defaults, here 4 * 3.47 for the limit, so the checks
  // show that init resets them and does not just leave them alone.
  l.limit = 13.88f;
  l.played = true;
  l.init("voltcritical", std::nullopt, "LOW", 3.0f);
  EXPECT_EQ(l.css_class, "voltcritical");
  // The old sound must go when init is given none.
  EXPECT_FALSE(l.audio);
  EXPECT_EQ(l.label, "LOW");
  EXPECT_EQ(l.limit, 0.0f);
  EXPECT_FALSE(l.played);
  l.destroy();
  l.destroy();
  EXPECT_TRUE(l.css_class.empty());
  EXPECT_FALSE(l.label);
}
