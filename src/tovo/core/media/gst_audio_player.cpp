// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/media/gst_audio_player.hpp"

#include <gst/gst.h>

#include <memory>

#include "base/tovo_log.hpp"

namespace {

// One sound: held by its bus watch, released when the watch goes.
struct Playback {
  GstElement* element = nullptr;
  std::string uri;
  sigc::signal<void(const std::string&, bool)> done;  // a copy: the player may go first
  ~Playback() {
    gst_element_set_state(element, GST_STATE_NULL);
    gst_object_unref(element);
  }
};

gboolean on_bus(GstBus*, GstMessage* msg, gpointer data) {
  auto* p = static_cast<Playback*>(data);
  switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_EOS: p->done.emit(p->uri, true); return G_SOURCE_REMOVE;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(msg, &error, nullptr);
      TovoLog::message("Audio: %s\n", error ? error->message : "");
      if (error) g_error_free(error);
      // A sound that failed will not end: it is let go now.
      p->done.emit(p->uri, false);
      return G_SOURCE_REMOVE;
    }
    default: return G_SOURCE_CONTINUE;
  }
}

struct CharsFree {
  void operator()(char* s) const noexcept { g_free(s); }
};

}  // namespace

void GstAudioPlayer::play(std::string_view file) {
  // The program starts GStreamer with its toolkit; a caller without one gets it here.
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GstElement* element = gst_element_factory_make("playbin", "player");
  if (!element) {
    if (!missing_logged_) TovoLog::message("Audio: no \"playbin\" element, alarms are silent\n");
    missing_logged_ = true;
    return;
  }
  const std::string name(file);
  std::unique_ptr<char, CharsFree> absolute(g_canonicalize_filename(name.c_str(), nullptr));
  std::unique_ptr<char, CharsFree> uri(g_filename_to_uri(absolute.get(), nullptr, nullptr));
  if (!uri) {
    TovoLog::message("Audio: Failed to open %s\n", name.c_str());
    gst_object_unref(gst_object_ref_sink(element));
    return;
  }
  auto* p = new Playback;
  p->element = GST_ELEMENT(gst_object_ref_sink(element));
  p->uri = uri.get();
  p->done = done_;
  if (!audio_sink_.empty()) {
    if (GstElement* sink = gst_element_factory_make(audio_sink_.c_str(), nullptr))
      g_object_set(element, "audio-sink", sink, nullptr);
  }
  g_object_set(element, "uri", uri.get(), nullptr);
  GstBus* bus = gst_element_get_bus(element);
  gst_bus_add_watch_full(bus, G_PRIORITY_DEFAULT, on_bus, p,
                         [](gpointer data) { delete static_cast<Playback*>(data); });
  gst_object_unref(bus);
  gst_element_set_state(element, GST_STATE_PLAYING);
}
