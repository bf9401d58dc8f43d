// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overlays/overlay_list.hpp"

#include <algorithm>

#include "core/neighbours/neighbours.hpp"

// The overlays' layers belong to the map, which may outlive the list.
OverlayList::~OverlayList() {
  for (auto& o : overlays_) o->remove_overlay();
}

bool OverlayList::try_load(const std::string& file) {
  if (is_loaded(file)) return true;
  auto overlay = neighbours_.map_view().new_kml_overlay();
  // The overlay joins the list only after its file has loaded; on failure the unique_ptr destroys
  // it here, and the menu state is not touched.
  if (!overlay || !overlay->load_overlay(file)) return false;
  overlays_.push_back(std::move(overlay));
  changed();
  return true;
}

void OverlayList::changed() {
  neighbours_.main_window().set_menu_state("kml-remove", !overlays_.empty());
}

bool OverlayList::is_loaded(const std::string& file) const {
  return std::any_of(overlays_.begin(), overlays_.end(),
                     [&](const auto& o) { return o->get_filename() == file; });
}

std::vector<std::string> OverlayList::files() const {
  std::vector<std::string> names;
  for (const auto& o : overlays_) names.push_back(o->get_filename());
  return names;
}

void OverlayList::remove(const std::vector<std::string>& files) {
  std::vector<std::unique_ptr<KmlOverlay>> kept;
  for (auto& o : overlays_) {
    // A match comes off the map but stays in the old vector, which destroys it when kept is moved
    // in below; the others move to kept in their old order.
    if (std::find(files.begin(), files.end(), o->get_filename()) != files.end())
      o->remove_overlay();
    else
      kept.push_back(std::move(o));
  }
  overlays_ = std::move(kept);
  changed();
}

void OverlayList::remove_all() {
  if (overlays_.empty()) return;
  // Every overlay must leave the map before clear() destroys the objects that can take it off.
  for (auto& o : overlays_) o->remove_overlay();
  overlays_.clear();
  changed();
}
