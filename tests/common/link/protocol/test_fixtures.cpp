// SPDX-License-Identifier: GPL-3.0-or-later
// Reference frames made by the MAVLink project's own C implementation and captured from
// real INAV firmware: the records must read their payloads, and the CRC_EXTRA table
// must make their checksums agree. Frames are cut here just far enough to reach the
// payload; decoding a byte stream is the frame decoder's job.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_defs.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/msp_records.hpp"
#include "test_support.hpp"

namespace {

// The path comes from a macro that must expand to a string literal naming the fixture directory.
// Callers append paths that begin with a slash.
const std::string kFixtures = TOVO_SHARED_FIXTURES;

// Returns the whole file as unsigned bytes. The braces select the iterator-range constructor,
// since string iterators do not convert to uint8_t, and a char above 0x7F keeps its bit pattern in
// the conversion.
std::vector<uint8_t> read_bytes(const std::string& path) {
  auto s = testsupport::read_file(path);
  return {s.begin(), s.end()};
}

// CRC-16/MCRF4XX, the MAVLink checksum.
uint16_t crc_accumulate(uint8_t b, uint16_t crc) {
  // One table-free step for one byte. With crc 0xFFFF and b 0, t is 0xFF here and 0x0F after the
  // next line, so the result is 0x00FF ^ 0x0F00 ^ 0x0078 ^ 0 = 0x0F87.
  uint8_t t = b ^ static_cast<uint8_t>(crc & 0xFF);
  t ^= static_cast<uint8_t>(t << 4);
  return static_cast<uint16_t>((crc >> 8) ^ (t << 8) ^ (t << 3) ^ (t >> 4));
}

// One frame as cut from the file, with its header fields decoded and the payload still raw. A v2
// payload stays as short as it was sent; the record reader fills in the missing tail.
struct MavFrame {
  int version = 0;
  uint32_t msgid = 0;
  uint8_t sysid = 0, compid = 0, seq = 0;
  std::vector<uint8_t> payload;
  // Length on the wire: header, payload, checksum and, where present, the signature. It is also
  // the step to the next frame.
  size_t frame_len = 0;
  bool crc_ok = false;
};

// Cuts consecutive MAVLink v1/v2 frames (the files hold whole frames only).
std::vector<MavFrame> cut_mavlink(const std::vector<uint8_t>& b) {
  std::vector<MavFrame> out;
  size_t i = 0;
  while (i < b.size()) {
    MavFrame f;
    // The checksum leaves out the start byte, so it begins at the length byte right after it.
    size_t hdr, crc_from = i + 1;
    // Both versions keep the payload length directly after the start byte, so it can be read
    // before the version is known.
    uint8_t len = b.at(i + 1);
    if (b[i] == 0xFE) {
      f.version = 1;
      f.seq = b.at(i + 2);
      f.sysid = b.at(i + 3);
      f.compid = b.at(i + 4);
      f.msgid = b.at(i + 5);
      // A v1 header is start, length, seq, sysid, compid and a one-byte message id.
      hdr = 6;
    } else if (b[i] == 0xFD) {
      f.version = 2;
      f.seq = b.at(i + 4);
      f.sysid = b.at(i + 5);
      f.compid = b.at(i + 6);
      // The v2 id is 24 bits, low byte first, so 0x6D 0x00 0x00 gives 109.
      f.msgid = b.at(i + 7) | (b.at(i + 8) << 8) | (b.at(i + 9) << 16);
      // Four bytes longer than v1: two flag bytes ahead of seq and two more id bytes.
      hdr = 10;
    } else {
      // An ASSERT macro cannot be used in a function that returns a value, so the failure is
      // recorded and the loop left by hand. The caller then gets the frames cut so far.
      ADD_FAILURE() << "no frame start at " << i;
      break;
    }
    size_t pay = i + hdr;
    f.payload.assign(b.begin() + pay, b.begin() + pay + len);
    uint16_t crc = 0xFFFF;
    for (size_t k = crc_from; k < pay + len; k++) crc = crc_accumulate(b[k], crc);
    // CRC_EXTRA goes in last, after the payload, although it is never sent. A wrong table entry
    // therefore makes the checksum differ even when all the bytes are intact.
    crc = crc_accumulate(mav::crc_lookup(f.msgid), crc);
    // The checksum is sent low byte first.
    uint16_t got = b.at(pay + len) | (b.at(pay + len + 1) << 8);
    f.crc_ok = crc == got;
    f.frame_len = hdr + len + 2;
    // Bit 0 of the first flag byte marks a signed frame. The signature follows the checksum and is
    // not covered by it, but it must be skipped or the next frame start would be looked for inside
    // it.
    if (f.version == 2 && (b[i + 2] & 0x01)) f.frame_len += 13;  // signature
    i += f.frame_len;
    out.push_back(std::move(f));
  }
  return out;
}

// Splits on plain commas with no quoting, drops the header and skips empty lines. An empty last
// column is lost, because getline yields nothing after a final comma.
std::vector<std::vector<std::string>> read_csv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(testsupport::read_file(path));
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cols;
    std::istringstream ls(line);
    std::string c;
    while (std::getline(ls, c, ',')) cols.push_back(c);
    rows.push_back(cols);
  }
  return rows;
}

