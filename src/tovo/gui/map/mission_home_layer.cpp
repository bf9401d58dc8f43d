// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/mission_home_layer.hpp"

#include "gui/map/map_images.hpp"
#include "gui/map/map_layers.hpp"

namespace gui {

MissionHomeLayer::MissionHomeLayer(ChamplainView* view)
    : view_(CHAMPLAIN_VIEW(g_object_ref(view))),
      layer_(CHAMPLAIN_MARKER_LAYER(g_object_ref_sink(champlain_marker_layer_new()))) {
  champlain_view_add_layer(view_, CHAMPLAIN_LAYER(layer_));
}

MissionHomeLayer::~MissionHomeLayer() {
  map_images::release_later(layer_);
  champlain_layer_set_view(CHAMPLAIN_LAYER(layer_), nullptr);
  map_layers::drop(view_, CHAMPLAIN_LAYER(layer_));
  g_object_unref(layer_);
  g_object_unref(view_);
}

}  // namespace gui
