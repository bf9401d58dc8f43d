// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/video/video_player.hpp"

#include <gst/pbutils/pbutils.h>

#include <cstdlib>

#include "base/tovo_log.hpp"

namespace {

// The playback element's factory: TOVO_PLAYBIN when it names one, else "playbin".
GstElement* make_playbin() {
  // The one name serves as both factory and element name. An unset or empty variable goes straight
  // to the default.
  const char* wanted = std::getenv("TOVO_PLAYBIN");
  if (wanted && *wanted) {
    if (GstElement* e = gst_element_factory_make(wanted, wanted)) return e;
    TovoLog::message("TOVO_PLAYBIN %s names no element, using playbin\n", wanted);
  }
  return gst_element_factory_make("playbin", "playbin");
}

void set_icon(Gtk::Button& b, const char* icon) {
  b.set_image_from_icon_name(icon, Gtk::ICON_SIZE_BUTTON);
}

constexpr const char* kPlayIcon = "media-playback-start";
constexpr const char* kPauseIcon = "media-playback-pause";

}  // namespace

std::unique_ptr<GstVideoPlayer> GstVideoPlayer::create() {
  // discover() makes the same check, since either of these static methods may be the first to use
  // GStreamer.
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GstElement* sink = gst_element_factory_make("gtksink", "sink");
  if (!sink) {
    TovoLog::message("gstreamer1-plugins-gtk appears missing\n");
    return nullptr;
  }
  GstElement* element = make_playbin();
  if (!element) {
    TovoLog::message("Video: no playbin element\n");
    // The sink has no owner yet and its reference is still floating. Sinking that reference first
    // makes it an ordinary one, which the unref can then release.
    gst_object_unref(gst_object_ref_sink(sink));
    return nullptr;
  }
  return std::unique_ptr<GstVideoPlayer>(new GstVideoPlayer(element, sink));
}

// Takes over the floating reference of the element, which close() gives back. The sink gets its
// owner when it is set as the element's "video-sink".
GstVideoPlayer::GstVideoPlayer(GstElement* element, GstElement* sink)
    : element_(GST_ELEMENT(gst_object_ref_sink(element))) {
  window_.set_icon_name("tovo_icon");
  g_object_set(element_, "video-sink", sink, nullptr);
  GtkWidget* video = nullptr;
  // Reading an object property hands over a reference, hence the unref once the box holds the
  // widget.
  g_object_get(sink, "widget", &video, nullptr);
  if (video) {
    box_.pack_start(*Glib::wrap(video), true, true);
    g_object_unref(video);
  }
  window_.add(box_);
  window_.set_default_size(480, 400);

  header_.set_title("Video Replay");
  header_.set_decoration_layout("icon,menu:minimize,maximize,close");
  header_.set_show_close_button(true);
  set_icon(play_, kPlayIcon);
  play_.signal_clicked().connect(sigc::mem_fun(*this, &GstVideoPlayer::on_play));
  header_.pack_start(play_);
  double volume = 1.0;
  g_object_get(element_, "volume", &volume, nullptr);
  volume_.set_value(volume);
  volume_.signal_value_changed().connect([this](double v) {
    // The volume button lives as long as the player and so outlasts the element, which is null
    // after close().
    if (element_) g_object_set(element_, "volume", v, nullptr);
  });
  header_.pack_end(volume_);
  window_.set_titlebar(header_);

  GstBus* bus = gst_element_get_bus(element_);
  // The watch keeps its own hold on the bus, so the reference from gst_element_get_bus() can go at
  // once. Messages then reach on_bus() from the main loop, not from a streaming thread.
  bus_watch_ = gst_bus_add_watch(bus, &GstVideoPlayer::on_bus, this);
  gst_object_unref(bus);
  // Closing the window ends the player; the window itself stays the player's.
  window_.signal_delete_event().connect([this](GdkEventAny*) {
    close();
    // True stops GTK's default handling, which would destroy the window.
    return true;
  });
  box_.show_all();
  header_.show_all();
}

GstVideoPlayer::~GstVideoPlayer() {
  // Going without its window being closed first: nobody listens any more.
  video_closed_.clear();
  close();
}