TEST(ReferenceMavlink, FramesMatchTheListAndPassTheirChecksums) {
  auto frames = cut_mavlink(read_bytes(kFixtures + "/mavlink/common-v2-v1.bin"));
  auto rows = read_csv(kFixtures + "/mavlink/common-v2-v1.csv");
  // Both sizes are asserted, not just expected, because the loop uses one index for both lists.
  ASSERT_EQ(frames.size(), 64u);
  ASSERT_EQ(rows.size(), 64u);
  for (size_t i = 0; i < frames.size(); i++) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const auto& f = frames[i];
    const auto& r = rows[i];
    // Column 0 is not compared. Columns 1 to 7 are version, message id, sysid, compid, seq,
    // payload length and full frame length, so a row needs at least eight columns.
    EXPECT_EQ(f.version, std::stoi(r[1]));
    EXPECT_EQ(f.msgid, std::stoul(r[2]));
    EXPECT_EQ(f.sysid, std::stoi(r[3]));
    EXPECT_EQ(f.compid, std::stoi(r[4]));
    EXPECT_EQ(f.seq, std::stoi(r[5]));
    EXPECT_EQ(f.payload.size(), std::stoul(r[6]));
    EXPECT_EQ(f.frame_len, std::stoul(r[7]));
    EXPECT_TRUE(f.crc_ok) << "CRC_EXTRA of message " << f.msgid;
  }
}

