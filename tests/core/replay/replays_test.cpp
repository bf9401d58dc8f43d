// SPDX-License-Identifier: GPL-3.0-or-later
// Replays through the core's main link: a session log written by the real Logger and
// replayed by the real ReplayThread, and blackbox and transmitter logs through the stand-in
// converters, each started, paused, stopped and cleaned up as the user would.
#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <fstream>

#include "base/gobj.hpp"
#include "base/pos_format.hpp"
#include "core/replay/replay_file_handler.hpp"
#include "core/replay/replays.hpp"
#include "core/session/logger.hpp"
#include "core/session/replay_thread.hpp"
#include "core_harness.hpp"
#include "frame_encoder.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "replay_standins.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::TempDir;

namespace {

constexpr const char* kComplete = "============== Replay complete ====================";

// A core whose main link is closed, as before a replay, with both arm settings on.
struct Rig {
  CoreHarness h{CoreHarness::closed()};
  // Refers into the core owned by h, so h has to be declared first.
  Replays& replays = h.core.replays();
  Rig() {
    // Both start as on, so a test can see a replay switch them off and the clean-up switch them on
    // again.
    h.settings->set_logarmed(true);
    h.settings->set_audioarmed(true);
  }
  uint32_t flags() { return h.state().link.replay; }
  // Turns the main loop until the flags are cleared. False means that the replay was still running
  // at the limit.
  bool ended() {
    return h.run_until([&] { return flags() == 0; }, 20000);
  }
};

// A session log of a short flight, written by the Logger.
std::string write_session_log(const TempDir& dir, int records) {
  Logger logger;
  logger.start(dir.path());
  VersInfo vi;
  vi.mrtype = 3;
  logger.log_time();
  logger.fcinfo(nullptr, &vi, 0, 0, "ARM;ANGLE;", "craft", "/dev/ttyACM0");
  for (int i = 0; i < records; ++i) {
    logger.log_time();
    // The roll differs from record to record, and the heading is kept below 360 for any number of
    // records.
    logger.attitude(Logger::Roll{1.0 * i}, Logger::Pitch{-2.0}, Logger::Heading{i % 360});
  }
  logger.stop();
  // The Logger chooses the file name, so the path has to be asked for.
  return logger.current_path();
}

// Hand-written records with gaps of `gap` seconds, for replays that must last.
std::string slow_log(const TempDir& dir, int records, double gap) {
  std::string out;
  for (int i = 0; i < records; i++) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "{\"type\":\"analog\",\"utime\":%.6f,\"voltage\":12.%d,\"power\":%d}\n",
                  1700000000.0 + i * gap, i, i);
    out += line;
  }
  testsupport::write_file(dir.file("slow.log"), out);
  return dir.file("slow.log");
}

TEST(SessionReplay, LoadWithoutDelaysRunsToTheClosingFrameAndRestoresTheSettings) {
  TempDir dir;
  const std::string log = write_session_log(dir, 50);
  for (const bool delay : {false, true}) {
    SCOPED_TRACE(delay ? "replay-log" : "load-log");
    Rig r;
    // The tail is opened before the replay starts, so that it can catch the closing lines of a
    // short run.
    LogTail tail;
    r.h.calls().clear();
    r.replays.run_replay(log.c_str(), delay, Replays::SESSION, 0, 0, 0, 0);
    // 129 is 1 for the session log plus 128 for no delays. The flags and settings are read before
    // the main loop turns, so run_replay must have set them by the time it returns.
    EXPECT_EQ(r.flags(), delay ? 1u : 129u);
    EXPECT_FALSE(r.h.settings->get_logarmed());
    EXPECT_EQ(r.h.settings->get_audioarmed(), delay);  // kept on at recorded speed
    EXPECT_TRUE(r.h.core.replay_running());
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_menu_state(stop-replay, true)"));
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_menu_state(replay-log, false)"));
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_button_sensitive(button1, false)"));
    ASSERT_TRUE(r.ended());
    EXPECT_TRUE(tail.wait_for(kComplete));
    EXPECT_EQ(tail.lines_with("Replay disarm").size(), 1u);
    // The frames reached the dispatcher as a live link's do.
    r.h.core.link_stats().gen_serial_stats();
    EXPECT_GE(r.h.state().stats.msgs, 50u);
    EXPECT_FALSE(r.h.core.replay_running());
    EXPECT_TRUE(r.h.settings->get_logarmed());
    EXPECT_TRUE(r.h.settings->get_audioarmed());
    EXPECT_FALSE(r.h.state().link.no_poll);
    EXPECT_FALSE(r.h.core.link().get_available());
    // Resetting the title is the last window call of the clean-up.
    EXPECT_EQ(r.h.calls().last(), "MainWindow.set_title(tovo)");
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_menu_state(stop-replay, false)"));
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_menu_state(load-log, true)"));
    // A second clean-up finds nothing to do.
    const size_t calls = r.h.calls().entries().size();
    // The clean-up may be asked for more than once; with no replay left it must make no further
    // window calls.
    r.replays.cleanup_replay();
    EXPECT_EQ(r.h.calls().entries().size(), calls);
  }
}

