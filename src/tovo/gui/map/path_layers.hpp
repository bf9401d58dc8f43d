// SPDX-License-Identifier: GPL-3.0-or-later
// A path layer on the map redraws a canvas the size of the whole map view at every move and
// resize of the view, whether it has nodes or not, and a shown one is also uploaded as a
// texture of that size. Most path layers are empty most of the time (the mission's and the
// home legs' all of them at start), so an empty one is kept hidden, which spares the
// texture, or rests: hidden and without the view, in its place among the view's layers, so
// it neither draws nor holds a buffer. Its first node brings it back.
//
// A resting layer must be lent the view for a picture of the view (the map library reads
// every layer's view when it exports the layers), and rested again afterwards.
#pragma once

#include <champlain/champlain.h>

namespace gui::path_layers {

inline void hide(ChamplainPathLayer* p) { clutter_actor_hide(CLUTTER_ACTOR(p)); }

// A redraw the layer has already queued does nothing once the view is forgotten.
inline void rest(ChamplainPathLayer* p) {
  hide(p);
  champlain_layer_set_view(CHAMPLAIN_LAYER(p), nullptr);
}

// The view for a hidden layer that is on it; the layer stays hidden.
inline void lend_view(ChamplainView* view, ChamplainPathLayer* p) {
  ClutterActor* a = CLUTTER_ACTOR(p);
  if (!clutter_actor_is_visible(a) && clutter_actor_get_parent(a))
    champlain_layer_set_view(CHAMPLAIN_LAYER(p), view);
}

// Shows a hidden layer, with the view given again when it rested (the layer then connects
// to it anew), and adds the node.
inline void add_node(ChamplainView* view, ChamplainPathLayer* p, ChamplainLocation* node) {
  ClutterActor* a = CLUTTER_ACTOR(p);
  if (!clutter_actor_is_visible(a)) {
    lend_view(view, p);
    clutter_actor_show(a);
  }
  champlain_path_layer_add_node(p, node);
}

// The removals of a layer that rests when empty; an empty hidden layer has nothing to
// remove and is left as it is.
inline void remove_node(ChamplainPathLayer* p, ChamplainLocation* node) {
  champlain_path_layer_remove_node(p, node);
  GList* nodes = champlain_path_layer_get_nodes(p);
  if (!nodes) rest(p);
  g_list_free(nodes);
}

inline void remove_all(ChamplainPathLayer* p) {
  GList* nodes = champlain_path_layer_get_nodes(p);
  const bool empty = nodes == nullptr;
  g_list_free(nodes);
  if (empty && !clutter_actor_is_visible(CLUTTER_ACTOR(p))) return;
  champlain_path_layer_remove_all(p);
  rest(p);
}

// For a layer that keeps the view: emptied and hidden.
inline void clear(ChamplainPathLayer* p) {
  champlain_path_layer_remove_all(p);
  hide(p);
}

}  // namespace gui::path_layers