TEST(ReferenceMavlink, RecordsReadTheListedValues) {
  auto frames = cut_mavlink(read_bytes(kFixtures + "/mavlink/common-v2-v1.bin"));
  ASSERT_EQ(frames.size(), 64u);
  for (size_t n = 0; n < frames.size(); n++) {
    const auto& f = frames[n];
    // The expected values repeat after 32 frames, so frames n and n + 32 are held to the same
    // numbers.
    const int i = static_cast<int>(n % 32);
    SCOPED_TRACE("frame " + std::to_string(n) + " v" + std::to_string(f.version));
    const auto& p = f.payload;
    // i % 8 picks the message kind while i itself goes into the values. Frame 41 has i = 9, which
    // is case 1 with a time of 90; frame 42 has i = 10, which is case 2 with time_usec 10000 and
    // lat 515000010.
    switch (i % 8) {
      case 0: {
        // A fatal check, here and in the other cases: reading the payload as the wrong record
        // would only add misleading failures.
        ASSERT_EQ(f.msgid, MavMAVLINK_HEARTBEAT::msgid);
        auto h = sede::read<MavMAVLINK_HEARTBEAT>(p);
        EXPECT_EQ(h.type, 2);
        EXPECT_EQ(h.autopilot, 0);
        EXPECT_EQ(h.base_mode, 81);
        EXPECT_EQ(h.custom_mode, 3u);
        EXPECT_EQ(h.system_status, 4);
        EXPECT_EQ(h.mavlink_version, 3);  // filled in by the sender
        break;
      }
      case 1: {
        ASSERT_EQ(f.msgid, MavMAVLINK_ATTITUDE::msgid);
        auto a = sede::read<MavMAVLINK_ATTITUDE>(p);
        EXPECT_EQ(a.time_boot_ms, static_cast<uint32_t>(i * 10));
        EXPECT_FLOAT_EQ(a.roll, 0.1f);
        EXPECT_FLOAT_EQ(a.pitch, -0.2f);
        EXPECT_FLOAT_EQ(a.yaw, 1.5f);
        EXPECT_FLOAT_EQ(a.rollspeed, 0.01f);
        EXPECT_FLOAT_EQ(a.pitchspeed, 0.02f);
        EXPECT_FLOAT_EQ(a.yawspeed, 0.03f);
        break;
      }
      case 2: {
        ASSERT_EQ(f.msgid, MavMAVLINK_GPS_RAW_INT::msgid);
        auto g = sede::read<MavMAVLINK_GPS_RAW_INT>(p);
        EXPECT_EQ(g.time_usec, static_cast<uint64_t>(i) * 1000);
        EXPECT_EQ(g.fix_type, 3);
        EXPECT_EQ(g.lat, 515000000 + i);
        EXPECT_EQ(g.lon, -1000000 - i);
        EXPECT_EQ(g.alt, 120000);
        EXPECT_EQ(g.eph, 150);
        EXPECT_EQ(g.epv, 200);
        EXPECT_EQ(g.vel, 1000);
        EXPECT_EQ(g.cog, 9000);
        EXPECT_EQ(g.satellites_visible, 12);
        break;
      }
      case 3: {
        ASSERT_EQ(f.msgid, MavMAVLINK_GPS_GLOBAL_INT::msgid);
        auto g = sede::read<MavMAVLINK_GPS_GLOBAL_INT>(p);
        EXPECT_EQ(g.time_boot_ms, static_cast<uint32_t>(i * 10));
        EXPECT_EQ(g.lat, 515000000 + i);
        EXPECT_EQ(g.lon, -1000000 - i);
        EXPECT_EQ(g.alt, 120000);
        EXPECT_EQ(g.relative_alt, 50000);
        EXPECT_EQ(g.vx, 10);
        EXPECT_EQ(g.vy, 20);
        EXPECT_EQ(g.vz, -5);
        EXPECT_EQ(g.hdg, 9000);
        break;
      }
      case 4: {
        ASSERT_EQ(f.msgid, MavMAVLINK_SYS_STATUS::msgid);
        auto s = sede::read<MavMAVLINK_SYS_STATUS>(p);
        EXPECT_EQ(s.onboard_control_sensors_present, 1u);
        EXPECT_EQ(s.onboard_control_sensors_enabled, 1u);
        EXPECT_EQ(s.onboard_control_sensors_health, 1u);
        EXPECT_EQ(s.load, 500);
        EXPECT_EQ(s.voltage_battery, 12000);
        // A negative value shows that the field is read as signed.
        EXPECT_EQ(s.current_battery, -1);
        EXPECT_EQ(s.battery_remaining, 80);
        EXPECT_EQ(s.drop_rate_comm, 0);
        EXPECT_EQ(s.errors_count4, 0);
        break;
      }
      case 5: {
        ASSERT_EQ(f.msgid, MavMAVLINK_VFR_HUD::msgid);
        // v2 sends 19 of the 20 bytes: throttle's zero high byte is cut.
        EXPECT_EQ(p.size(), f.version == 2 ? 19u : 20u);
        auto v = sede::read<MavMAVLINK_VFR_HUD>(p);
        EXPECT_FLOAT_EQ(v.airspeed, 12.5f);
        EXPECT_FLOAT_EQ(v.groundspeed, 13.0f);
        EXPECT_EQ(v.heading, 90);
        EXPECT_EQ(v.throttle, 50);
        EXPECT_FLOAT_EQ(v.alt, 120.0f);
        EXPECT_FLOAT_EQ(v.climb, 0.5f);
        break;
      }
      case 6: {
        ASSERT_EQ(f.msgid, MavMAVLINK_RC_CHANNELS::msgid);
        auto rc = sede::read<MavMAVLINK_RC_CHANNELS>(p);
        EXPECT_EQ(rc.time_boot_ms, static_cast<uint32_t>(i * 10));
        EXPECT_EQ(rc.port, 0);
        // Channel 3 alone differs, so exchanging it with a neighbour would show.
        const uint16_t want[] = {1500, 1500, 1000, 1500, 1500, 1500, 1500, 1500};
        const uint16_t got[] = {rc.chan1_raw, rc.chan2_raw, rc.chan3_raw, rc.chan4_raw,
                                rc.chan5_raw, rc.chan6_raw, rc.chan7_raw, rc.chan8_raw};
        for (int c = 0; c < 8; c++) EXPECT_EQ(got[c], want[c]) << "chan" << c + 1;
        EXPECT_EQ(rc.rssi, 200);
        break;
      }
      case 7: {
        // RADIO_STATUS has the layout of the MSP radio record.
        ASSERT_EQ(f.msgid, 109u);
        auto r = sede::read<MSP_RADIO>(p);
        EXPECT_EQ(r.localrssi, 200);
        EXPECT_EQ(r.remrssi, 180);
        EXPECT_EQ(r.txbuf, 100);
        EXPECT_EQ(r.noise, 5);
        EXPECT_EQ(r.remnoise, 4);
        EXPECT_EQ(r.rxerrors, 0);
        EXPECT_EQ(r.fixed_errors, 0);
        break;
      }
    }
    // Every message of these kinds has its code in the command space.
    EXPECT_FALSE(mspcmds::name(mspcmds::mav(f.msgid)).empty());
  }
}

