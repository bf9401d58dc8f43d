// SPDX-License-Identifier: GPL-3.0-or-later
// VideoWindows: the video players the window opens, and the video source dialog.
//
// "vstream" shows the source dialog ("Select Video Source": a camera from the camera list,
// or a URI or file name); its OK (response 1000) opens a player on it, kept above and
// transient for the main window, playing at once. A blackbox replay's video file opens a
// player that waits paused; the replay starts it at arming, its "video-playing" pauses and
// resumes the replay, and its closing lets the replay go on alone. A player that cannot be
// made (no GTK video sink) is skipped. Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "gui/video/video_player.hpp"

class TovoCore;

// The source dialog: "Webcams" with the camera combo, or "URI" with an entry.
class V4L2Dialog : public Gtk::Dialog {
 public:
  static constexpr int RESPONSE_OK = 1000;
  V4L2Dialog(Gtk::Window& parent, Gtk::ComboBoxText& cameras);
  // True with the entry's text when "URI" is chosen; false for a camera.
  bool result(std::string& uri) const;

  Gtk::RadioButton& webcams() { return webcams_; }
  Gtk::RadioButton& uri_choice() { return uri_; }
  Gtk::Entry& entry() { return entry_; }

 private:
  Gtk::Grid grid_;
  Gtk::RadioButton webcams_{"Webcams"};
  Gtk::RadioButton uri_{"URI"};
  Gtk::Entry entry_;
};

class VideoWindows : public sigc::trackable {
 public:
  VideoWindows(Gtk::Window& window, TovoCore& core);
  ~VideoWindows();

  // "vstream": the source dialog, made once.
  void load_v4l2_video();
  // A blackbox replay's video (a file name or a URI).
  void open_replay_video(const std::string& file);

  V4L2Dialog* source_dialog() { return dialog_.get(); }
  // The players open now, the replay's first when there is one.
  const std::vector<std::unique_ptr<GstVideoPlayer>>& players() const { return players_; }

 private:
  void on_source_response(int response);
  GstVideoPlayer* open(const std::string& uri, int64_t duration, bool force);
  void drop(GstVideoPlayer* player);
  void fill_cameras();

  Gtk::Window& window_;
  TovoCore& core_;
  Gtk::ComboBoxText cameras_;
  std::unique_ptr<V4L2Dialog> dialog_;
  std::vector<std::unique_ptr<GstVideoPlayer>> players_;
  GstVideoPlayer* replay_player_ = nullptr;
  sigc::connection cameras_changed_;
};
