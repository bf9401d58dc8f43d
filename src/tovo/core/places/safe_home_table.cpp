// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/places/safe_home_table.hpp"

#include "base/check.hpp"

std::optional<SafeHome> SafeHomeTable::get_home(size_t index) const {
  TOVO_RETURN_VAL_IF_FAIL(index < kSafeHomesMax, std::nullopt);
  return homes_[index];
}

bool SafeHomeTable::set_home(size_t index, const SafeHome& h) {
  if (index >= kSafeHomesMax) return false;
  homes_[index] = h;
  home_changed_.emit(index, homes_[index]);
  return true;
}

bool SafeHomeTable::move_home(size_t index, double lat, double lon) {
  if (index >= kSafeHomesMax) return false;
  return set_home(index, SafeHome{homes_[index].enabled, lat, lon});
}

std::optional<SafeHome> SafeHomeTable::toggle(size_t index) {
  if (index >= kSafeHomesMax) return std::nullopt;
  SafeHome h = homes_[index];
  h.enabled = !h.enabled;
  set_home(index, h);
  return h;
}

std::optional<SafeHome> SafeHomeTable::toggle(size_t index, double centre_lat, double centre_lon) {
  if (index >= kSafeHomesMax) return std::nullopt;
  SafeHome h = homes_[index];
  h.enabled = !h.enabled;
  if (h.enabled && !h.is_set()) {
    h.lat = centre_lat;
    h.lon = centre_lon;
  }
  set_home(index, h);
  return h;
}

bool SafeHomeTable::clear(size_t index) { return set_home(index, SafeHome{}); }

void SafeHomeTable::clear_all() {
  for (size_t i = 0; i < kSafeHomesMax; ++i) clear(i);
}

bool SafeHomeTable::load(const std::string& path, std::string* error) {
  filename_ = path;
  auto entries = safe_home_file::read(path, error);
  if (!entries) return false;
  for (const auto& [index, h] : *entries) set_home(index, h);
  return true;
}

bool SafeHomeTable::save(const std::string& path, std::string* error) {
  filename_ = path;
  return safe_home_file::save(path, homes_, error);
}
