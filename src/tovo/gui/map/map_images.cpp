// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/map_images.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "base/tovo_utils.hpp"

namespace map_images {

namespace {

// Finds a picture by name, scales it with GdkPixbuf and turns its pixels into Clutter content for
// actors to show. content_of serves both loaders; load_actor also takes the size that scaling
// really gave, since the aspect ratio is kept and the result can be smaller than asked. Failure
// gives null, with a reason when the caller passed a string for it.
ClutterContent* content_of(const char* file, int width, int height, std::string* error, float* w,
                           float* h) {
  const auto path = TovoUtils::find_conf_file(file ? file : "", "pixmaps");
  if (!file || !path) {
    if (error) *error = std::string("cannot find ") + (file ? file : "(null)") + " in pixmaps";
    return nullptr;
  }
  GError* err = nullptr;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file_at_size(path->c_str(), width, height, &err);
  ClutterContent* image = nullptr;
  if (pb) {
    image = content_from_pixbuf(pb, &err);
    if (w) *w = static_cast<float>(gdk_pixbuf_get_width(pb));
    if (h) *h = static_cast<float>(gdk_pixbuf_get_height(pb));
    g_object_unref(pb);
  }
  if (!image && error) *error = err ? err->message : "cannot load " + *path;
  if (err) g_error_free(err);
  return image;
}

}  // namespace

ClutterContent* content_from_pixbuf(GdkPixbuf* pb, GError** err) {
  ClutterContent* image = clutter_image_new();
  const bool alpha = gdk_pixbuf_get_has_alpha(pb);
  // The format must match the pixbuf's bytes per pixel, four with alpha and three without. The row
  // stride is passed because rows may be padded: ten RGB pixels take 30 bytes, but the next row
  // may start at 32.
  if (!clutter_image_set_data(CLUTTER_IMAGE(image), gdk_pixbuf_get_pixels(pb),
                              alpha ? COGL_PIXEL_FORMAT_RGBA_8888 : COGL_PIXEL_FORMAT_RGB_888,
                              gdk_pixbuf_get_width(pb), gdk_pixbuf_get_height(pb),
                              gdk_pixbuf_get_rowstride(pb), err)) {
    g_object_unref(image);
    return nullptr;
  }
  return image;
}

ClutterContent* load_content(const char* file, int width, int height, std::string* error) {
  return content_of(file, width, height, error, nullptr, nullptr);
}

ClutterActor* load_actor(const char* file, int width, int height, std::string* error) {
  float w = 0, h = 0;
  ClutterContent* image = content_of(file, width, height, error, &w, &h);
  if (!image) return nullptr;
  ClutterActor* actor = clutter_actor_new();
  clutter_actor_set_size(actor, w, h);
  clutter_actor_set_content(actor, image);
  // The actor holds its own reference on the content, so ours can go.
  g_object_unref(image);
  return actor;
}

void release_later(gpointer object) {
  // The callback itself does nothing. The reference taken here is released by the source's destroy
  // notify, once the callback has run and removed itself.
  g_idle_add_full(
      G_PRIORITY_LOW, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, g_object_ref(object),
      g_object_unref);
}

}  // namespace map_images
