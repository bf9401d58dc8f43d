// SPDX-License-Identifier: GPL-3.0-or-later
// Taking a layer off the map's view.
//
// The map library's marker layer connects to the view's zoom changes when it is added and
// never disconnects that handler: taken off the view and then freed, it is called at the
// view's next zoom with the layer gone (a use of freed memory, which GLib reports as a failed
// type check at best). Every layer leaves the view here, which also drops the handlers the
// layer left on it.
#pragma once

#include <champlain/champlain.h>

namespace gui::map_layers {

// Takes `layer` off `view` when it is on it. The layer forgets the view first: a path
// layer's pending redraw outlives the layer's actors, and with no view it does nothing.
// The handlers are matched by the layer's address only, so the layer may be gone by then.
inline void drop(ChamplainView* view, ChamplainLayer* layer) {
  if (!clutter_actor_get_parent(CLUTTER_ACTOR(layer))) return;
  champlain_layer_set_view(layer, nullptr);
  champlain_view_remove_layer(view, layer);
  g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, layer);
}

}  // namespace gui::map_layers
