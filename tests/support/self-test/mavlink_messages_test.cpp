// SPDX-License-Identifier: GPL-3.0-or-later
// The test support's MAVLink payloads and CRC_EXTRA table against the reference frames
// of the MAVLink project's C library: built from the same values, every frame comes out
// byte for byte the same.
#include "mavlink_messages.hpp"

#include <gtest/gtest.h>

#include "frame_encoder.hpp"
#include "test_support.hpp"

namespace {

namespace fe = frame_encoder;
namespace mav = mavlink_messages;
using Bytes = std::vector<uint8_t>;

// The values of frame kind `i % 8` of the reference file, as its README lists them.
std::pair<uint32_t, Bytes> reference_message(uint32_t i) {
  // The kind comes from i % 8, while i itself goes into some fields, so frames of one kind still
  // differ: attitude for i = 1 and i = 9 has times 10 and 90. Fields not set here keep the
  // defaults of their struct, and those are part of the expected bytes too.
  switch (i % 8) {
    case 0: {
      mav::Heartbeat m;
      m.type = 2;
      m.autopilot = 0;
      m.base_mode = 81;
      m.custom_mode = 3;
      m.system_status = 4;
      return {mav::HEARTBEAT, mav::encode(m)};
    }
    case 1: {
      mav::Attitude m;
      m.time_boot_ms = i * 10;
      m.roll = 0.1f;
      m.pitch = -0.2f;
      m.yaw = 1.5f;
      m.rollspeed = 0.01f;
      m.pitchspeed = 0.02f;
      m.yawspeed = 0.03f;
      return {mav::ATTITUDE, mav::encode(m)};
    }
    case 2: {
      mav::GpsRawInt m;
      // Widened before the multiplication, so the product is computed in 64 bits like the field; i
      // = 2 gives 2000.
      m.time_usec = uint64_t{i} * 1000;
      m.fix_type = 3;
      // The cast keeps the sum signed. For i = 2 the latitude is 515000002 and the longitude below
      // is -1000002.
      m.lat = 515000000 + static_cast<int32_t>(i);
      m.lon = -1000000 - static_cast<int32_t>(i);
      m.alt = 120000;
      m.eph = 150;
      m.epv = 200;
      m.vel = 1000;
      m.cog = 9000;
      m.satellites_visible = 12;
      return {mav::GPS_RAW_INT, mav::encode(m)};
    }
    case 3: {
      mav::GlobalPositionInt m;
      m.time_boot_ms = i * 10;
      m.lat = 515000000 + static_cast<int32_t>(i);
      // Moves away from zero as i grows: i = 3 gives -1000003, so a mistake in encoding negative
      // numbers shows in the bytes.
      m.lon = -1000000 - static_cast<int32_t>(i);
      m.alt = 120000;
      m.relative_alt = 50000;
      m.vx = 10;
      m.vy = 20;
      m.vz = -5;
      m.hdg = 9000;
      return {mav::GLOBAL_POSITION_INT, mav::encode(m)};
    }
    case 4: {
      mav::SysStatus m;
      // All three sensor masks get the same single bit.
      m.sensors_present = m.sensors_enabled = m.sensors_health = 1;
      m.load = 500;
      m.voltage_battery = 12000;
      m.current_battery = -1;
      m.battery_remaining = 80;
      return {mav::SYS_STATUS, mav::encode(m)};
    }
    case 5: {
      mav::VfrHud m;
      m.airspeed = 12.5f;
      m.groundspeed = 13.0f;
      m.heading = 90;
      m.throttle = 50;
      m.alt = 120.0f;
      m.climb = 0.5f;
      return {mav::VFR_HUD, mav::encode(m)};
    }
    case 6: {
      mav::RcChannelsRaw m;
      m.time_boot_ms = i * 10;
      m.port = 0;
      // Only the third channel differs from the rest, so an encoder that writes the channels in
      // the wrong order changes the bytes.
      m.chan = {1500, 1500, 1000, 1500, 1500, 1500, 1500, 1500};
      m.rssi = 200;
      return {mav::RC_CHANNELS_RAW, mav::encode(m)};
    }
    // Only remainder 7 gets here; as the default branch it also gives every path a return value.
    default: {
      mav::Radio m;
      m.rssi = 200;
      m.remrssi = 180;
      m.txbuf = 100;
      m.noise = 5;
      m.remnoise = 4;
      return {mav::RADIO_STATUS, mav::encode(m)};
    }
  }
}

TEST(MavlinkMessages, RebuildTheReferenceFramesByteForByte) {
  const auto s =
      testsupport::read_file(std::string(TOVO_SHARED_FIXTURES) + "/mavlink/common-v2-v1.bin");
  const Bytes ref(s.begin(), s.end());
  Bytes built;
  // The first 32 frames are MAVLink v2, and the next 32 repeat the same messages as v1.
  for (uint32_t seq = 0; seq < 64; ++seq) {
    // The sequence number runs on to 63 but the contents start again: seq 33 uses i = 1, so its
    // attitude time is 10 and not 330.
    const uint32_t i = seq % 32;
    auto [id, payload] = reference_message(i);
    auto extra = mav::crc_extra(id);
    ASSERT_TRUE(extra) << id;
    const fe::MavHeader h{static_cast<uint8_t>(seq), 1, 1};
    // A v1 header has one byte for the message id, hence the cast; the ids used here all fit. The
    // v2 encoder gets the full id.
    Bytes f = seq < 32 ? fe::mavlink_v2(h, id, payload, *extra)
                       : fe::mavlink_v1(h, static_cast<uint8_t>(id), payload, *extra);
    built.insert(built.end(), f.begin(), f.end());
  }
  // Equal sizes come first, because the loop below indexes both buffers by the length of the
  // reference. It stops at the first byte that differs.
  ASSERT_EQ(built.size(), ref.size());
  for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(built[i], ref[i]) << "byte " << i;
}

// These are full payload lengths as encode() returns them; dropping trailing zeros is left to the
// v2 frame encoder.
TEST(MavlinkMessages, PayloadSizesAndTableAgreeWithTheCommonSet) {
  EXPECT_EQ(mav::encode(mav::Heartbeat{}).size(), 9u);
  EXPECT_EQ(mav::encode(mav::SysStatus{}).size(), 31u);
  EXPECT_EQ(mav::encode(mav::GpsRawInt{}).size(), 30u);
  EXPECT_EQ(mav::encode(mav::ScaledPressure{}).size(), 14u);
  EXPECT_EQ(mav::encode(mav::Attitude{}).size(), 28u);
  EXPECT_EQ(mav::encode(mav::GlobalPositionInt{}).size(), 28u);
  EXPECT_EQ(mav::encode(mav::RcChannelsRaw{}).size(), 22u);
  EXPECT_EQ(mav::encode(mav::GpsGlobalOrigin{}).size(), 12u);
  EXPECT_EQ(mav::encode(mav::VfrHud{}).size(), 20u);
  EXPECT_EQ(mav::encode(mav::Radio{}).size(), 9u);
  EXPECT_EQ(mav::encode(mav::BatteryStatus{}).size(), 36u);
  // One severity byte and 50 bytes of text: the 60 characters are cut to the size of the field.
  EXPECT_EQ(mav::encode(mav::StatusText{4, std::string(60, 'x')}).size(), 51u);
  const auto ids = mav::known_ids();
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  for (uint32_t id : ids) EXPECT_TRUE(mav::crc_extra(id)) << id;
  // Ids outside the table give no value rather than a default. The frame parser's test relies on 3
  // being such an id.
  EXPECT_FALSE(mav::crc_extra(3));
  EXPECT_FALSE(mav::crc_extra(300));
}

}  // namespace
