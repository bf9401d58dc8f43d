// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/tovo_label.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "base/tovo_log.hpp"
#include "gui/map/map_images.hpp"

// Registers the label as a GObject type derived from champlain's and builds its variants. Every
// constructor goes through tovo_label_new, so the extra fields are cleared before a caller fills
// them, and finalize releases what they hold at the end. An image label is made in steps, from
// file to pixbuf to actor to label.
G_DEFINE_TYPE(TOVOLabel, tovo_label, CHAMPLAIN_TYPE_LABEL)

namespace {

// Each actor field must hold a full reference, since one is dropped here. The parent's finalize
// comes last because it ends with the instance being freed.
void tovo_label_finalize(GObject* object) {
  auto* self = TOVO_LABEL(object);
  if (self->tip) g_object_unref(self->tip);
  if (self->name_label) g_object_unref(self->name_label);
  delete self->plot;
  self->tip = self->name_label = nullptr;
  self->plot = nullptr;
  G_OBJECT_CLASS(tovo_label_parent_class)->finalize(object);
}

}  // namespace

static void tovo_label_class_init(TOVOLabelClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = tovo_label_finalize;
}

static void tovo_label_init(TOVOLabel* self) {
  self->tip = nullptr;
  self->name_label = nullptr;
  self->plot = nullptr;
  self->no = 0;
}

TOVOLabel* tovo_label_new() { return TOVO_LABEL(g_object_new(TOVO_TYPE_LABEL, nullptr)); }

TOVOLabel* tovo_label_new_with_image(ClutterActor* actor) {
  auto* l = tovo_label_new();
  // A null actor, as after a failed load, still gives a usable label, just without an image.
  if (actor) champlain_label_set_image(CHAMPLAIN_LABEL(l), actor);
  return l;
}

TOVOLabel* tovo_label_new_from_file(const char* filename) {
  return tovo_label_new_with_image(create_clutter_actor_from_file(filename));
}

TOVOLabel* tovo_label_new_with_text(const char* text, const char* font,
                                    const ClutterColor* text_colour, const ClutterColor* colour) {
  auto* l = tovo_label_new();
  auto* c = CHAMPLAIN_LABEL(l);
  if (text) champlain_label_set_text(c, text);
  if (font) champlain_label_set_font_name(c, font);
  if (text_colour) champlain_label_set_text_color(c, text_colour);
  if (colour) champlain_label_set_color(c, colour);
  return l;
}

ClutterActor* create_clutter_actor_from_file(const char* filename) {
  GError* err = nullptr;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file(filename, &err);
  ClutterContent* image = pb ? map_images::content_from_pixbuf(pb, &err) : nullptr;
  // Reached both when the file cannot be read, with no pixbuf, and when the conversion fails, with
  // a pixbuf still to release.
  if (!image) {
    TovoLog::message("file %s: line %d: uncaught error: %s (%s, %d)\n", __FILE__, __LINE__,
                     err ? err->message : "unknown", err ? g_quark_to_string(err->domain) : "",
                     err ? err->code : 0);
    if (err) g_error_free(err);
    if (pb) g_object_unref(pb);
    return nullptr;
  }
  ClutterActor* actor = clutter_actor_new();
  clutter_actor_set_size(actor, gdk_pixbuf_get_width(pb), gdk_pixbuf_get_height(pb));
  clutter_actor_set_content(actor, image);
  // The actor keeps its own reference to the content, so the local one is dropped.
  g_object_unref(image);
  g_object_unref(pb);
  return actor;
}
