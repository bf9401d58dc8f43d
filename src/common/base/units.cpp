// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/units.hpp"

#include "base/tovo_settings.hpp"

#include <array>
#include <string_view>

namespace {

struct Unit {
  std::string_view label;
  double factor;
};

constexpr std::array<Unit, 4> DISTANCES{{
    {"m", 1.0},
    {"ft", 3.2808399},
    {"yd", 1.0936133},
    {"mfg", 0.0049709695},
}};

constexpr std::array<Unit, 5> SPEEDS{{
    {"m/s", 1.0},
    {"kph", 3.6},
    {"mph", 2.2369363},
    {"kts", 1.9438445},
    {"mfg/µftn", 6.0128848},
}};

constexpr double FEET_PER_METRE = 3.2808399;

constexpr std::array<std::string_view, 5> FIXES{"no fix", "", "2d", "3d", "3d"};

}  // namespace

namespace units {

uint32_t distance_unit() {
  const auto& conf = tovo_conf;
  return conf ? conf->get_p_distance() : 0;
}

uint32_t speed_unit() {
  const auto& conf = tovo_conf;
  return conf ? conf->get_p_speed() : 0;
}

std::optional<double> distance_factor(uint32_t unit) {
  if (unit < DISTANCES.size()) return DISTANCES[unit].factor;
  return std::nullopt;
}

std::optional<double> speed_factor(uint32_t unit) {
  if (unit < SPEEDS.size()) return SPEEDS[unit].factor;
  return std::nullopt;
}

double distance(double metres) { return metres * distance_factor(distance_unit()).value_or(1.0); }

double speed(double mps) { return mps * speed_factor(speed_unit()).value_or(1.0); }

double va_speed(double mps) { return speed_unit() < 2 ? mps : mps * FEET_PER_METRE; }

std::string distance_units() {
  const auto u = distance_unit();
  return std::string(u < DISTANCES.size() ? DISTANCES[u].label : DISTANCES[0].label);
}

std::string speed_units() {
  const auto u = speed_unit();
  return std::string(u < SPEEDS.size() ? SPEEDS[u].label : SPEEDS[0].label);
}

std::string va_speed_units() { return speed_unit() < 2 ? "m/s" : "ft/s"; }

std::string fix(uint32_t fix_type) {
  return std::string(fix_type < FIXES.size() ? FIXES[fix_type] : FIXES.back());
}

}  // namespace units
