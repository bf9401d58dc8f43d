// SPDX-License-Identifier: GPL-3.0-or-later
// The video player on real GStreamer: a theora clip the test encodes, paused or playing by
// its URI's scheme, to its end and READY, a delayed start, a missing file closing the
// player, durations from the discoverer, and no player without the GTK video sink.
#include <fcntl.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core_harness.hpp"
#include "gui/video/video_player.hpp"
#include "gui/video/video_windows.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

using testsupport::pump_until;

// One clip for the program: a second of test picture.
const std::string& clip() {
  static testsupport::TempDir* dir = new testsupport::TempDir();
  static std::string path = [] {
    const std::string p = dir->file("clip.ogg");
    GError* error = nullptr;
    GstElement* pipe = gst_parse_launch(
        ("videotestsrc num-buffers=25 ! video/x-raw,width=160,height=120,framerate=25/1 ! "
         "theoraenc ! oggmux ! filesink location=" +
         p)
            .c_str(),
        &error);
    EXPECT_TRUE(pipe) << (error ? error->message : "");
    gst_element_set_state(pipe, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipe);
    GstMessage* m = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_TRUE(m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS);
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    gst_element_set_state(pipe, GST_STATE_NULL);
    gst_object_unref(pipe);
    return p;
  }();
  return path;
}

std::string file_uri(const std::string& path) { return "file://" + path; }

struct Video : ::testing::Test {
  void SetUp() override {
    if (g_getenv("TOVO_TEST_NO_SINK")) GTEST_SKIP() << "the run without plugins";
    gst_init(nullptr, nullptr);
    player = GstVideoPlayer::create();
    ASSERT_TRUE(player);
    player->signal_video_playing().connect([this](bool p) { asked.push_back(p); });
    player->signal_video_closed().connect([this] { ++closed; });
    player->window().show();
  }
  std::unique_ptr<GstVideoPlayer> player;
  std::vector<bool> asked;
  int closed = 0;
};

TEST_F(Video, AFileWaitsPausedThenPlaysToItsEnd) {
  EXPECT_EQ(player->window().get_title(), "Video Replay");
  int w = 0, h = 0;
  player->window().get_default_size(w, h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 400);
  player->add_stream(file_uri(clip()), false);
  ASSERT_TRUE(pump_until([&] { return player->state() == GST_STATE_PAUSED; }));
  EXPECT_FALSE(player->playing());
  EXPECT_TRUE(asked.empty());
  player->toggle_stream();
  ASSERT_TRUE(pump_until([&] { return player->playing(); }));
  // The end leaves it READY, not playing.
  ASSERT_TRUE(pump_until([&] { return player->state() == GST_STATE_READY; }, 20000));
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(closed, 0);
  // READY is neither paused nor playing: toggling does nothing.
  player->toggle_stream();
  EXPECT_EQ(player->state(), GST_STATE_READY);
}

TEST_F(Video, ForcedOrAnotherSchemePlaysAtOnce) {
  player->add_stream(file_uri(clip()), true);
  ASSERT_TRUE(pump_until([&] { return player->playing(); }));
  EXPECT_EQ(asked, std::vector<bool>{true});

  auto other = GstVideoPlayer::create();
  ASSERT_TRUE(other);
  // As a user's player, its window is on screen: the video sink draws into it.
  other->window().show();
  // A stream, as a camera or a network source sends it: from a pipe, which cannot seek. A
  // seekable file here would have the Ogg demuxer seek to the end for the duration, and that
  // flush races the decoder's first caps inside GStreamer now and then.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = testsupport::read_file(clip());
  ASSERT_GE(fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(bytes.size())),
            static_cast<int>(bytes.size()));
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  other->add_stream("fd://" + std::to_string(fds[0]), false);
  EXPECT_TRUE(pump_until([&] { return other->playing(); }));
  other.reset();
  close(fds[0]);
}

// The pipeline's elements report their own state changes on its bus; a decoder passing
// through PAUSED while the pipeline plays does not make the player paused.
TEST_F(Video, AnElementsOwnStateChangeLeavesThePlayerPlaying) {
  player->add_stream(file_uri(clip()), true);
  ASSERT_TRUE(pump_until([&] { return player->playing(); }));
  GstElement* child = gst_element_factory_make("identity", nullptr);
  ASSERT_TRUE(child);
  GstBus* bus = gst_element_get_bus(player->element());
  gst_bus_post(bus, gst_message_new_state_changed(GST_OBJECT(child), GST_STATE_READY,
                                                  GST_STATE_PAUSED, GST_STATE_VOID_PENDING));
  gst_object_unref(bus);
  testsupport::pump_for(200);
  EXPECT_TRUE(player->playing());
  EXPECT_EQ(player->state(), GST_STATE_PLAYING);
  gst_object_unref(child);
}

TEST_F(Video, AMissingFileClosesThePlayer) {
  const testsupport::LogTail log;
  player->add_stream(file_uri("/nonexistent/clip.ogg"), true);
  ASSERT_TRUE(pump_until([&] { return closed == 1; }));
  EXPECT_TRUE(player->closed());
  EXPECT_EQ(log.lines_with("Video error: ").size(), 1u) << log.text();
  // Every method is harmless now.
  player->toggle_stream();
  player->start_at(0);
  player->add_stream(file_uri(clip()), true);
  player->set_slider_max(1000000000);
  EXPECT_FALSE(player->has_seek_row());
  EXPECT_EQ(closed, 1);
}

