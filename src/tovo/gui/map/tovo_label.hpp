// SPDX-License-Identifier: GPL-3.0-or-later
// TOVOLabel: the map label of waypoints, traffic and measuring points, a champlain label
// with what those markers carry besides their text: the hover tip, a second label that moves
// with it, a traffic record and a waypoint number.
//
// A GObject type (champlain's markers are GObjects); finalising it releases the tip, the
// second label and the record. Main loop only, as every map object.
#pragma once

#include <champlain/champlain.h>

#include <cstdint>

#include "telemetry/radar_plot.hpp"

G_BEGIN_DECLS

#define TOVO_TYPE_LABEL (tovo_label_get_type())
#define TOVO_LABEL(o) (G_TYPE_CHECK_INSTANCE_CAST((o), TOVO_TYPE_LABEL, TOVOLabel))
#define TOVO_IS_LABEL(o) (G_TYPE_CHECK_INSTANCE_TYPE((o), TOVO_TYPE_LABEL))

struct TOVOLabel {
  ChamplainLabel parent_instance;
  ClutterActor* tip;         // owned, may be null: shown while the pointer is over the marker
  ClutterActor* name_label;  // owned, may be null: moves with this label
  RadarPlot* plot;           // owned copy, may be null
  int32_t no;                // waypoint number
};

struct TOVOLabelClass {
  ChamplainLabelClass parent_class;
};

GType tovo_label_get_type(void);

G_END_DECLS

// The constructors; each returns a floating actor, as champlain's own do.
TOVOLabel* tovo_label_new();
// An image label of the picture in the file (at its own size); no image when it fails.
TOVOLabel* tovo_label_new_from_file(const char* filename);
TOVOLabel* tovo_label_new_with_image(ClutterActor* actor);
// Text, font and colours; null colours keep champlain's defaults.
TOVOLabel* tovo_label_new_with_text(const char* text, const char* font,
                                    const ClutterColor* text_colour, const ClutterColor* colour);

// An actor of the picture in the file, at the picture's size; null (logged) on an error.
ClutterActor* create_clutter_actor_from_file(const char* filename);