// The window's end: the timers and the element go, "video-closed" once.
void GstVideoPlayer::close() {
  // A null element_ is the mark of a closed player. The destructor calls close() again after a
  // window was closed, and this return keeps the signal from going out twice.
  if (!element_) return;
  position_timer_.disconnect();
  delayed_start_.disconnect();
  if (bus_watch_) g_source_remove(bus_watch_);
  bus_watch_ = 0;
  // GStreamer requires an element to be in the NULL state before its last reference is dropped.
  gst_element_set_state(element_, GST_STATE_NULL);
  gst_object_unref(element_);
  element_ = nullptr;
  playing_ = false;
  window_.hide();
  // Emitted last, so a handler already finds closed() true and the window hidden.
  video_closed_.emit();
}

GstState GstVideoPlayer::state() const {
  if (!element_) return GST_STATE_VOID_PENDING;
  GstState s = GST_STATE_VOID_PENDING;
  // A timeout of zero returns at once, even in the middle of a state change, with the state the
  // element has now rather than the one it is heading for.
  gst_element_get_state(element_, &s, nullptr, 0);
  return s;
}

gboolean GstVideoPlayer::on_bus(GstBus*, GstMessage* msg, gpointer data) {
  auto* self = static_cast<GstVideoPlayer*>(data);
  switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_EOS:
      self->playing_ = false;
      gst_element_set_state(self->element_, GST_STATE_READY);
      break;
    case GST_MESSAGE_ERROR: {
      // The parsed error is a copy that belongs to this handler, so it is freed here, before
      // close().
      GError* error = nullptr;
      gst_message_parse_error(msg, &error, nullptr);
      TovoLog::message("Video error: %s\n", error ? error->message : "");
      if (error) g_error_free(error);
      // The watch goes with the element: this source is removed by close().
      self->bus_watch_ = 0;
      self->close();
      // Returning G_SOURCE_REMOVE makes GLib remove the watch. With bus_watch_ zeroed above,
      // close() does not try to remove the same source a second time.
      return G_SOURCE_REMOVE;
    }
    case GST_MESSAGE_STATE_CHANGED: {
      // Every element of the pipeline reports its own changes on this bus, and the decoders
      // it adds while prerolling pass through READY and PAUSED after the pipeline is
      // playing: only the pipeline's own state is the player's.
      if (GST_MESSAGE_SRC(msg) != GST_OBJECT(self->element_)) break;
      GstState old_state, new_state, pending;
      gst_message_parse_state_changed(msg, &old_state, &new_state, &pending);
      // Acts only when the flag and the new state disagree. On the way up, READY and PAUSED arrive
      // with playing_ still false and change nothing; PLAYING then sets the flag and the icon.
      if (new_state == GST_STATE_PLAYING && !self->playing_) {
        set_icon(self->play_, kPauseIcon);
        self->playing_ = true;
      } else if (new_state != GST_STATE_PLAYING && self->playing_) {
        set_icon(self->play_, kPlayIcon);
        self->playing_ = false;
      }
      break;
    }
    case GST_MESSAGE_ASYNC_DONE:
      // ASYNC_DONE also follows an ordinary preroll, for example when a file is first paused. The
      // flag picks out the one that ends a seek, and only then is the state from before the seek
      // put back.
      if (self->seek_pending_) {
        self->seek_pending_ = false;
        gst_element_set_state(self->element_, self->before_seek_);
      }
      break;
    default: break;
  }
  return G_SOURCE_CONTINUE;
}

// Asks for the opposite of playing_ but leaves the flag to on_bus(). The signal therefore tells
// what was asked for, before the pipeline has got there.
void GstVideoPlayer::on_play() {
  if (!element_) return;
  if (playing_) {
    gst_element_set_state(element_, GST_STATE_PAUSED);
    video_playing_.emit(false);
  } else {
    gst_element_set_state(element_, GST_STATE_PLAYING);
    video_playing_.emit(true);
  }
}

void GstVideoPlayer::set_slider_max(int64_t duration_ns) {
  // The row is built once: after the first valid duration, scale_ is set and later calls change
  // nothing.
  if (duration_ns <= 0 || scale_ || !element_) return;
  duration_ = duration_ns;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  auto* prev = Gtk::make_managed<Gtk::Button>();
  prev->set_image_from_icon_name("media-skip-backward", Gtk::ICON_SIZE_BUTTON);
  auto* next = Gtk::make_managed<Gtk::Button>();
  next->set_image_from_icon_name("media-skip-forward", Gtk::ICON_SIZE_BUTTON);
  scale_ = Gtk::make_managed<Gtk::Scale>(Gtk::ORIENTATION_HORIZONTAL);
  // The scale counts seconds while the seeks count nanoseconds: 90000000000 ns gives a range of 0
  // to 90.
  scale_->set_range(0, static_cast<double>(duration_ns) / 1e9);
  scale_->set_draw_value(false);
  prev->signal_clicked().connect([this] { seek_to(0); });
  next->signal_clicked().connect([this] { seek_to(duration_); });
  // The scale moves only with the position timer; a user's move asks for a seek.
  scale_->signal_change_value().connect(
      [this](Gtk::ScrollType, double v) {
        // A move to 12.5 asks for 12500000000 ns. Returning true keeps the scale from moving by
        // itself, and set_value() from the timer does not raise this signal, so following the
        // playback causes no seeks.
        seek_to(static_cast<int64_t>(v * 1e9));
        return true;
      },
      false);
  row->pack_start(*prev, false, false);
  row->pack_start(*scale_, true, true);
  row->pack_start(*next, false, false);
  box_.pack_end(*row, false, false);
  row->show_all();
}