TEST(FirmwareCapture, MavlinkFramesPassWithTheTable) {
  auto frames = cut_mavlink(read_bytes(kFixtures + "/inav/mavlink-7.0.0.bin"));
  // This count and the map at the end belong together: the eight counts add up to 106.
  ASSERT_EQ(frames.size(), 106u);
  std::map<uint32_t, int> count;
  for (const auto& f : frames) {
    EXPECT_EQ(f.version, 2);
    EXPECT_EQ(f.compid, 250);
    EXPECT_TRUE(f.crc_ok) << "message " << f.msgid;
    count[f.msgid]++;
    if (f.msgid == MavMAVLINK_HEARTBEAT::msgid) {
      // Trailing zero bytes are cut in v2, but the heartbeat ends in the non-zero version 3, so
      // its 9 bytes are always sent in full.
      EXPECT_EQ(f.payload.size(), 9u);
      EXPECT_EQ(sede::read<MavMAVLINK_HEARTBEAT>(f.payload).mavlink_version, 3);
    }
    if (f.msgid == MavMAVLINK_ATTITUDE::msgid) {
      // Cut to 2 bytes: everything but the low bytes of the time reads as zero.
      EXPECT_EQ(f.payload.size(), 2u);
      auto a = sede::read<MavMAVLINK_ATTITUDE>(f.payload);
      EXPECT_EQ(a.time_boot_ms, static_cast<uint32_t>(f.payload[0] | (f.payload[1] << 8)));
      // Exact comparison is right here, since four zero bytes decode to exactly 0.0.
      EXPECT_EQ(a.yawspeed, 0.0f);
    }
  }
  // Comparing the whole map also catches a message id that is not listed, not just a wrong count.
  const std::map<uint32_t, int> want = {{0, 10},  {1, 10},  {29, 4},  {30, 41},
                                        {35, 23}, {74, 10}, {147, 4}, {253, 4}};
  EXPECT_EQ(count, want);
}

struct LtmFrame {
  char letter;
  std::vector<uint8_t> payload;
};

