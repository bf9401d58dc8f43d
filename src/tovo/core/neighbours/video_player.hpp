// SPDX-License-Identifier: GPL-3.0-or-later
// VideoPlayer: the video window beside a replay.
//
// The window makes the player when the user picks a video and hands it to the core, which
// starts it at arming with the replay's offset and pauses and resumes it with the replay.
//
// Signals the core handles (the window connects them to these core members):
//   "video-playing" (playing)  -> on_video_playing
//   "video-closed" ()          -> on_video_closed
#pragma once

#include <cstdint>

class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;

  // Negative: starts after -offset_ns; otherwise plays and seeks there when not 0.
  virtual void start_at(int64_t offset_ns) = 0;
  // Between playing and paused.
  virtual void toggle_stream() = 0;
};

class NullVideoPlayer : public VideoPlayer {
 public:
  void start_at(int64_t) override {}
  void toggle_stream() override {}
};
