// SPDX-License-Identifier: GPL-3.0-or-later
// The navigation windows' forms: the kind chosen by the capability bits, records shown and
// read back, the MultiWii window's inverted box and kept fields, and the refusal of a value
// too big for its field.
#include "core/dialogs/nav_config_form.hpp"

#include <gtest/gtest.h>

#include <set>

#include "link/protocol/sede.hpp"

namespace nf = nav_config_form;

namespace {

// Takes navigation records through text forms and back: to_form turns a record into texts keyed by
// widget id, a test edits some of them, and mr_record, fw_record or mw_record reads the form
// again. Comparing the bytes from sede::write shows whether a round trip kept the record. A reader
// returns either a record or a Refusal; ok unwraps it, and on a refusal reports a test failure and
// hands back a default record so that the test runs on.
template <class R>
R ok(const nf::Result<R>& r) {
  if (auto* refused = std::get_if<nf::Refusal>(&r)) ADD_FAILURE() << refused->text();
  return std::get_if<R>(&r) ? std::get<R>(r) : R{};
}

MSP_NAV_CONFIG mw_sample() {
  MSP_NAV_CONFIG nc;
  nc.flags1 = 0x04;
  nc.flags2 = 0x02;
  nc.wp_radius = 200;
  nc.safe_wp_distance = 500;
  nc.nav_max_altitude = 100;
  nc.nav_speed_max = 400;
  nc.nav_speed_min = 100;
  nc.crosstrack_gain = 25;
  nc.nav_bank_max = 3000;
  nc.rth_altitude = 25;
  nc.land_speed = 100;
  nc.fence = 600;
  nc.max_wp_number = 60;
  return nc;
}

}  // namespace

TEST(NavConfigForm, KindByCapabilityBits) {
  // 24 is 16 | 8: when both bits are set, 8 wins over 16. Bit 4 decides only when neither of them
  // is there.
  EXPECT_EQ(nf::kind_for(24), nf::Kind::Multirotor);
  EXPECT_EQ(nf::kind_for(8 | 4), nf::Kind::Multirotor);
  EXPECT_EQ(nf::kind_for(16), nf::Kind::FixedWing);
  EXPECT_EQ(nf::kind_for(16 | 4), nf::Kind::FixedWing);
  EXPECT_EQ(nf::kind_for(4), nf::Kind::MultiWii);
  EXPECT_STREQ(nf::window_ids(nf::Kind::FixedWing).window, "inav_fw_config");
}

TEST(NavConfigForm, EveryFieldOfATableIsInItsForm) {
  for (auto k : {nf::Kind::Multirotor, nf::Kind::FixedWing, nf::Kind::MultiWii}) {
    const nf::Form f = k == nf::Kind::Multirotor  ? nf::to_form(MSP_NAV_POSHOLD{})
                       : k == nf::Kind::FixedWing ? nf::to_form(MSP_FW_CONFIG{})
                                                  : nf::to_form(MSP_NAV_CONFIG{});
    std::set<std::string> ids;
    for (const auto& field : nf::fields(k)) ids.insert(field.id);
    // The set drops repeated ids, so equal sizes mean that no id occurs twice in the table. With
    // the size check on the form and the lookup below, form and table hold the same ids.
    EXPECT_EQ(ids.size(), nf::fields(k).size());
    EXPECT_EQ(f.size(), ids.size());
    for (const auto& [id, text] : f) EXPECT_TRUE(ids.count(id)) << id;
  }
}

TEST(NavConfigForm, MultiWiiShowsAndSendsAsReceived) {
  const auto nc = mw_sample();
  auto f = nf::to_form(nc);
  EXPECT_EQ(f["nvcb1_03"], "0");  // bit 2 set: shown unticked
  for (auto id : {"nvcb1_01", "nvcb1_02", "nvcb1_04", "nvcb1_08", "nvcb2_01"})
    EXPECT_EQ(f[id], "0") << id;
  EXPECT_EQ(f["nvcb2_02"], "1");
  EXPECT_EQ(f["crosstrack_gain"], "0.25");
  EXPECT_EQ(f["nav_bank_max"], "30.00");
  EXPECT_EQ(sede::write(ok(nf::mw_record(f, nc))), sede::write(nc));

  f["nvcb1_03"] = "1";
  f["crosstrack_gain"] = "0.90";
  f["max_wp_no"] = "120";
  f["nav_bank_max"] = "12.5";
  // The reader also needs the received record: the edited gain and waypoint maximum are ignored
  // and come from nc. Ticking the inverted box clears its bit, 0x04 to 0x00.
  const auto sent = ok(nf::mw_record(f, nc));
  EXPECT_EQ(sent.flags1, 0x00);
  EXPECT_EQ(sent.crosstrack_gain, 25);  // shown only
  EXPECT_EQ(sent.max_wp_number, 60);
  EXPECT_EQ(sent.nav_bank_max, 1250);
}