TEST(SessionReplay, StopWhilePausedResumesAndEndsThroughTheClosingFrame) {
  TempDir dir;
  const std::string log = slow_log(dir, 5, 30);
  Rig r;
  r.replays.run_replay(log.c_str(), true, Replays::SESSION, 0, 0, 0, 0);
  // Waits for the first message, so that the pause falls inside the 30 s gap after it and not
  // before the thread has begun.
  ASSERT_TRUE(r.h.run_until([&] {
    r.h.core.link_stats().gen_serial_stats();
    return r.h.state().stats.msgs >= 1;
  }));
  r.replays.handle_replay_pause(false);
  EXPECT_TRUE(r.h.state().link.replay_paused);
  ASSERT_NE(r.replays.thread(), nullptr);
  EXPECT_TRUE(r.replays.thread()->get_paused());
  r.replays.stop_replayer();
  EXPECT_FALSE(r.h.state().link.replay_paused);
  // The remaining gaps add up to far more than this wait, so the end must come from the stop and
  // not from the log running out.
  ASSERT_TRUE(r.ended());
  EXPECT_FALSE(r.h.core.replay_running());
  EXPECT_TRUE(r.h.settings->get_audioarmed());
}

TEST(SessionReplay, TheActionToggleStopsARunningSessionLog) {
  TempDir dir;
  const std::string log = slow_log(dir, 5, 30);
  Rig r;
  r.replays.run_replay(log.c_str(), true, Replays::SESSION, 0, 0, 0, 0);
  r.replays.replay_log(true);  // while a thread exists: stop it, no chooser
  ASSERT_TRUE(r.ended());
}

// Command line, second launch and D-Bus all reach the same replay.
TEST(SessionReplay, PendingFileAndDbusRequestReplayInRealTime) {
  TempDir dir;
  const std::string log = write_session_log(dir, 5);
  // Overrides that do nothing, so a replay that does start here was started through Replays and
  // not by this second handler.
  struct Others : cli::PendingFileHandler {
    void open_mission_file(const std::string&) override {}
    bool load_overlay(const std::string&) override { return false; }
    void flash_overlay_indicator() override {}
    void replay_session_log(const std::string&) override {}
    void replay_blackbox(const std::string&) override {}
    void replay_transmitter_log(const std::string&) override {}
  } others;
  {
    Rig r;
    ReplayFileHandler handler(r.replays, others);
    cli::PendingFiles pending;
    pending.replay_tovo = log;
    pending.replay_bbox = log;  // stays pending: one replay per opening
    cli::open_pending_files(pending, handler);
    // 1 without 128 means a replay at recorded speed.
    EXPECT_EQ(r.flags(), 1u);
    EXPECT_EQ(pending.replay_bbox, log);
    ASSERT_TRUE(r.ended());
  }
  {
    Rig r;
    r.replays.on_dbus_load_log(log);
    EXPECT_EQ(r.flags(), 1u);
    ASSERT_TRUE(r.ended());
  }
}

TEST(SessionReplay, NoFileIsRefused) {
  Rig r;
  // A null file leaves the flags and the polling setting as they were, so no clean-up is needed
  // afterwards.
  r.replays.run_replay(nullptr, true, Replays::SESSION, 0, 0, 0, 0);
  EXPECT_EQ(r.flags(), 0u);
  EXPECT_FALSE(r.h.state().link.no_poll);
}

// ---- converters ----

// LTM attitude frames for a converter to send.
std::string write_frames(const std::string& path, int n) {
  std::string bytes;
  for (int i = 0; i < n; i++) {
    const uint8_t a[6] = {uint8_t(i), 0, 0, 0, uint8_t(i), 0};
    const auto f = frame_encoder::ltm('A', a);
    bytes.append(f.begin(), f.end());
  }
  testsupport::write_file(path, bytes);
  return path;
}

