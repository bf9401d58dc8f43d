// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs/set_pos_rules.hpp"

#include "base/input_parser.hpp"
#include "base/pos_format.hpp"
#include "base/text.hpp"
#include "base/tovo_settings.hpp"
#include "core/app/tovo_core.hpp"

namespace set_pos {

// Supplies the position dialog's list of places, its entry texts and the position its answer
// stands for. place_list() puts the default in row 0, and answer() counts on that order, so the
// active index must refer to the list passed with it. move_map() hands a position to the map in a
// deferred step.
std::vector<Places::PosItem> place_list(const TovoSettings& s,
                                        const std::vector<Places::PosItem>& stored) {
  std::vector<Places::PosItem> list;
  list.reserve(stored.size() + 1);
  list.push_back({"Default", s.get_latitude(), s.get_longitude(), -1});
  list.insert(list.end(), stored.begin(), stored.end());
  return list;
}

Texts texts_for(const Places::PosItem& p, bool dms) {
  return {pos_format::lat(p.lat, dms), pos_format::lon(p.lon, dms)};
}

std::optional<Places::PosItem> find(const std::vector<Places::PosItem>& list,
                                    std::string_view name) {
  for (const auto& p : list)
    if (p.name == name) return p;
  return std::nullopt;
}

Position answer(std::string_view lat_text, std::string_view lon_text, int active,
                const std::vector<Places::PosItem>& list) {
  if (lon_text.empty()) {
    const auto parts = text::split(lat_text, ' ');
    // A doubled blank makes three parts, and then the longitude text stays empty.
    if (parts.size() == 2) {
      lat_text = parts[0];
      lon_text = parts[1];
    }
  }
  Position pos;
  pos.lat = input_parser::get_latitude(lat_text);
  pos.lon = input_parser::get_longitude(lon_text);
  // Row 0, a negative index (no row chosen) and one past the end all leave the zoom at -1.
  if (active >= 1 && size_t(active) < list.size()) pos.zoom = list[size_t(active)].zoom;
  return pos;
}

void move_map(TovoCore& core, const Position& pos) {
  // The position is captured by value because the callback runs after this returns; core is
  // captured by reference and must still exist then.
  core.timers().add_idle([&core, pos] {
    auto& map = core.neighbours().map_view();
    map.centre_on(pos.lat, pos.lon);
    if (pos.zoom != -1) map.set_zoom(pos.zoom);
  });
}

}  // namespace set_pos