TEST(NavConfigForm, BankAngleHundredthsAreNotLostToRounding) {
  struct Case {
    const char* text;
    long centi;
  };
  // In binary floating point 0.29 * 100 is just under 29 and 0.57 * 100 just under 57, so plain
  // truncation would give 28 and 56. A third decimal is dropped; text without a number is 0.
  for (auto c : {Case{"0.29", 29}, Case{"12.5", 1250}, Case{"30.00", 3000}, Case{"0.57", 57},
                 Case{"", 0}, Case{"x", 0}, Case{"-0.29", -29}, Case{"1.234", 123}})
    EXPECT_EQ(nf::centi(c.text), c.centi) << c.text;
}

TEST(NavConfigForm, MultirotorSwitchIsOnOnlyForOne) {
  MSP_NAV_POSHOLD p;
  p.user_control_mode = 1;
  p.max_auto_speed = 300;
  // Neither 0 nor 1: the box shows off, and reading the form back gives 0, so the 2 does not
  // survive.
  p.mc_althold_throttle = 2;
  p.mc_hover_throttle = 1500;
  auto f = nf::to_form(p);
  EXPECT_EQ(f["inav_mr_midthr_alt"], "0");
  EXPECT_EQ(f["inav_mr_control_mode"], "1");
  const auto sent = ok(nf::mr_record(f));
  EXPECT_EQ(sent.mc_althold_throttle, 0);
  EXPECT_EQ(sent.max_auto_speed, 300);
  EXPECT_EQ(sent.mc_hover_throttle, 1500);
  f["inav_mr_midthr_alt"] = "1";
  EXPECT_EQ(ok(nf::mr_record(f)).mc_althold_throttle, 1);
}

TEST(NavConfigForm, FixedWingRoundTripsAndReadsLeadingDigits) {
  MSP_FW_CONFIG fw{1400, 1100, 1900, 35, 20, 15, 10, 75};
  auto f = nf::to_form(fw);
  EXPECT_EQ(sede::write(ok(nf::fw_record(f))), sede::write(fw));
  f["fw_loiter_radius"] = "80 m";
  f["fw_max_dive"] = "";
  const auto sent = ok(nf::fw_record(f));
  EXPECT_EQ(sent.loiter_radius, 80);
  EXPECT_EQ(sent.max_dive_angle, 0);
}

TEST(NavConfigForm, ValueTooBigForItsFieldIsRefusedByName) {
  auto f = nf::to_form(MSP_NAV_POSHOLD{});
  // Cut to sixteen bits, 70000 would become 4464. The refusal names the record's field, not the
  // form's id.
  f["inav_max_speed"] = "70000";
  auto r = nf::mr_record(f);
  ASSERT_TRUE(std::holds_alternative<nf::Refusal>(r));
  EXPECT_EQ(std::get<nf::Refusal>(r).field, "max_auto_speed");
  EXPECT_EQ(std::get<nf::Refusal>(r).maximum, 65535u);
  EXPECT_NE(std::get<nf::Refusal>(r).text().find("65535"), std::string::npos);

  auto fw = nf::to_form(MSP_FW_CONFIG{});
  fw["fw_max_bank"] = "256";
  ASSERT_TRUE(std::holds_alternative<nf::Refusal>(nf::fw_record(fw)));
  fw["fw_max_bank"] = "255";
  EXPECT_EQ(ok(nf::fw_record(fw)).max_bank_angle, 255);

  auto mw = nf::to_form(mw_sample());
  // This is 65536 hundredths, one more than sixteen unsigned bits hold: the limit applies after
  // scaling, not to the typed number.
  mw["nav_bank_max"] = "655.36";
  auto refused = nf::mw_record(mw, mw_sample());
  ASSERT_TRUE(std::holds_alternative<nf::Refusal>(refused));
  EXPECT_EQ(std::get<nf::Refusal>(refused).field, "nav_bank_max");
}
