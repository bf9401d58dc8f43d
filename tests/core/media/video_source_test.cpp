// SPDX-License-Identifier: GPL-3.0-or-later
// What the video source dialog's answer plays, and the replay kept in step with its video.
#include <glib.h>
#include <gtest/gtest.h>

#include "core/media/video_source.hpp"
#include "core_harness.hpp"
#include "log_tail.hpp"

namespace {

TEST(VideoSource, TheAnswerBecomesAUri) {
  const std::string home = g_get_home_dir();
  struct Case {
    const char* text;
    std::string uri;
    bool file;
  };
  const Case cases[] = {
      {"rtsp://127.0.0.1:8554/cam", "rtsp://127.0.0.1:8554/cam", false},
      {"  /data/flight.mkv \n", "file:///data/flight.mkv", true},
      {"~/v.mp4", "file://" + home + "/v.mp4", true},
      {"~", "file://" + home, true},
      {"relative.mp4", "relative.mp4", false},  // not a URI: played as typed
  };
  for (const auto& c : cases) {
    const auto choice = video_source::typed(c.text);
    ASSERT_TRUE(choice) << c.text;
    EXPECT_EQ(choice->uri, c.uri) << c.text;
    EXPECT_EQ(choice->file, c.file) << c.text;
  }
  const testsupport::LogTail log;
  EXPECT_FALSE(video_source::typed("   "));
  EXPECT_EQ(log.lines_with("Not playing empty video uri").size(), 1u);
  EXPECT_EQ(video_source::camera("/dev/video0")->uri, "v4l2:///dev/video0");
  EXPECT_FALSE(video_source::camera(""));
}

TEST(VideoSource, TheVideoPausesAndResumesTheReplay) {
  testsupport::CoreHarness h(testsupport::CoreHarness::closed());
  auto& st = h.core.state();
  const testsupport::LogTail log;
  // Running replay, the video pauses: the replay pauses.
  video_source::on_video_playing(h.core.replays(), st.link.replay_paused, false, true);
  EXPECT_TRUE(st.link.replay_paused);
  EXPECT_EQ(log.lines_with("VIDEO: BBL is playing, video requests paused").size(), 1u);
  // The same request again changes nothing.
  video_source::on_video_playing(h.core.replays(), st.link.replay_paused, false, false);
  EXPECT_TRUE(st.link.replay_paused);
  // The video plays while the replay is paused: the replay resumes.
  video_source::on_video_playing(h.core.replays(), st.link.replay_paused, true, false);
  EXPECT_FALSE(st.link.replay_paused);
}

}  // namespace