struct ConverterRig : Rig {
  replaytest::Standins standins;
  explicit ConverterRig(const std::string& without = "", bool trailcast = false)
      : standins(without) {
    replays.set_tools({true, trailcast, false});
    standins.set_env("STANDIN_FRAMES", write_frames(standins.file("frames.bin"), 20));
    testsupport::write_file(standins.file("LOG00001.TXT"), "x");
  }
  std::string log() { return standins.file("LOG00001.TXT"); }
  // Updates the statistics on each turn before comparing, as the message count would otherwise be
  // out of date.
  bool frames_seen(uint32_t n) {
    return h.run_until([&] {
      h.core.link_stats().gen_serial_stats();
      return h.state().stats.msgs >= n;
    });
  }
};

TEST(ConverterReplay, BlackboxThroughThePipeConverter) {
  for (const bool delay : {true, false}) {
    SCOPED_TRACE(delay ? "replay-bb" : "load-bb");
    ConverterRig r;
    r.h.calls().clear();
    // The numbers after the kind are index 1, model type 3, options 1 and a duration of 1200 s.
    // They come back below as "-i 1", "-t 3", "-g" and "-I 200000".
    r.replays.run_replay(r.log().c_str(), delay, Replays::BLACKBOX, 1, 3, 1, 1200);
    EXPECT_EQ(r.flags(), delay ? 2u : 130u);
    EXPECT_TRUE(r.h.calls().contains("BBoxDialog.find_bbox_box(" + r.log() + ", 1)"));
    ASSERT_TRUE(r.ended());
    const auto argv = r.standins.events("argv");
    ASSERT_EQ(argv.size(), 1u);
    EXPECT_EQ(argv[0].prog, "logcaster.rb");
    // The descriptor's number is not known beforehand, so it is copied from the recorded
    // arguments. The check on the descriptors below ties the open one to what the converter was
    // told to keep.
    std::vector<std::string> want{"--fd",      argv[0].argv[1],  "-i", "1", "-t", "3",
                                  "--decoder", "blackbox_decode"};
    if (!delay) want.push_back("-f");
    for (const char* w : {"-g", "-I", "200000"}) want.push_back(w);
    want.push_back(r.log());
    EXPECT_EQ(argv[0].argv, want);
    // The pipe's write end is its one descriptor above 2.
    const auto fds = r.standins.events("fds");
    ASSERT_EQ(fds.size(), 1u);
    EXPECT_EQ(fds[0].fds, std::vector<int>{fds[0].keep});
    EXPECT_TRUE(r.frames_seen(20));
    EXPECT_EQ(r.replays.converter_pid(), 0);  // forgotten at its exit
    EXPECT_TRUE(r.h.settings->get_audioarmed());
    EXPECT_FALSE(r.h.core.link().get_available());
  }
}

