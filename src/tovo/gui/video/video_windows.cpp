// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/video/video_windows.hpp"

#include <algorithm>

#include "base/check.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/media/video_source.hpp"

// Lets the user choose a camera or a URI and opens players for that choice or for a replay's
// video. Both ways go through open(), which puts the player in players_, its only owner. When a
// player closes, an idle callback hands it to drop(), which erases it. The replay's player is also
// registered with the core as a raw pointer, so it has to be unregistered there before it is
// destroyed.
V4L2Dialog::V4L2Dialog(Gtk::Window& parent, Gtk::ComboBoxText& cameras)
    : Gtk::Dialog("Select Video Source", parent) {
  set_border_width(5);
  // One group makes the two choices exclude each other, so result() needs to look at only one of
  // them.
  uri_.join_group(webcams_);
  entry_.set_input_purpose(Gtk::INPUT_PURPOSE_URL);
  entry_.set_placeholder_text("rtsp://127.0.0.1:8554/stream");
  entry_.set_hexpand(true);
  grid_.attach(webcams_, 0, 0);
  // The combo belongs to VideoWindows and is only placed here. It is declared before the dialog
  // there, so it outlives it.
  grid_.attach(cameras, 1, 0);
  grid_.attach(uri_, 0, 1);
  grid_.attach(entry_, 1, 1);
  get_content_area()->pack_start(grid_, true, true, 2);
  add_button("OK", RESPONSE_OK);
  // Closing only hides it: it is shown again next time.
  signal_delete_event().connect([this](GdkEventAny*) {
    hide();
    return true;
  });
  show_all_children();
}

bool V4L2Dialog::result(std::string& uri) const {
  // For a camera the caller's string is left untouched.
  if (webcams_.get_active()) return false;
  uri = entry_.get_text();
  return true;
}

VideoWindows::VideoWindows(Gtk::Window& window, TovoCore& core) : window_(window), core_(core) {
  fill_cameras();
  cameras_changed_ = core_.video_devices().signal_changed().connect(
      sigc::mem_fun(*this, &VideoWindows::fill_cameras));
}

VideoWindows::~VideoWindows() {
  cameras_changed_.disconnect();
  // The core must let go of the player before players_ is destroyed with this object.
  if (replay_player_) {
    core_.neighbours().set_video_player(nullptr);
    core_.replays().set_video_attached(false);
  }
  // The handlers capture this object, so they are removed before it goes.
  for (auto& p : players_) p->signal_video_closed().clear();
}

// The camera combo mirrors the core's list: id the device path, text its name.
void VideoWindows::fill_cameras() {
  cameras_.remove_all();
  const auto& devices = core_.video_devices().devices();
  for (const auto& d : devices) cameras_.append(d.path, d.name);
  const int active = core_.video_devices().active();
  // The list was just emptied, so an index outside the devices, such as a negative one, leaves no
  // camera chosen.
  if (active >= 0 && active < static_cast<int>(devices.size()))
    cameras_.set_active_id(devices[active].path);
  if (core_.state().opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::VIDEO)) {
    for (const auto& d : devices)
      TovoLog::message("VideoDevs <%s> <%s>\n", d.path.c_str(), d.name.c_str());
  }
}

void VideoWindows::load_v4l2_video() {
  // Made at the first request and then reused, so the response handler is connected once and the
  // entry keeps its text.
  if (!dialog_) {
    dialog_ = std::make_unique<V4L2Dialog>(window_, cameras_);
    dialog_->signal_response().connect(sigc::mem_fun(*this, &VideoWindows::on_source_response));
  }
  dialog_->show();
}

void VideoWindows::on_source_response(int response) {
  dialog_->hide();
  // Closing the dialog by its window also gives a response, but a different one, and opens
  // nothing.
  if (response != V4L2Dialog::RESPONSE_OK) return;
  std::string text;
  std::optional<video_source::Choice> choice;
  if (dialog_->result(text))
    choice = video_source::typed(text);
  else
    choice = video_source::camera(cameras_.get_active_id().raw());
  if (!choice) return;
  // Only a file is examined, as discover() can block for seconds. Cameras and streams get 0 and
  // therefore no seek row.
  const int64_t duration = choice->file ? GstVideoPlayer::discover(choice->uri) : 0;
  open(choice->uri, duration, true);
}

GstVideoPlayer* VideoWindows::open(const std::string& uri, int64_t duration, bool force) {
  auto player = GstVideoPlayer::create();
  if (!player) return nullptr;
  // Taken before the move below; it stays valid until drop() erases the player, so callers must
  // not keep it longer.
  GstVideoPlayer* p = player.get();
  p->set_slider_max(duration);
  p->window().set_keep_above(true);
  p->window().set_transient_for(window_);
  p->window().show();
  p->signal_video_closed().connect([this, p] {
    // Dropped once the signal is over.
    Glib::signal_idle().connect_once([this, p] { drop(p); });
  });
  players_.push_back(std::move(player));
  p->add_stream(uri, force);
  return p;
}

// The core is told first and the erase, which destroys the player, comes last. The pointer itself
// is only compared.
void VideoWindows::drop(GstVideoPlayer* player) {
  if (player == replay_player_) {
    if (core_.state().opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::VIDEO))
      TovoLog::message("VIDEO: Video quits\n");
    core_.neighbours().set_video_player(nullptr);
    core_.replays().set_video_attached(false);
    replay_player_ = nullptr;
  }
  std::erase_if(players_, [player](const auto& p) { return p.get() == player; });
}

void VideoWindows::open_replay_video(const std::string& file) {
  std::string uri = file;
  if (file.find("://") == std::string::npos) {
    GError* error = nullptr;
    char* u = g_filename_to_uri(file.c_str(), nullptr, &error);
    if (!u) {
      TOVO_UNCAUGHT_ERROR(error->message, g_quark_to_string(error->domain), error->code);
      g_error_free(error);
      return;
    }
    uri = u;
    g_free(u);
  }
  // The previous replay video goes.
  if (replay_player_) {
    GstVideoPlayer* old = replay_player_;
    // Erased directly, without an idle callback: the player's destructor clears its closed
    // handlers before closing.
    drop(old);
  }
  const int64_t duration = GstVideoPlayer::discover(uri);
  GstVideoPlayer* p = open(uri, duration, false);
  // The old player is already detached, so without a new one the replay simply has no video.
  if (!p) return;
  replay_player_ = p;
  p->signal_video_playing().connect([this](bool playing) {
    const bool debug =
        core_.state().opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::VIDEO);
    video_source::on_video_playing(core_.replays(), core_.state().link.replay_paused, playing,
                                   debug);
  });
  core_.neighbours().set_video_player(p);
  core_.replays().set_video_attached(true);
}
