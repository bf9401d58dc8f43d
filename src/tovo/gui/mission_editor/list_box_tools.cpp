// SPDX-License-Identifier: GPL-3.0-or-later
// gui::ListBox: the rows the tools write back, the mission home's toggle and the fly-by-home
// points that follow it, and the sensitivity of the tools' menu items.
#include <champlain/champlain.h>

#include "core/editor/alt_modes.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/list_box.hpp"

namespace gui {

void ListBox::write_rows(const std::vector<WpRow>& rs) {
  auto it = store_->children().begin();
  for (size_t i = 0; it && i < rs.size(); ++i, ++it)
    if (row_at(i) != rs[i]) write_row(it, rs[i]);
}

void ListBox::set_tools(EditorTools* tools) {
  tools_ = tools;
  update_tool_items(store_->children().size());
}

void ListBox::update_tool_items(size_t rows) {
  const bool enough = tools_ && rows >= 2;
  if (auto* item = tote_item("Replicate Waypoints")) item->set_sensitive(enough);
  if (auto* item = tote_item("Terrain Analysis"))
    item->set_sensitive(enough && core_.get_x_plot_elevations_rb());
}

void ListBox::toggle_fake_home() {
  if (core_.neighbours().fake_home().is_visible())
    unset_fake_home();
  else
    set_fake_home(0.0, 0.0);
}

void ListBox::update_fby_wp(double lat, double lon) {
  auto rs = rows();
  const auto moved = alt_modes::update_fby(rs, lat, lon);
  if (moved.empty()) return;
  write_rows(rs);
  if (!markers_) return;
  for (int number : moved)
    if (auto* m = markers_->get_marker_for_idx(number))
      champlain_location_set_location(CHAMPLAIN_LOCATION(m), lat, lon);
}

}  // namespace gui