TEST(ConverterReplay, TransmitterAndBlackboxThroughTheUdpConverters) {
  struct Case {
    const char* name;
    bool trailcast;
    uint32_t kind;
    uint32_t flags;
    const char* prog;
  };
  // The last case gives 6, which is 2 for blackbox plus 4 for the UDP converter that carries it.
  const Case cases[] = {
      {"transmitter log, trailcast", true, Replays::OTX, 4, "trailcast"},
      {"transmitter log, helmscan", false, Replays::OTX, 4, "helmscan"},
      {"blackbox log, trailcast", true, Replays::BLACKBOX, 6, "trailcast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterRig r("", c.trailcast);
    // Keeps the converter alive after its frames, so that the replay ends by the stop and not by
    // itself.
    r.standins.set_env("STANDIN_WAIT", "1");
    r.replays.run_replay(r.log().c_str(), true, c.kind, 2, 3, 0, 600);
    EXPECT_EQ(r.flags(), c.flags);
    ASSERT_GT(r.replays.converter_pid(), 0);
    EXPECT_TRUE(r.frames_seen(20));
    const auto argv = r.standins.events("argv");
    ASSERT_EQ(argv.size(), 1u);
    EXPECT_EQ(argv[0].prog, c.prog);
    EXPECT_EQ(argv[0].argv.back(), r.log());
    const bool interval =
        std::find(argv[0].argv.begin(), argv[0].argv.end(), "-interval") != argv[0].argv.end();
    // The duration is 600 s, for which trailcast is given an interval and helmscan is not.
    EXPECT_EQ(interval, c.trailcast);
    // The converter must have reported that it is waiting before it is stopped; otherwise the
    // signal could arrive before it is ready to record it.
    ASSERT_TRUE(r.h.run_until([&] { return !r.standins.events("waiting").empty(); }));
    r.replays.stop_action();
    ASSERT_TRUE(r.ended());
    EXPECT_EQ(r.standins.events("signal").size(), 1u);
  }
}

TEST(ConverterReplay, PauseStopsTheConverterAndTheFlightTimeSkipsThePause) {
  ConverterRig r("", true);
  r.standins.set_env("STANDIN_WAIT", "1");
  r.replays.run_replay(r.log().c_str(), true, Replays::OTX, 1, 0, 0, 100);
  ASSERT_TRUE(r.h.run_until([&] { return !r.standins.events("waiting").empty(); }));
  // Kept from here on, because converter_pid() goes back to 0 once the converter has exited.
  const pid_t pid = r.replays.converter_pid();
  ASSERT_GT(pid, 0);
  auto& st = r.h.state();
  // Armed 5 s ago, in whole seconds of the harness's clock.
  st.flight.arm_start = r.h.timers.wall_clock_us() / 1000000 - 5;
  const int64_t armed_at = st.flight.arm_start;

  r.replays.handle_replay_pause(false);
  EXPECT_TRUE(st.link.replay_paused);
  // 'T' is the kernel's letter for a stopped process. The signal takes effect a little later,
  // hence the wait.
  EXPECT_TRUE(r.h.run_until([&] { return replaytest::proc_state(pid) == 'T'; }));
  r.h.timers.advance(30000);
  r.replays.handle_replay_pause(false);
  EXPECT_FALSE(st.link.replay_paused);
  // The 30 s pause is added to the arming time, so the flight time goes on from 5 s and not from
  // 35 s.
  EXPECT_EQ(st.flight.arm_start, armed_at + 30);
  EXPECT_TRUE(r.h.run_until([&] { return replaytest::proc_state(pid) != 'T'; }));

  // Stopping a paused converter resumes it first: a stopped process would never handle
  // its SIGTERM.
  r.replays.handle_replay_pause(false);
  ASSERT_TRUE(r.h.run_until([&] { return replaytest::proc_state(pid) == 'T'; }));
  r.replays.stop_replayer();
  ASSERT_TRUE(r.ended());
  const auto sigs = r.standins.events("signal");
  ASSERT_FALSE(sigs.empty());
  // SIGCONT and SIGTERM may both be pending when the converter runs again, and the kernel
  // delivers the lower-numbered SIGTERM first, so only its arrival is certain, not the order.
  EXPECT_TRUE(std::any_of(sigs.begin(), sigs.end(), [](const auto& e) { return e.sig == "TERM"; }));
  EXPECT_EQ(st.flight.arm_start, 0);
  // After the exit nothing is signalled any more.
  r.replays.handle_replay_pause(false);
  r.replays.stop_replayer();
  // 0 means that the process has gone from /proc. One that had exited but was not yet waited for
  // would still show a state letter.
  EXPECT_EQ(replaytest::proc_state(pid), 0);
}

TEST(ConverterReplay, AMissingConverterEndsTheReplayAtOnceWithANotice) {
  ConverterRig r("logcaster.rb");
  LogTail tail;
  r.h.calls().clear();
  r.replays.run_replay(r.log().c_str(), true, Replays::BLACKBOX, 1, 3, 0, 0);
  // Read straight after run_replay without turning the main loop, so the failed start must be
  // cleaned up within that call.
  EXPECT_EQ(r.flags(), 0u);
  EXPECT_EQ(tail.lines_with("spawnerror: ").size(), 1u);
  EXPECT_TRUE(tail.wait_for(kComplete));
  ASSERT_EQ(r.h.calls().count("MainWindow.warning_box("), 1u);
  EXPECT_NE(r.h.calls().text().find("Cannot start logcaster.rb"), std::string::npos);
  EXPECT_TRUE(r.h.settings->get_logarmed());
  EXPECT_FALSE(r.h.state().link.no_poll);
  EXPECT_TRUE(r.h.calls().contains("MainWindow.set_button_sensitive(button1, true)"));
}

TEST(ConverterReplay, ChoosersStartTheirReplaysAndTheActionsToggleToStop) {
  ConverterRig r("", false);
  r.standins.set_env("STANDIN_WAIT", "1");
  // A blackbox log named like an option reaches the chooser as an absolute path.
  r.replays.on_dbus_load_blackbox("LOG00001.TXT");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_TRUE(r.h.calls().contains("BBoxDialog.run(" + std::string(cwd) + "/LOG00001.TXT)"));
  BBoxDialog::Result res;
  res.file = r.log();
  res.index = 1;
  res.model_type = 3;
  ASSERT_TRUE(r.h.fakes.bbox_dialog.answer(res));
  EXPECT_EQ(r.flags(), 2u);
  ASSERT_TRUE(r.h.run_until([&] { return !r.standins.events("waiting").empty(); }));
  // A replay is running, so the action stops it and opens no second chooser; the count of dialog
  // runs below stays at 1.
  r.replays.replay_bbox(true, std::nullopt);  // "replay-bb" again: stop
  ASSERT_TRUE(r.ended());
  EXPECT_EQ(r.h.calls().count("BBoxDialog.run("), 1u);

  r.replays.replay_otx_action();
  OTXDialog::Result o;
  o.file = r.log();
  o.index = 2;
  o.duration = 1200;
  o.model_type = -1;
  ASSERT_TRUE(r.h.fakes.otx_dialog.answer(o));
  EXPECT_EQ(r.flags(), 4u);
  // The event log covers both replays of this test: the first converter left one "waiting" entry,
  // so the second makes two. For the same reason the newest argument list is taken with back().
  ASSERT_TRUE(r.h.run_until([&] { return r.standins.events("waiting").size() == 2; }));
  const auto argv = r.standins.events("argv").back();
  EXPECT_EQ(argv.prog, "helmscan");
  // The value of "-interval" stands just before the file, which comes last: 200 for 1200 s.
  EXPECT_EQ(argv.argv[argv.argv.size() - 2], "200");
  r.replays.stop_replayer();
  ASSERT_TRUE(r.ended());
}

// What the blackbox chooser reports beside its answer: the base position centres the map,
// the log's box is shown only while a replay runs, and a chosen video is named by a URI.
TEST(BlackboxChooser, PositionBoxAndVideoReachTheMap) {
  Rig r;
  r.h.calls().clear();
  r.replays.on_bbox_new_pos(48.8566, 2.3522);
  EXPECT_TRUE(r.h.calls().contains("MapView.centre_on(48.8566, 2.3522)")) << r.h.calls().text();
  EXPECT_EQ(r.h.calls().last(),
            "MainWindow.set_label(poslabel, " + pos_format::pos(48.8566, 2.3522, false) + ")");
  r.replays.on_bbox_rescale(-1.6, 50.8, -1.4, 51.0);
  EXPECT_FALSE(r.h.calls().contains("MapView.show_box(-1.6, 50.8, -1.4, 51)"));
  // Set by hand to stand for a running replay. None was started, so the flag is also cleared by
  // hand afterwards.
  r.h.state().link.replay = Replays::BLACKBOX;
  r.replays.on_bbox_rescale(-1.6, 50.8, -1.4, 51.0);
  EXPECT_EQ(r.h.calls().last(), "MapView.show_box(-1.6, 50.8, -1.4, 51)");
  r.h.state().link.replay = 0;

  const std::string cwd = gobj::Str(g_get_current_dir()).get();
  // A relative name is first made absolute, then turned into a URI with the space written as %20.
  // Text that already is a URI passes through unchanged.
  EXPECT_EQ(r.replays.on_bbox_videofile("clip one.mp4"), "file://" + cwd + "/clip%20one.mp4");
  EXPECT_EQ(r.replays.on_bbox_videofile("/v/-x.mkv"), "file:///v/-x.mkv");
  EXPECT_EQ(r.replays.on_bbox_videofile("http://127.0.0.1:9/v.mp4"), "http://127.0.0.1:9/v.mp4");
  testsupport::LogCapture log;
  // An empty name gives no URI and logs one message, which the capture opened just before takes
  // in.
  EXPECT_EQ(r.replays.on_bbox_videofile(""), std::nullopt);
  ASSERT_EQ(log.count(), 1);
  EXPECT_NE(log.messages()[0].text.find("uri != NULL"), std::string::npos);
}

TEST(ReplayMenus, FollowTheToolsFound) {
  Rig r;
  // The first tool is missing and the second present, so the blackbox entries stay off although
  // the menus are switched on. The session entries need neither tool.
  r.replays.set_tools({false, true, false});
  r.h.calls().clear();
  r.replays.set_replay_menus(true);
  for (const char* e : {"replay-log, true", "load-log, true", "replay-bb, false", "load-bb, false",
                        "replay-otx, true", "load-otx, true"}) {
    EXPECT_TRUE(r.h.calls().contains(std::string("MainWindow.set_menu_state(") + e + ")")) << e;
  }
}

}  // namespace
