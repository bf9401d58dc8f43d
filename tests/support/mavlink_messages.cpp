// SPDX-License-Identifier: GPL-3.0-or-later
#include "mavlink_messages.hpp"

#include <algorithm>

#include "le_bytes.hpp"

namespace mavlink_messages {

namespace {

// One row of the lookup table. The rows must stay sorted by id, because crc_extra searches them by
// bisection and known_ids returns them in table order.
struct Entry {
  uint32_t id;
  uint8_t crc_extra;
};

// Ascending by id.
constexpr Entry kTable[] = {
    {HEARTBEAT, 50},
    {SYS_STATUS, 124},
    {GPS_RAW_INT, 24},
    {SCALED_PRESSURE, 115},
    {ATTITUDE, 39},
    {GLOBAL_POSITION_INT, 104},
    {RC_CHANNELS_RAW, 244},
    {GPS_GLOBAL_ORIGIN, 39},
    {REQUEST_DATA_STREAM, 148},
    {VFR_HUD, 20},
    {RADIO_STATUS, 185},
    {BATTERY_STATUS, 154},
    {RADIO, 21},
    {ADSB_VEHICLE, 184},
    {STATUSTEXT, 83},
};

}  // namespace

// Finds the first row whose id is not below msgid, then checks that it is an exact match. For 34
// the search stops at RC_CHANNELS_RAW (35), the ids differ and the result is empty.
std::optional<uint8_t> crc_extra(uint32_t msgid) {
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), msgid,
                             [](const Entry& e, uint32_t id) { return e.id < id; });
  // The end test has to come first: an id above 253 yields the end iterator, which must not be
  // dereferenced.
  if (it == std::end(kTable) || it->id != msgid) return std::nullopt;
  return it->crc_extra;
}

std::vector<uint32_t> known_ids() {
  std::vector<uint32_t> ids;
  for (const auto& e : kTable) ids.push_back(e.id);
  return ids;
}

// As in the other encoders, the order of the writer calls is the byte order of the payload,
// whatever the order of the struct's fields. Here 4 + 5 single bytes make 9.
Bytes encode(const Heartbeat& m) {
  return le::Writer()
      .u32(m.custom_mode)
      .u8(m.type)
      .u8(m.autopilot)
      .u8(m.base_mode)
      .u8(m.system_status)
      .u8(m.mavlink_version)
      .take();
}

Bytes encode(const SysStatus& m) {
  le::Writer w;
  w.u32(m.sensors_present).u32(m.sensors_enabled).u32(m.sensors_health);
  w.u16(m.load).u16(m.voltage_battery).i16(m.current_battery);
  w.u16(m.drop_rate_comm).u16(m.errors_comm);
  for (uint16_t e : m.errors_count) w.u16(e);
  // The writer is given an unsigned byte, so the default of -1 goes out as 255, the same bit
  // pattern.
  w.u8(static_cast<uint8_t>(m.battery_remaining));
  return w.take();
}

// The 64-bit time leads, then the 32-bit position, the 16-bit values and the two single bytes: 8 +
// 12 + 8 + 2 = 30 bytes.
Bytes encode(const GpsRawInt& m) {
  return le::Writer()
      .u64(m.time_usec)
      .i32(m.lat)
      .i32(m.lon)
      .i32(m.alt)
      .u16(m.eph)
      .u16(m.epv)
      .u16(m.vel)
      .u16(m.cog)
      .u8(m.fix_type)
      .u8(m.satellites_visible)
      .take();
}

Bytes encode(const ScaledPressure& m) {
  return le::Writer()
      .u32(m.time_boot_ms)
      .f32(m.press_abs)
      .f32(m.press_diff)
      .i16(m.temperature)
      .take();
}

Bytes encode(const Attitude& m) {
  return le::Writer()
      .u32(m.time_boot_ms)
      .f32(m.roll)
      .f32(m.pitch)
      .f32(m.yaw)
      .f32(m.rollspeed)
      .f32(m.pitchspeed)
      .f32(m.yawspeed)
      .take();
}

// Five 32-bit values come before the four 16-bit ones, 20 + 8 = 28 bytes. The velocities are
// signed, the heading is not.
Bytes encode(const GlobalPositionInt& m) {
  return le::Writer()
      .u32(m.time_boot_ms)
      .i32(m.lat)
      .i32(m.lon)
      .i32(m.alt)
      .i32(m.relative_alt)
      .i16(m.vx)
      .i16(m.vy)
      .i16(m.vz)
      .u16(m.hdg)
      .take();
}

// The channels precede the port because they are wider, giving 4 + 16 + 2 = 22 bytes.
Bytes encode(const RcChannelsRaw& m) {
  le::Writer w;
  w.u32(m.time_boot_ms);
  for (uint16_t c : m.chan) w.u16(c);
  w.u8(m.port).u8(m.rssi);
  return w.take();
}

Bytes encode(const GpsGlobalOrigin& m) {
  return le::Writer().i32(m.latitude).i32(m.longitude).i32(m.altitude).take();
}

Bytes encode(const VfrHud& m) {
  return le::Writer()
      .f32(m.airspeed)
      .f32(m.groundspeed)
      .f32(m.alt)
      .f32(m.climb)
      .i16(m.heading)
      .u16(m.throttle)
      .take();
}

Bytes encode(const Radio& m) {
  return le::Writer()
      .u16(m.rxerrors)
      .u16(m.fixed)
      .u8(m.rssi)
      .u8(m.remrssi)
      .u8(m.txbuf)
      .u8(m.noise)
      .u8(m.remnoise)
      .take();
}

// The ten voltages sit between temperature and current, all being 16-bit; the single bytes follow.
// That is 8 + 2 + 20 + 2 + 4 = 36 bytes.
Bytes encode(const BatteryStatus& m) {
  le::Writer w;
  w.i32(m.current_consumed).i32(m.energy_consumed).i16(m.temperature);
  for (uint16_t v : m.voltages) w.u16(v);
  w.i16(m.current_battery).u8(m.id).u8(m.battery_function).u8(m.type);
  w.u8(static_cast<uint8_t>(m.battery_remaining));
  return w.take();
}

// The callsign field of 9 bytes lies among the single-byte fields, between altitude_type and
// emitter_type, because its elements are bytes too.
Bytes encode(const AdsbVehicle& m) {
  return le::Writer()
      .u32(m.icao_address)
      .i32(m.lat)
      .i32(m.lon)
      .i32(m.altitude)
      .u16(m.heading)
      .u16(m.hor_velocity)
      .i16(m.ver_velocity)
      .u16(m.flags)
      .u16(m.squawk)
      .u8(m.altitude_type)
      .text(m.callsign, 9)
      .u8(m.emitter_type)
      .u8(m.tslc)
      .take();
}

Bytes encode(const StatusText& m) { return le::Writer().u8(m.severity).text(m.text, 50).take(); }

}  // namespace mavlink_messages
