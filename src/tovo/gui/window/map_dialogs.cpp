// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/map_dialogs.hpp"

#include "base/check.hpp"
#include "gui/map/map_embed.hpp"
#include "gui/map/map_seeder.hpp"
#include "gui/map/safe_home_dialog.hpp"
#include "gui/mission_editor/list_box.hpp"

// Serves two inputs: action names routed through `activate`, and button releases on the map
// widget. The dialogs in `parts_` are borrowed and may each be null; such a request does nothing,
// yet `activate` still reports the name as handled. Both the source dialog and the seeder work
// from the source id the map has at that moment.
MapDialogs::MapDialogs(MapEmbed& map, const Parts& parts) : map_(map), parts_(parts) {
  // Before the embed's own handler, and never consumed: the map still ends its drag.
  release_ = map_.widget().signal_button_release_event().connect(
      sigc::mem_fun(*this, &MapDialogs::on_release), false);
}

MapDialogs::~MapDialogs() { release_.disconnect(); }

bool MapDialogs::activate(std::string_view action) {
  if (action == "map-source") {
    show_source();
  } else if (action == "seed-map") {
    seed_map();
  } else if (action == "safe-homes") {
    if (parts_.safe_homes) parts_.safe_homes->show();
  } else {
    return false;
  }
  return true;
}

void MapDialogs::show_source() {
  if (!parts_.source) return;
  ChamplainMapSourceDesc* desc = gui::registered_source(map_.source_id());
  if (!desc) return;
  const char* name = champlain_map_source_desc_get_name(desc);
  const char* id = champlain_map_source_desc_get_id(desc);
  const char* uri = champlain_map_source_desc_get_uri_format(desc);
  TOVO_RETURN_IF_FAIL(name != NULL);
  TOVO_RETURN_IF_FAIL(id != NULL);
  TOVO_RETURN_IF_FAIL(uri != NULL);
  parts_.source->show_source(name, id, uri, champlain_map_source_desc_get_min_zoom_level(desc),
                             champlain_map_source_desc_get_max_zoom_level(desc));
}

void MapDialogs::seed_map() {
  if (!parts_.seeder) return;
  const int zoom = parts_.zoom_spin ? parts_.zoom_spin->get_value_as_int() : map_.get_zoom();
  // The view returns a newly allocated box that belongs to this method, so it is freed once the
  // seeder call returns.
  ChamplainBoundingBox* box = champlain_view_get_bounding_box(map_.view());
  parts_.seeder->run_seeder(map_.source_id(), zoom, *box);
  champlain_bounding_box_free(box);
}

bool MapDialogs::on_release(GdkEventButton* event) {
  if (event->button != 3) return false;
  // A true answer means the list has opened its marker menu, and the safe-homes menu must then
  // stay closed or one click would open two.
  if (parts_.list && parts_.list->pop_marker_menu(event)) return false;
  if (parts_.safe_homes) parts_.safe_homes->pop_menu(event);
  return false;
}
