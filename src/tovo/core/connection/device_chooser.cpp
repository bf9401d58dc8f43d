// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/device_chooser.hpp"

#include <algorithm>
#include <cstdlib>

void DeviceChooser::set_active(int index) {
  // The size is cast to int because -1 compared with an unsigned size would turn into a huge
  // number. An index out of range changes nothing and emits nothing.
  if (index < -1 || index >= static_cast<int>(entries_.size())) return;
  active_ = index;
  if (index >= 0) text_ = entries_[static_cast<size_t>(index)];
  changed();
}

void DeviceChooser::set_text(std::string text) {
  text_ = std::move(text);
  const int at = find(text_);
  // find() also matches a bare Bluetooth address, but typing "<address>" must not activate
  // "<address> <alias>", whose text differs; only an equal entry becomes active.
  active_ = at >= 0 && entries_[static_cast<size_t>(at)] == text_ ? at : -1;
  changed();
}

int DeviceChooser::find(std::string_view device) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string_view e = entries_[i];
    if (e == device) return static_cast<int>(i);
    // Only the whole address picks a Bluetooth entry: an empty or partial one would pick
    // whichever device happens to come first.
    const auto blank = e.find(' ');
    if (blank != std::string_view::npos && e.substr(0, blank) == device) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void DeviceChooser::prepend(std::string_view device) {
  if (special(device)) return;
  // A device already listed keeps its place and is made active there.
  int at = find(device);
  if (at < 0) {
    entries_.insert(entries_.begin(), std::string(device));
    at = 0;
  }
  active_ = at;
  text_ = entries_[static_cast<size_t>(at)];
  changed();
}

int DeviceChooser::append(std::string_view device) {
  if (special(device)) return -1;
  // Adding at the end leaves the positions of the other entries, and so active_, valid.
  if (find(device) < 0) entries_.emplace_back(device);
  apply_preferred();
  if (active_ < 0 && !entries_.empty()) {
    active_ = 0;
    text_ = entries_.front();
  }
  changed();
  return find(device);
}

// Emits nothing itself; append() signals once after all its changes.
void DeviceChooser::apply_preferred() {
  const char* pref = std::getenv("TOVO_PREF_DEVICE");
  if (!pref) return;
  const int at = find(pref);
  if (at < 0) return;
  active_ = at;
  text_ = entries_[static_cast<size_t>(at)];
}

void DeviceChooser::remove(std::string_view device) {
  // An empty std::function throws when called, so the rule is tested first.
  if (rules_.kept) {
    const auto kept = rules_.kept();
    if (std::find(kept.begin(), kept.end(), device) != kept.end()) return;
  }
  const int at = find(device);
  if (at >= 0) entries_.erase(entries_.begin() + at);
  active_ = entries_.empty() ? -1 : 0;
  // When the last entry goes, the text stays as it was.
  if (active_ == 0) text_ = entries_.front();
  changed();
}

void DeviceChooser::build(const std::vector<std::string>& usb,
                          const std::vector<std::string>& bluetooth) {
  entries_.clear();
  active_ = -1;
  // Each port goes in front of the one before: ports A, B end up as B, A with B active.
  for (const auto& d : usb) prepend(d);
  if (rules_.kept) {
    // kept() returns its vector by value, so the strings can be moved out. Pushing them directly
    // leaves the active entry alone.
    for (auto& d : rules_.kept()) entries_.push_back(std::move(d));
  }
  for (const auto& d : bluetooth) append(d);
  changed();
}

void DeviceChooser::device_added(std::string_view device, bool link_open) {
  // A blank marks a Bluetooth entry. With the link open, prepending would make the new device
  // active in place of the current one.
  if (device.find(' ') != std::string_view::npos || link_open) {
    append(device);
  } else {
    prepend(device);
  }
}
