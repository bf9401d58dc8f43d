// SPDX-License-Identifier: GPL-3.0-or-later
// GstVideoPlayer: a window of its own ("Video Replay") that plays one URI.
//
// The playback element comes from the factory named by TOVO_PLAYBIN, else "playbin", and
// draws into a "gtksink"; without that sink there is no player (create() gives none and
// logs why). The header bar holds play/pause and a volume button; with a known duration a
// row below the video seeks (previous, a scale in seconds, next). The playing flag and the
// button follow the pipeline's state changes on the bus; an end of stream leaves the
// element READY (Play starts again from the beginning); a bus error is logged ("Video
// error: %s\n") and ends the player. When the window goes, "video-closed" is emitted once;
// from then on every method does nothing. The owner may drop the player after
// "video-closed", from the main loop (not inside the signal). Main loop only.
#pragma once

#include <gst/gst.h>
#include <gtkmm.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/neighbours/video_player.hpp"

class GstVideoPlayer : public VideoPlayer, public sigc::trackable {
 public:
  // A player, or none when the GTK video sink is missing.
  static std::unique_ptr<GstVideoPlayer> create();
  ~GstVideoPlayer() override;
  GstVideoPlayer(const GstVideoPlayer&) = delete;
  GstVideoPlayer& operator=(const GstVideoPlayer&) = delete;

  // The duration in nanoseconds, 0 when it cannot be found (blocks the main loop for up to
  // 5 s).
  static int64_t discover(const std::string& uri);

  // Not shown yet: the caller places and shows it.
  Gtk::Window& window() { return window_; }
  // Adds the seek row for a duration (nothing for 0).
  void set_slider_max(int64_t duration_ns);
  // Sets what to play: with force, or for any URI but file://, it plays at once; a file://
  // URI without force waits paused.
  void add_stream(const std::string& uri, bool force);
  // VideoPlayer.
  void start_at(int64_t offset_ns) override;
  void toggle_stream() override;
  void set_slider_value(double seconds);

  bool playing() const { return playing_; }
  bool closed() const { return !element_; }
  bool has_seek_row() const { return scale_ != nullptr; }
  // The element's current state (VOID_PENDING once closed).
  GstState state() const;
  // The playback element (null once closed), whose bus the player watches.
  GstElement* element() const { return element_; }

  // "video-playing" (playing asked for), "video-closed".
  sigc::signal<void(bool)>& signal_video_playing() { return video_playing_; }
  sigc::signal<void()>& signal_video_closed() { return video_closed_; }

 private:
  GstVideoPlayer(GstElement* element, GstElement* sink);
  static gboolean on_bus(GstBus*, GstMessage* msg, gpointer self);
  void on_play();
  void seek_to(int64_t ns);
  void close();

  GstElement* element_;
  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::HeaderBar header_;
  Gtk::Button play_;
  Gtk::VolumeButton volume_;
  Gtk::Scale* scale_ = nullptr;
  bool playing_ = false;
  bool seek_pending_ = false;
  GstState before_seek_ = GST_STATE_PAUSED;
  int64_t duration_ = 0;
  guint bus_watch_ = 0;
  sigc::connection position_timer_, delayed_start_;
  sigc::signal<void(bool)> video_playing_;
  sigc::signal<void()> video_closed_;
};