void GstVideoPlayer::seek_to(int64_t ns) {
  if (!element_) return;
  seek_pending_ = true;
  // Read before the pause on the next line, or PAUSED would be the state that on_bus() restores.
  before_seek_ = state();
  gst_element_set_state(element_, GST_STATE_PAUSED);
  // The flush drops what is queued and makes the pipeline preroll again, which ends in the
  // ASYNC_DONE that on_bus() waits for. KEY_UNIT lands on a key frame, so the picture may start a
  // little away from the time asked for.
  gst_element_seek(element_, 1.0, GST_FORMAT_TIME,
                   static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                   GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void GstVideoPlayer::add_stream(const std::string& uri, bool force) {
  if (!element_) return;
  // Set before any state change, because playbin opens the URI on its way from READY to PAUSED.
  g_object_set(element_, "uri", uri.c_str(), nullptr);
  if (force || !uri.starts_with("file://"))
    on_play();
  else
    gst_element_set_state(element_, GST_STATE_PAUSED);
  // A second stream on the same player replaces the timer rather than adding another.
  position_timer_.disconnect();
  position_timer_ = Glib::signal_timeout().connect(
      [this] {
        gint64 pos = 0;
        // Runs every 50 ms. A failed query, as before the stream has prerolled, leaves the slider
        // where it is.
        if (element_ && gst_element_query_position(element_, GST_FORMAT_TIME, &pos))
          set_slider_value(static_cast<double>(pos) / 1e9);
        return true;
      },
      50);
}

void GstVideoPlayer::set_slider_value(double seconds) {
  if (scale_) scale_->set_value(seconds);
}

// A negative offset means the video starts later than the call: -2500000000 waits 2500 ms and then
// plays from the beginning. A positive one plays at once from that far into the video. Both go
// through on_play(), which toggles, so the player is expected not to be playing yet.
void GstVideoPlayer::start_at(int64_t offset_ns) {
  if (!element_) return;
  if (offset_ns < 0) {
    // A new delayed start replaces one that is still waiting; two timers would toggle twice.
    delayed_start_.disconnect();
    delayed_start_ = Glib::signal_timeout().connect(
        [this] {
          on_play();
          return false;
        },
        static_cast<unsigned>(-offset_ns / 1000000));
    return;
  }
  on_play();
  // Seeks directly rather than through seek_to(), so nothing is paused or restored and the
  // pipeline goes on to PLAYING.
  if (offset_ns != 0)
    gst_element_seek_simple(element_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                            offset_ns);
}

// Goes by the state of the pipeline instead of playing_, and emits no "video-playing", so whoever
// calls this gets no echo of the request. In a state other than PAUSED or PLAYING it does nothing.
void GstVideoPlayer::toggle_stream() {
  if (!element_) return;
  const GstState s = state();
  if (s == GST_STATE_PAUSED)
    gst_element_set_state(element_, GST_STATE_PLAYING);
  else if (s == GST_STATE_PLAYING)
    gst_element_set_state(element_, GST_STATE_PAUSED);
}

int64_t GstVideoPlayer::discover(const std::string& uri) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GstDiscoverer* d = gst_discoverer_new(5 * GST_SECOND, nullptr);
  if (!d) return 0;
  int64_t duration = 0;
  if (GstDiscovererInfo* info = gst_discoverer_discover_uri(d, uri.c_str(), nullptr)) {
    // The discoverer can return an info object for a URI it failed on, so the result is checked
    // before the duration is used. A timeout leaves 0.
    if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK)
      duration = static_cast<int64_t>(gst_discoverer_info_get_duration(info));
    g_object_unref(info);
  }
  g_object_unref(d);
  return duration;
}