TEST_F(Video, ANegativeStartWaitsThatLong) {
  player->add_stream(file_uri(clip()), false);
  ASSERT_TRUE(pump_until([&] { return player->state() == GST_STATE_PAUSED; }));
  const gint64 from = g_get_monotonic_time();
  player->start_at(-2000000000);
  ASSERT_TRUE(pump_until([&] { return player->playing(); }, 10000));
  const gint64 waited_ms = (g_get_monotonic_time() - from) / 1000;
  EXPECT_GE(waited_ms, 1990);
  EXPECT_EQ(asked, std::vector<bool>{true});
}

TEST_F(Video, APlaybinNamingNoElementFallsBackToPlaybin) {
  const testsupport::LogTail log;
  g_setenv("TOVO_PLAYBIN", "nosuchplaybin", TRUE);
  auto other = GstVideoPlayer::create();
  g_unsetenv("TOVO_PLAYBIN");
  ASSERT_TRUE(other);
  EXPECT_EQ(log.lines_with("TOVO_PLAYBIN nosuchplaybin names no element, using playbin").size(),
            1u);
  other->add_stream(file_uri(clip()), true);
  EXPECT_TRUE(pump_until([&] { return other->playing(); }));
}

TEST_F(Video, DurationsAndTheSeekRow) {
  const int64_t d = GstVideoPlayer::discover(file_uri(clip()));
  EXPECT_GT(d, 900000000);
  EXPECT_LT(d, 1100000000);
  EXPECT_EQ(GstVideoPlayer::discover(file_uri("/nonexistent/clip.ogg")), 0);
  player->set_slider_max(0);
  EXPECT_FALSE(player->has_seek_row());
  player->set_slider_max(d);
  EXPECT_TRUE(player->has_seek_row());
}

TEST(VideoWindowsTest, AReplayVideoWaitsAndGoesWithItsWindow) {
  if (g_getenv("TOVO_TEST_NO_SINK")) GTEST_SKIP() << "the run without plugins";
  gst_init(nullptr, nullptr);
  testsupport::CoreHarness h(testsupport::CoreHarness::closed());
  Gtk::Window main_window;
  VideoWindows videos(main_window, h.core);
  videos.open_replay_video(clip());
  ASSERT_EQ(videos.players().size(), 1u);
  GstVideoPlayer* p = videos.players()[0].get();
  EXPECT_TRUE(p->has_seek_row());
  EXPECT_EQ(p->window().get_transient_for(), &main_window);
  ASSERT_TRUE(pump_until([&] { return p->state() == GST_STATE_PAUSED; }));
  // The replay drives it now.
  EXPECT_EQ(&h.core.neighbours().video_player(), static_cast<VideoPlayer*>(p));
  h.core.replays().handle_replay_pause(false);
  ASSERT_TRUE(pump_until([&] { return p->playing(); }));
  h.core.replays().handle_replay_pause(false);
  ASSERT_TRUE(pump_until([&] { return !p->playing(); }));

  // Closed by the user: the replay goes on alone.
  p->window().close();
  ASSERT_TRUE(pump_until([&] { return videos.players().empty(); }));
  EXPECT_NE(&h.core.neighbours().video_player(), static_cast<VideoPlayer*>(p));
  EXPECT_FALSE(h.core.replays().take_video_start());

  // The source dialog: an empty URI plays nothing.
  const testsupport::LogTail log;
  videos.load_v4l2_video();
  ASSERT_TRUE(videos.source_dialog());
  EXPECT_EQ(videos.source_dialog()->get_title(), "Select Video Source");
  videos.source_dialog()->uri_choice().set_active(true);
  videos.source_dialog()->entry().set_text("  ");
  videos.source_dialog()->response(V4L2Dialog::RESPONSE_OK);
  EXPECT_FALSE(videos.source_dialog()->get_visible());
  EXPECT_TRUE(videos.players().empty());
  EXPECT_EQ(log.lines_with("Not playing empty video uri").size(), 1u);
  // A file typed plays at once, with its seek row.
  videos.load_v4l2_video();
  videos.source_dialog()->entry().set_text(clip());
  videos.source_dialog()->response(V4L2Dialog::RESPONSE_OK);
  ASSERT_EQ(videos.players().size(), 1u);
  EXPECT_TRUE(videos.players()[0]->has_seek_row());
  EXPECT_TRUE(pump_until([&] { return videos.players()[0]->playing(); }));
}

// Run again with an empty plugin registry: no GTK video sink there.
TEST(VideoWithoutSink, NoPlayerAndALine) {
  if (!g_getenv("TOVO_TEST_NO_SINK")) {
    testsupport::TempDir d;
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const auto r = testsupport::run_process({self, "--gtest_filter=VideoWithoutSink.*"},
                                            {{"TOVO_TEST_NO_SINK", "1"},
                                             {"GST_PLUGIN_SYSTEM_PATH_1_0", d.path()},
                                             {"GST_PLUGIN_PATH_1_0", d.path()},
                                             {"GST_REGISTRY_1_0", d.file("registry.bin")}},
                                            {}, 60);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
    return;
  }
  const testsupport::LogTail log;
  gst_init(nullptr, nullptr);
  EXPECT_FALSE(GstVideoPlayer::create());
  EXPECT_EQ(log.lines_with("gstreamer1-plugins-gtk appears missing").size(), 1u);
}

}  // namespace
