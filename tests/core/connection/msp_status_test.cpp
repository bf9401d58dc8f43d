// SPDX-License-Identifier: GPL-3.0-or-later
// The status replies: their three forms, the first one starting the poller, the armed and
// navigation-mode state, the arming explanation, and the sensor health with its alarm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conf_folder.hpp"
#include "core/vehicle/msp_status.hpp"
#include "core_harness.hpp"
#include "le_bytes.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

using testsupport::ConfFolder;
using testsupport::CoreHarness;
using C = MSPCmds;
using Bytes = std::vector<uint8_t>;

namespace {

// The tests hand status payloads straight to the dispatcher, then check the shared state and the
// recorded calls to the window, map, sounds and navigation status. Three builders write the
// payload forms, and known_boxes sets the box masks and the expected form before a reply is sent.
// The core compares a reply with what the one before it left behind, so the order of replies
// within a test matters. Tests with an open link also count the requests that reach the simulated
// controller; those with a closed core look only at state, calls and log.
uint32_t code(C c) { return static_cast<uint32_t>(c); }

void reply(CoreHarness& h, C cmd, const Bytes& p) {
  // Goes in as a received reply ('>') without any request, so a test can send the same status
  // twice or skip the first one.
  h.dispatcher().handle_serial(cmd, p, static_cast<unsigned>(p.size()), '>', false);
}

Bytes status(uint16_t sensors, uint32_t boxes, uint8_t profile) {
  le::Writer w;
  // 11 bytes: the sensors at offset 4, 32 box bits at offset 6 and the profile at offset 10.
  w.u16(0).u16(0).u16(sensors).u32(boxes).u8(profile);
  return w.take();
}
Bytes status_ex(uint16_t sensors, uint32_t boxes, uint8_t profile, uint16_t load, uint16_t flags) {
  le::Writer w;
  // The short form with load and arming flags added, 15 bytes. The flags have 16 bits here, so a
  // reason such as 0x80000 needs the longer form below.
  w.u16(0).u16(0).u16(sensors).u32(boxes).u8(profile).u16(load).u16(flags);
  return w.take();
}
Bytes inav_status(uint16_t sensors, uint64_t boxes, uint8_t profile, uint32_t flags) {
  le::Writer w;
  // The order differs from the other two: the load, fixed at 17, comes before the profile, the
  // flags have 32 bits, and 64 box bits close the 21 bytes. Only this form can carry box bit 40.
  w.u16(0).u16(0).u16(sensors).u16(17).u8(profile).u32(flags).u64(boxes);
  return w.take();
}

// How many sounds of that file were played.
size_t played(const NeighbourLog& log, std::string_view file) {
  // The slash and the closing bracket make the whole file name match, not just its end.
  const std::string tail = "/" + std::string(file) + ")";
  size_t n = 0;
  for (const auto& e : log.entries()) {
    if (e.starts_with("AudioPlayer.play(") && e.ends_with(tail)) ++n;
  }
  return n;
}

// The alarm sounds where the lookup finds them.
void sounds(ConfFolder& conf) {
  // The files hold plain text, not audio: the tests look only at the recorded play call.
  conf.put("bleet.ogg", "bleet");
  conf.put("beep-sound.ogg", "beep");
}

std::string mark(const char* label, const char* colour) {
  return std::string("MainWindow.set_label_markup(") + label + ", <span foreground = \"" + colour +
         "\">▌</span>)";
}

// A core that knows its boxes (ARM bit 0, ANGLE 1, HORIZON 2, POSHOLD 3, RTH 4, WP 5).
void known_boxes(CoreHarness& h, C form) {
  auto& id = h.state().ident;
  // A mask is 1 shifted by the box's bit, so box bits 1 | 16 mean armed with return home on.
  id.arm_mask = 1, id.angle_mask = 2, id.horz_mask = 4, id.ph_mask = 8, id.rth_mask = 16;
  id.wp_mask = 32;
  h.state().msp.status_cmd = form;
}

TEST(MspStatus, NameTables) {
  const auto fails = MspStatus::arm_fails();
  // The index is the flag's bit number, so the table covers bits 0 to 30. Bit 31 has no entry and
  // is reported by number.
  ASSERT_EQ(fails.size(), 31u);
  const std::vector<std::pair<int, const char*>> named = {{2, "Armed"},
                                                          {7, "Failsafe"},
                                                          {8, "Not level"},
                                                          {9, "Calibrating"},
                                                          {10, "Overload"},
                                                          {11, "Navigation unsafe"},
                                                          {12, "Compass cal"},
                                                          {13, "Acc cal"},
                                                          {14, "Arm switch"},
                                                          {15, "Hardware failure"},
                                                          {16, "Box failsafe"},
                                                          {17, "Box killswitch"},
                                                          {18, "RC Link"},
                                                          {19, "Throttle"},
                                                          {20, "CLI"},
                                                          {21, "CMS Menu"},
                                                          {22, "OSD Menu"},
                                                          {23, "Roll/Pitch"},
                                                          {24, "Servo Autotrim"},
                                                          {25, "Out of memory"},
                                                          {26, "Settings"},
                                                          {27, "PWM Output"},
                                                          {28, "PreArm"},
                                                          {29, "DSHOTBeeper"},
                                                          {30, "Landing detected"}};
  for (auto [bit, name] : named) EXPECT_STREQ(fails[bit], name) << bit;
  // These six and the 25 names above account for all 31 entries.
  for (int bit : {0, 1, 3, 4, 5, 6}) EXPECT_STREQ(fails[bit], "") << bit;
  // The order matters, because the value in a sensor reply picks the name: 2 is Unavailable, and 4
  // is already past the end.
  EXPECT_EQ(
      std::vector<std::string>(MspStatus::health_names().begin(), MspStatus::health_names().end()),
      (std::vector<std::string>{"None", "OK", "Unavailable", "Unhealthy"}));
  EXPECT_EQ(
      std::vector<std::string>(MspStatus::sensor_names().begin(), MspStatus::sensor_names().end()),
      (std::vector<std::string>{"Gyro", "Accelerometer", "Compass", "Barometer", "GPS",
                                "RangeFinder", "Pitot", "OpticalFlow"}));
  EXPECT_EQ(std::vector<std::string>(MspStatus::disarm_reasons().begin(),
                                     MspStatus::disarm_reasons().end()),
            (std::vector<std::string>{"None", "Timeout", "Sticks", "Switch_3d", "Switch",
                                      "Killswitch", "Failsafe", "Navigation", "Landing"}));
}

TEST(MspStatus, ArmFailText) {
  CoreHarness h(CoreHarness::closed());
  auto& st = h.state();
  // One satellite more than the 5 set below, so the navigation reason can be explained by the
  // count.
  st.ident.min_sats = 6;
  st.status.gps_sats = 5;
  st.ident.wp_safe_dist = 0;
  struct Case {
    uint32_t flags;
    char sep;
    const char* text;
  };
  // Reasons come lowest bit first: 0x80800 is bits 11 and 19, so the navigation text precedes
  // Throttle. A comma only separates, while a newline also follows the last reason. Bit 3 in 0x4 |
  // 0x8 has an empty name and leaves no gap in the text.
  const Case cases[] = {
      {0, ',', "Ready to Arm"},
      {0x80800, ',', "Navigation unsafe, • 5 satellites,Throttle"},
      {0x80000000u, ',', "Unknown(31)"},
      {0x80000, '\n', "Throttle\n"},
      {0x4 | 0x8, ',', "Armed"},
      {0x40000000u, ',', "Landing detected"},
      {0x30, ',', ""},  // the simulator bits name nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(h.core.msp_status().get_arm_fail(c.flags, c.sep), c.text) << c.flags;
  }
  // 9 satellites satisfy the minimum of 6, so that explanation drops out and the catch-all text
  // takes its place.
  st.status.gps_sats = 9;
  EXPECT_EQ(h.core.msp_status().get_arm_fail(0x800, ','),
            "Navigation unsafe, • Reason unknown; is a nav mode engaged?");
}

// The latest arm-warning call (the arming state's own calls follow it).
std::string last_arm_warn(CoreHarness& h) {
  const auto& e = h.calls().entries();
  for (auto it = e.rbegin(); it != e.rend(); ++it) {
    // rfind with position 0 can match only at the start, so this tests the prefix without
    // searching the whole entry.
    if (it->rfind("MainWindow.set_arm_warn_visible(", 0) == 0) return *it;
  }
  return {};
}

TEST(MspStatus, ThreeFormsAndTheArmWarning) {
  CoreHarness h(CoreHarness::closed());
  auto& st = h.state();
  st.status.sensors_reported = true;  // a later reply
  known_boxes(h, C::STATUS);
  reply(h, C::STATUS, status(3, 1, 2));
  EXPECT_TRUE(st.flight.armed);
  EXPECT_EQ(st.status.profile, 2);
  EXPECT_EQ(st.status.sensors, 3);

  known_boxes(h, C::STATUS_EX);
  reply(h, C::STATUS_EX, status_ex(3, 0, 1, 20, 0x0C));
  // The armed state comes from the box bits, not from the flags: flag bit 2, "Armed", is set in
  // 0x0C, yet box bit 0 is clear.
  EXPECT_FALSE(st.flight.armed);
  EXPECT_EQ(st.status.arm_flags, 0x0Cu);
  EXPECT_EQ(last_arm_warn(h), "MainWindow.set_arm_warn_visible(false)");
  // Bit 11, "Navigation unsafe", is a reason not to arm. Bits 2 and 3 in the reply before were
  // none, so the warning changes from hidden to shown.
  reply(h, C::STATUS_EX, status_ex(3, 0, 1, 20, 0x800));
  EXPECT_EQ(last_arm_warn(h), "MainWindow.set_arm_warn_visible(true)");

  known_boxes(h, C::INAV_STATUS);
  reply(h, C::INAV_STATUS, inav_status(3, 0, 0, 0x0C));
  EXPECT_EQ(last_arm_warn(h), "MainWindow.set_arm_warn_visible(false)");
  reply(h, C::INAV_STATUS, inav_status(3, 0, 0, 0x80000));
  EXPECT_EQ(last_arm_warn(h), "MainWindow.set_arm_warn_visible(true)");
  // A simulated controller (bits 4 and 5) is no reason to warn, nor is it in the popover;
  // a landing it detected is, with its name.
  for (uint32_t sim : {0x10u, 0x20u, 0x30u | 0x8u}) {
    reply(h, C::INAV_STATUS, inav_status(3, 0, 0, sim));
    EXPECT_EQ(last_arm_warn(h), "MainWindow.set_arm_warn_visible(false)") << sim;
    EXPECT_EQ(h.core.msp_status().arm_status_markup(), "<b>Arm Status</b>\n") << sim;
  }
  reply(h, C::INAV_STATUS, inav_status(3, 0, 0, 0x30 | 0x40000000u));
  EXPECT_EQ(last_arm_warn(h), "MainWindow.set_arm_warn_visible(true)");
  EXPECT_EQ(h.core.msp_status().arm_status_markup(), "<b>Arm Status</b>\nLanding detected\n");
  reply(h, C::INAV_STATUS, inav_status(3, uint64_t{1} | (uint64_t{1} << 40), 0x13, 0x4));
  EXPECT_TRUE(st.flight.armed);
  EXPECT_EQ(st.status.profile, 3);
  // Bit 40 survives only if the boxes are kept in 64 bits all the way. In the same reply profile
  // byte 0x13 is stored as 3, so its bit 4 is no part of the profile.
  EXPECT_EQ(st.status.box_bits, uint64_t{1} | (uint64_t{1} << 40));

  // No box names yet: not armed, whatever the bits.
  st.ident.arm_mask = 0;
  reply(h, C::INAV_STATUS, inav_status(3, 0, 0, 0x4));
  EXPECT_FALSE(st.flight.armed);
}

TEST(MspStatus, FirstInavStatusAsksFixedWingConfigAndStartsPolling) {
  CoreHarness h;
  auto& st = h.state();
  known_boxes(h, C::INAV_STATUS);
  st.ident.navcaps = 1 | 2 | 16;
  st.ident.vers.mrtype = 8;
  // sensors_reported is still false here, so the reply below counts as the connection's first and
  // takes the link from NORMAL to POLLER.
  st.link.serstate = TOVOSERSTATE::NORMAL;
  // Sensors without the GPS bit, and box bits 2, which is the ANGLE mask and gives the "Angle"
  // label checked at the end.
  reply(h, C::INAV_STATUS, inav_status(1 | 2 | 4, 2, 0, 0));
  EXPECT_EQ(st.link.serstate, TOVOSERSTATE::POLLER);
  ASSERT_TRUE(h.run_until([&] { return h.fc.count(code(C::FW_CONFIG)) == 1; }));
  // The configuration request must go out ahead of the first poll.
  EXPECT_EQ(h.fc.requests().front().cmd, code(C::FW_CONFIG));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(fmode, Angle)")) << h.calls().text();
}

TEST(MspStatus, ReturnHomeNewlySetWhileArmed) {
  CoreHarness h(CoreHarness::closed());
  auto& st = h.state();
  // Marks the replies as later ones, so the first-status steps that start the poller stay out of
  // this test.
  st.status.sensors_reported = true;
  known_boxes(h, C::INAV_STATUS);
  reply(h, C::INAV_STATUS, inav_status(3, 1, 0, 0x4));
  EXPECT_EQ(st.flight.pos_state, 0u);
  // Only bit 16 is new against the boxes of the previous reply, and the armed bit is set in both.
  reply(h, C::INAV_STATUS, inav_status(3, 1 | 16, 0, 0x4));
  EXPECT_EQ(st.flight.pos_state, AppState::Flight::POS_RTH);

  // Return home and position hold newly set together: return home alone decides.
  st.flight.pos_state = 0;
  // Takes return home off again. Without this step bit 16 would still be on from before and would
  // not count as newly set.
  reply(h, C::INAV_STATUS, inav_status(3, 1, 0, 0x4));
  reply(h, C::INAV_STATUS, inav_status(3, 1 | 8 | 16, 0, 0x4));
  EXPECT_EQ(st.flight.pos_state, AppState::Flight::POS_RTH);
  // A mode already on raises nothing; one newly set does, only while armed.
  reply(h, C::INAV_STATUS, inav_status(3, 1 | 8 | 16 | 32, 0, 0x4));
  // POS_RTH is left from the step before and POS_WP is added to it. Position hold was already on
  // in the last reply, so it adds nothing.
  EXPECT_EQ(st.flight.pos_state, AppState::Flight::POS_RTH | AppState::Flight::POS_WP);
  st.flight.pos_state = 0;
  // Clears the boxes, the armed bit included, so that the next reply sets return home afresh but
  // disarmed.
  reply(h, C::INAV_STATUS, inav_status(3, 0, 0, 0));
  reply(h, C::INAV_STATUS, inav_status(3, 16, 0, 0));
  EXPECT_EQ(st.flight.pos_state, 0u);
}

TEST(MspStatus, HardwareFailureAlarmAndSensorStatus) {
  ConfFolder conf;
  sounds(conf);
  CoreHarness h;
  auto& st = h.state();
  st.status.sensors_reported = true;
  known_boxes(h, C::INAV_STATUS);
  // ACC, BARO, GPS and the hardware failure.
  reply(h, C::INAV_STATUS, inav_status(0x800B, 0, 0, 0));
  auto& log = h.calls();
  EXPECT_EQ(played(log, "bleet.ogg"), 1u) << log.text();
  EXPECT_EQ(log.count("MapView.set_warning_text(SENSOR FAILURE)"), 1u) << log.text();
  EXPECT_EQ(log.count("NavStatus.hw_failure(1)"), 1u) << log.text();
  // 0x800B is bits 0, 1, 3 and 15: ACC, BARO, GPS and the failure. The compass bit, 4, is clear,
  // so mag_sts turns red below.
  for (const char* l : {"gyro_sts", "acc_sts", "baro_sts", "gps_sts"}) {
    EXPECT_TRUE(log.contains(mark(l, "green"))) << l << log.text();
  }
  for (const char* l : {"mag_sts", "sonar_sts"}) EXPECT_TRUE(log.contains(mark(l, "red"))) << l;
  EXPECT_TRUE(st.status.hw_failure_seen);
  // The change in the failure bit also asks the controller, once, which sensor is at fault.
  ASSERT_TRUE(h.run_until([&] { return h.fc.count(code(C::SENSOR_STATUS)) == 1; }));
  // The same word again raises nothing more.
  reply(h, C::INAV_STATUS, inav_status(0x800B, 0, 0, 0));
  // Counted by the open prefix, so a call with another argument would show up as well.
  EXPECT_EQ(log.count("NavStatus.hw_failure("), 1u);
  EXPECT_EQ(played(log, "bleet.ogg"), 1u);
  EXPECT_EQ(log.count("MapView.set_warning_text("), 1u);
  EXPECT_EQ(h.fc.overlapping_requests(), 0);

  // SENSOR_STATUS with byte 0 = 0 shows arm_warn, and the popover lists the sensors.
  reply(h, C::SENSOR_STATUS, Bytes{0, 1, 1, 2, 3, 1, 0, 4, 9});
  EXPECT_TRUE(log.contains("MainWindow.set_arm_warn_visible(true)"));
  // Bit 19 set by hand, so the text has an arming reason above the sensor list.
  st.status.arm_flags = 0x80000;
  // The bytes after the first one follow the order of the sensor names. 1, 1, 2, 3, 1 and 0 pick
  // their health names; 4 and 9 lie past the four names and read as broken.
  EXPECT_EQ(h.core.msp_status().arm_status_markup(),
            "<b>Arm Status</b>\nThrottle\n<b>Hardware Status</b>\nGyro : OK\n"
            "Accelerometer : OK\nCompass : Unavailable\nBarometer : Unhealthy\nGPS : OK\n"
            "RangeFinder : None\nPitot : *broken*\nOpticalFlow : *broken*\n");
}

TEST(MspStatus, NoSensorRequestInTelemetry) {
  ConfFolder conf;
  sounds(conf);
  CoreHarness h;
  auto& st = h.state();
  st.status.sensors_reported = true;
  // Set before the reply, as the link state decides whether a request may follow the alarm.
  st.link.serstate = TOVOSERSTATE::TELEM;
  known_boxes(h, C::INAV_STATUS);
  reply(h, C::INAV_STATUS, inav_status(0x800B, 0, 0, 0));
  // The alarm as on a polled link, but no question goes to a telemetry source.
  EXPECT_EQ(played(h.calls(), "bleet.ogg"), 1u) << h.calls().text();
  EXPECT_TRUE(h.calls().contains("MapView.set_warning_text(SENSOR FAILURE)"));
  EXPECT_EQ(h.calls().count("NavStatus.hw_failure(1)"), 1u);
  EXPECT_TRUE(st.msp.queue.empty());
  testsupport::pump_for(50);
  // An empty queue alone could mean that the request had already gone out, so the controller's own
  // count is checked after the loop has run.
  EXPECT_EQ(h.fc.count(code(C::SENSOR_STATUS)), 0);
}

// The latest entry that begins with `prefix`.
std::string last_of_prefix(const NeighbourLog& log, std::string_view prefix) {
  const auto& e = log.entries();
  for (auto it = e.rbegin(); it != e.rend(); ++it) {
    if (it->rfind(prefix, 0) == 0) return *it;
  }
  return {};
}

// The repair, and the link's reset: a failure on the next connection alarms afresh.
TEST(MspStatus, RepairAndClearedSensorArray) {
  ConfFolder conf;
  sounds(conf);
  CoreHarness h(CoreHarness::closed());
  auto& st = h.state();
  auto& log = h.calls();
  const testsupport::LogTail logged;
  st.status.sensors_reported = true;
  known_boxes(h, C::INAV_STATUS);
  reply(h, C::INAV_STATUS, inav_status(0x800B, 0, 0, 0));
  // Zeroed by hand so that the 1 expected after the repair can only have come from the repair
  // itself.
  st.status.hw_status[0] = 0;
  // The same sensors without bit 15: the failure has gone, which plays the other sound, clears the
  // map's warning and reports hw_failure(0).
  reply(h, C::INAV_STATUS, inav_status(0x000B, 0, 0, 0));
  EXPECT_EQ(played(log, "beep-sound.ogg"), 1u) << log.text();
  // The marks are redrawn last but for the arming state's own calls.
  EXPECT_EQ(last_of_prefix(log, "MainWindow.set_label_markup("), mark("sonar_sts", "red"));
  EXPECT_TRUE(log.contains("MapView.set_warning_text()"));
  EXPECT_TRUE(log.contains("NavStatus.hw_failure(0)"));
  EXPECT_EQ(st.status.hw_status[0], 1);
  // Both changes ask for the sensors' health (a closed link drops the request).
  EXPECT_EQ(logged.lines_with("request sensor info").size(), 2u) << logged.text();

  reply(h, C::INAV_STATUS, inav_status(0x800B, 0, 0, 0));
  ASSERT_EQ(played(log, "bleet.ogg"), 2u);
  // Empties the record, so the comparison with blank sees only the reset's calls, and the sound
  // count at the end starts from zero.
  log.clear();
  h.core.msp_status().clear_sensor_array();
  // An unchanged failure raises nothing, so a value kept over the reset would silence the same
  // failure on the next connection.
  EXPECT_EQ(st.status.broken, 0);
  const std::vector<std::string> blank = {
      "MainWindow.set_label(gyro_sts,  )", "MainWindow.set_label(acc_sts,  )",
      "MainWindow.set_label(baro_sts,  )", "MainWindow.set_label(mag_sts,  )",
      "MainWindow.set_label(gps_sts,  )",  "MainWindow.set_label(sonar_sts,  )"};
  // The whole record is compared: six blanked labels in this order and no other call.
  EXPECT_EQ(log.entries(), blank);
  // The next connection's first status with the failure raises the alarm again.
  st.status.sensors_reported = false;
  // With sensors_reported false this is the state of a fresh link, so the reply below is handled
  // as a first status.
  st.link.serstate = TOVOSERSTATE::NORMAL;
  reply(h, C::INAV_STATUS, inav_status(0x800B, 0, 0, 0));
  EXPECT_EQ(played(log, "bleet.ogg"), 1u) << log.text();
}

}  // namespace
