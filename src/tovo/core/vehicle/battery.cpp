// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/battery.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"

namespace {

// A voltage below this (0.1 V) is no reading: the pack is absent or not measured.
constexpr uint16_t kMinReading = 20;
// Tenths of a volt per cell when the cells are counted.
constexpr uint16_t kCellReading = 37;
// The level shown when the pack is below every threshold (critical).
constexpr int kBelowAll = 3;
// Capacity unit handed with the current: mAh.
constexpr int kUnitMah = 2;

}  // namespace

void Battery::process_msp_analog(const MSP_ANALOG& report) {
  process_msp_analog(AnalogReport{report, report.vbat});
}

void Battery::process_msp_analog(const AnalogReport& report) {
  auto& st = core_.state();
  // A session log carries its own analog records; the replayed ones are not taken again.
  if (st.link.replay & AppState::Link::REPLAY_TOVO) return;

  MSP_ANALOG a = report.analog;
  auto& n = core_.neighbours();
  if (st.link.radio_seen) {
    // The radio reports the RSSI itself; the analog one would fight it.
    a.rssi = 0;
  } else {
    n.radio_status().update_rssi(a.rssi,
                                 n.main_window().item_visible(MainWindow::DockItem::RADIO_STATUS));
  }

  auto& curr = st.battery.curr;
  curr.centi_amps = static_cast<uint16_t>(a.amps);
  curr.mah = a.powermetersum;
  if (curr.centi_amps != 0 || curr.mah != 0) {
    curr.amps_valid = true;
    n.nav_status().current(curr, kUnitMah);
    core_.flight_state().update_max_amps(curr.centi_amps);
  }

  if (core_.logger().get_is_logging()) core_.logger().analog(a, report.volts);
  set_bat_stat(report.volts);
}

void Battery::set_bat_stat(uint16_t volts) {
  auto& bat = core_.state().battery;
  auto& levels = bat.vcol->levels;
  if (volts < kMinReading) {
    update_bat_indicators(static_cast<int>(levels.size()) - 1, 0.0f);
    return;
  }

  const float v = volts / 10.0f;
  if (bat.n_samples == bat.samples.size()) {
    std::shift_left(bat.samples.begin(), bat.samples.end(), 1);
    bat.samples.back() = v;
  } else {
    bat.samples[bat.n_samples++] = v;
  }
  const float mean =
      std::accumulate(bat.samples.begin(), bat.samples.begin() + bat.n_samples, 0.0f) /
      static_cast<float>(bat.n_samples);

  if (!bat.cells_detected) {
    bat_annul();
    // A single cell reads under 3.7 V; it is still one cell, and its thresholds must not
    // all be 0 (which would show it full for ever and never alarm).
    bat.cells = std::max(1, volts / kCellReading);
    for (auto& level : levels) {
      level.limit = level.cell * static_cast<float>(bat.cells);
      level.played = false;
    }
    bat.cells_detected = true;
  }

  int index = kBelowAll;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].limit <= mean) {
      index = static_cast<int>(i);
      break;
    }
  }
  update_bat_indicators(index, mean);

  auto& level = levels[index];
  if (level.played) return;
  level.played = true;
  if (!level.audio) return;
  if (core_.state().link.replay != 0) {
    TovoLog::message("battery alarm %.1f\n", static_cast<double>(mean));
  } else {
    core_.play_alarm_sound(*level.audio);
  }
}

void Battery::update_bat_indicators(int index, float volts) {
  auto& st = core_.state();
  const auto& level = st.battery.vcol->levels.at(index);
  std::string text;
  if (level.label) {
    text = *level.label;
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fv", static_cast<double>(volts));
    text = buf;
  }
  st.battery.level = index;
  auto& n = core_.neighbours();
  n.nav_status().volt_update(text, index,
                             n.main_window().item_visible(MainWindow::DockItem::BAT_MON), volts);
}

void Battery::bat_annul() {
  auto& bat = core_.state().battery;
  bat.curr = CurrData{};
  bat.samples.fill(0.0f);
  bat.n_samples = 0;
}
