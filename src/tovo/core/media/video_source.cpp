// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/media/video_source.hpp"

#include <glib.h>

#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/replay/replays.hpp"

namespace video_source {

// Turns a chosen camera or a typed text into a URI to play, and passes the video's play and pause
// requests on to the replay. The functions keep no state between calls.
std::optional<Choice> camera(std::string_view device) {
  if (device.empty()) return std::nullopt;
  return Choice{"v4l2://" + std::string(device), false};
}

std::optional<Choice> typed(std::string_view text) {
  std::string t(text::strip(text));
  if (t.empty()) {
    TovoLog::message("Not playing empty video uri\n");
    return std::nullopt;
  }
  if (t[0] == '~') t = std::string(g_get_home_dir()) + t.substr(1);
  if (t.find("://") != std::string::npos) return Choice{t, false};
  char* uri = g_filename_to_uri(t.c_str(), nullptr, nullptr);
  if (!uri) {
    // Not a name a URI can be made of (a relative one): played as it was typed.
    return Choice{t, false};
  }
  Choice c{uri, true};
  g_free(uri);
  return c;
}

void on_video_playing(Replays& replays, bool replay_paused, bool playing, bool debug) {
  if (debug)
    TovoLog::message("VIDEO: BBL is %s, video requests %s\n", replay_paused ? "paused" : "playing",
                     playing ? "playing" : "paused");
  // Equal flags mean disagreement: true and true is a paused replay beside a video asked to play.
  // When they differ, both sides already match.
  if (playing == replay_paused) replays.handle_replay_pause(true);
}

}  // namespace video_source