// Payload length only, without the three header bytes and the checksum. LTM frames carry no
// length, so the letter decides it; 0 means an unknown letter, at which the caller stops.
size_t ltm_length(char letter) {
  switch (letter) {
    case 'G':
    case 'O': return 14;
    case 'S': return 7;
    case 'A':
    case 'N':
    case 'X': return 6;
    default: return 0;
  }
}

TEST(FirmwareCapture, LtmFramesReadIntoRecords) {
  auto b = read_bytes(kFixtures + "/inav/ltm-7.0.0.bin");
  std::vector<LtmFrame> frames;
  // The condition guarantees the three header bytes that the body reads unchecked.
  for (size_t i = 0; i + 3 <= b.size();) {
    ASSERT_EQ(b[i], '$');
    ASSERT_EQ(b[i + 1], 'T');
    char letter = static_cast<char>(b[i + 2]);
    size_t len = ltm_length(letter);
    ASSERT_NE(len, 0u) << "frame letter " << letter;
    // Must come before the payload is copied: it proves that the payload and its checksum byte lie
    // inside the buffer.
    ASSERT_LE(i + 3 + len + 1, b.size());
    LtmFrame f{letter, {b.begin() + i + 3, b.begin() + i + 3 + len}};
    EXPECT_EQ(ltm::checksum(f.payload), b[i + 3 + len]);
    frames.push_back(std::move(f));
    // Header, payload and checksum: a G frame takes 3 + 14 + 1 = 18 bytes, an A frame 10.
    i += 3 + len + 1;
  }
  ASSERT_EQ(frames.size(), 126u);
  std::map<char, int> count;
  std::map<char, std::vector<uint8_t>> first;
  for (const auto& f : frames) {
    // The count is zero only at the first frame of a letter, so later payloads do not replace the
    // stored one.
    if (count[f.letter]++ == 0) first[f.letter] = f.payload;
  }
  EXPECT_EQ(count,
            (std::map<char, int>{{'A', 51}, {'S', 25}, {'N', 15}, {'G', 25}, {'O', 5}, {'X', 5}}));
  // First payloads: A, G all zero; S 00000000000004; N 000000010000;
  // O ...0100; X 0000001c0000.
  auto a = sede::read<LTM_AFRAME>(first['A']);
  EXPECT_EQ(a.pitch, 0);
  EXPECT_EQ(a.heading, 0);
  auto s = sede::read<LTM_SFRAME>(first['S']);
  EXPECT_EQ(s.vbat, 0);
  // The last byte, 0x04, has its two low bits clear, so both flags are off. The mode sits above
  // them: 4 >> 2 = 1.
  EXPECT_FALSE(s.armed());
  EXPECT_FALSE(s.failsafe());
  EXPECT_EQ(s.mode(), MSPLTM::acro);
  // N frames go through their own functions because they fill the MSP navigation status record
  // instead of an LTM record.
  auto n = ltm::read_nframe(first['N']);
  EXPECT_EQ(n.gps_mode, 0);
  EXPECT_EQ(n.wp_number, 1);
  EXPECT_EQ(n.nav_error, 0);
  auto g = sede::read<LTM_GFRAME>(first['G']);
  EXPECT_EQ(g.lat, 0);
  EXPECT_EQ(g.satellites(), 0);
  auto o = sede::read<LTM_OFRAME>(first['O']);
  EXPECT_EQ(o.osd, 1);
  EXPECT_EQ(o.fix, 0);
  auto x = sede::read<LTM_XFRAME>(first['X']);
  EXPECT_EQ(x.hdop, 0);
  EXPECT_EQ(x.hw_status, 0);
  // The fourth payload byte, after two bytes of hdop and one of hw_status.
  EXPECT_EQ(x.x_counter, 0x1c);
  EXPECT_EQ(x.disarm_reason, 0);
  // Each record writes its payload back unchanged.
  EXPECT_EQ(sede::write(x), first['X']);
  EXPECT_EQ(sede::write(o), first['O']);
  EXPECT_EQ(sede::write(s), first['S']);
  EXPECT_EQ(ltm::write_nframe(n), first['N']);
}

}  // namespace
