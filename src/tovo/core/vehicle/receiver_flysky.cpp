// SPDX-License-Identifier: GPL-3.0-or-later
// FlySky telemetry (iBus sensors as a multi-protocol module passes them on).
#include <array>
#include <cmath>

#include "core/app/tovo_core.hpp"
#include "core/vehicle/receiver_telemetry.hpp"
#include "link/protocol/flysky_decoder.hpp"

namespace {

using Dock = MainWindow::DockItem;
using F = AppState::Flight;

constexpr double kE7 = 10000000.0;
// Seen-mask bits.
constexpr int32_t kVbat = 1 << 1, kStatus = 1 << 3, kHomeDirn = 1 << 7;
constexpr int32_t kGpsMask = 0x200F;  // the status and position entries
// The status value adds this once the controller has fixed its home.
constexpr int kHomeFixed = 500;

// LTM flight mode by the status's units digit (1-9); 9 is failsafe.
constexpr std::array<uint8_t, 9> kModes = {1, 3, 2, 10, 8, 9, 13, 20, 0};

// The fix from the status's hundreds digit (with the home-fixed 500 taken off), in the GPS
// state's terms: 0 none, 2 2-D, 3 3-D.
uint8_t status_fix(int status, bool inav7) {
  const int part = status % 1000;
  if (!inav7) return part >= kHomeFixed ? 3 : static_cast<uint8_t>(part / 100 % 4);
  // INAV counts 1 no fix, 2 2-D, 3 3-D.
  switch ((part >= kHomeFixed ? part - kHomeFixed : part) / 100) {
    case 2: return 2;
    case 3: return 3;
    default: return 0;
  }
}

}  // namespace

void ReceiverTelemetry::process_flysky(std::span<const uint8_t> frame) {
  if (!flysky::decode(frame)) return;
  FLYSKYTelem t;
  flysky::get_telem(t);
  if (t.mask & kVbat) {
    AnalogReport r;
    r.volts = static_cast<uint16_t>(t.vbat * 10);
    r.analog.vbat = static_cast<uint8_t>(r.volts);
    r.analog.powermetersum = 0;
    r.analog.rssi = static_cast<uint16_t>(t.rssi * 4);
    // Sent in 0.01 A: kept so, not cut to whole amperes.
    r.analog.amps = static_cast<int16_t>(std::lround(t.curr * 100));
    core_.battery().process_msp_analog(r);
  }
  if (t.mask & kGpsMask) flysky_gps(t);
  if (t.mask & kStatus) flysky_status(t);
  flysky::reset();
}

void ReceiverTelemetry::flysky_gps(const FLYSKYTelem& t) {
  auto& s = core_.state();
  auto& f = s.flight;
  auto& fs = core_.flight_state();
  auto& n = core_.neighbours();
  const bool inav7 = reading() == Reading::INAV7;
  const int st = t.status;
  const uint8_t sats = static_cast<uint8_t>(st / 1000);
  const uint8_t fix = status_fix(st, inav7);
  if (fix != 0) s.ticks.last_telem = s.ticks.counter;
  fs.flash_gps();
  // INAV sends the speed in 0.1 km/h, which the decoder read as km/h.
  const double speed = inav7 ? t.speed / 10.0 : std::trunc(t.speed);

  MSP_RAW_GPS r;
  r.fix = fix;
  r.numsat = sats;
  r.lat = static_cast<int32_t>(t.lat);
  r.lon = static_cast<int32_t>(t.lon);
  if (const auto& o = s.setup.offsets; o.faking) {
    r.lat += static_cast<int32_t>(o.dlat * kE7);
    r.lon += static_cast<int32_t>(o.dlon * kE7);
  }
  r.alt = static_cast<int16_t>(t.alt);
  r.speed = static_cast<uint16_t>(std::lround(speed * 100.0));
  r.course = static_cast<uint16_t>(t.cog * 10);
  f.heading = static_cast<int16_t>(t.heading);
  LTM_AFRAME a;
  a.heading = static_cast<int16_t>(t.heading);
  n.nav_status().update_ltm_a(a, fs.item_visible(Dock::NAV_STATUS));
  double moved = 0.0;
  const uint8_t gfix = core_.gps_info().update(r, core_.settings().get_dms(),
                                               fs.item_visible(Dock::GPS_STATUS), moved);
  f.gps_valid = gfix != 0;
  f.gps_fix = gfix;
  n.flight_box().update(fs.item_visible(Dock::FLIGHT_VIEW));
  n.dirn_box().update(fs.item_visible(Dock::DIRECTION_VIEW));
  f.nsats = sats;

  const bool home_fixed = st % 1000 >= kHomeFixed;
  if (f.gps_valid) {
    fs.sat_coverage();
    // A home is taken while armed (the flight state forgets it on disarm): from the first
    // fix with six satellites in the older reading, once the controller has fixed its own
    // in INAV's. INAV's status carries no arming, so from INAV 7 alone no home is taken.
    const bool take_home = f.armed && (inav7 ? home_fixed : st > 5999);
    if (f.armed) fs.update_odo(speed, moved);
    if (take_home && !f.home_known && t.lat != 0 && t.lon != 0) {
      f.app_home = {GPSInfo::get_lat(), GPSInfo::get_lon()};
      s.msp.spk |= static_cast<uint8_t>(NavStatusSPK::GPS);
      f.pos_state |= F::POS_HOME;
      n.nav_status().cg_on();
    }
    if (n.has_craft()) fs.update_pos_info();
    if (f.pos_state != 0) {
      fs.process_pos_states("Flysky", GPSInfo::get_lat(), GPSInfo::get_lon(), t.alt);
    }
    const int hdop = (st % 100) / 10 * 10 + 1;
    f.hdop = static_cast<uint16_t>(hdop * 100);
    GPSInfo::set_hdop(hdop);
  }
  if (t.mask & (kStatus | kHomeDirn)) {
    MSP_COMP_GPS cg;
    cg.range = static_cast<uint16_t>(t.homedist);
    cg.direction = static_cast<int16_t>(t.homedirn);
    cg.update = 0;
    f.cg = cg;
    n.nav_status().comp_gps(cg, fs.item_visible(Dock::NAV_STATUS));
    // The new home range may be a maximum; the distance was counted above already.
    if (f.armed) fs.update_odo(speed, 0.0);
  }
}

void ReceiverTelemetry::flysky_status(const FLYSKYTelem& t) {
  auto& f = core_.state().flight;
  const int st = t.status;
  const int k = st % 10 - 1;
  uint8_t mode = 0;
  bool failsafe = false;
  if (k >= 0 && k < static_cast<int>(kModes.size())) {
    mode = kModes[static_cast<size_t>(k)];
    failsafe = k == 8;
  }
  if (failsafe != f.failsafe) {
    if (failsafe) {
      failsafe_on();
    } else {
      failsafe_off();
    }
  }
  if (!failsafe) clear_arm_warning();
  // INAV's 500 is the home fixed, not arming: the armed state is left as it is.
  if (reading() == Reading::LEGACY) f.armed = st % 1000 >= kHomeFixed;
  mode_steps(kFlysky, mode, mode_bits(mode));
}
