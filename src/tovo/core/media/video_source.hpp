// SPDX-License-Identifier: GPL-3.0-or-later
// video_source: what the video source dialog's answer plays, and the replay's side of a
// video beside a blackbox replay.
//
// A camera plays as "v4l2://<device>"; a typed text is trimmed, a leading "~" becomes the
// home folder, and a text without "://" is a file name made a file URI (whose duration the
// player then finds). Main loop only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Replays;

namespace video_source {

struct Choice {
  std::string uri;
  bool file = false;  // it names a local file
};

// The URI for a camera's device, none without one.
std::optional<Choice> camera(std::string_view device);
// The URI for the text typed; none for an empty text ("Not playing empty video uri\n").
std::optional<Choice> typed(std::string_view text);

// The video player asked to play (true) or pause: when that equals the replay's paused
// state the replay is brought into step. Logs with the VIDEO debug flag.
void on_video_playing(Replays& replays, bool replay_paused, bool playing, bool debug);

}  // namespace video_source
