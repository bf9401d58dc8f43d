// SPDX-License-Identifier: GPL-3.0-or-later
// Replays: flights replayed through the main link as if they were live.
//
// Session logs of this program replay on the ReplayThread into a pipe the main link reads;
// blackbox logs go through "logcaster.rb" into the same kind of pipe, or through "trailcast"
// to a UDP port the main link listens on; transmitter logs through "trailcast" or
// "helmscan" to that port. A replay runs at recorded speed or without delays, pauses,
// resumes and stops, and ends in one clean-up that gives the application back its link,
// settings and menus: from the converter's exit (a child watch at priority 200) or from the
// LTM 'x' frame that closes a session log. One replay at a time; the actions toggle to
// stop while one runs. Main loop only.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/app/timers.hpp"
#include "core/replay/child_process.hpp"
#include "core/replay/log_file_chooser.hpp"

class Dispatcher;
class ReplayThread;
class TovoCore;

class Replays {
 public:
  // What a replay is started with.
  enum Kind : uint32_t { SESSION = 1, BLACKBOX = 2, OTX = 4 };
  // The programs found at start.
  struct Tools {
    bool blackbox = false;   // the decoder works and trailcast is there
    bool trailcast = false;  // trailcast runs
    bool sticks = false;     // trailcast replays the sticks, and "show-sticks" is not 1
  };
  using ProcessFactory = std::function<std::unique_ptr<ChildProcess>()>;

  explicit Replays(TovoCore& core);
  ~Replays();
  Replays(const Replays&) = delete;
  Replays& operator=(const Replays&) = delete;

  // The LTM 'x' frame that closes a session-log replay.
  void install(Dispatcher& dispatcher);

  // By default the programs the window found at start (AppState::Setup).
  void set_tools(const Tools& tools) { tools_ = tools; }
  const Tools& tools() const { return tools_ ? *tools_ : setup_tools(); }
  void set_process_factory(ProcessFactory factory) { factory_ = std::move(factory); }
  // The chooser must outlive its use; null returns to the one that cancels.
  void set_log_chooser(LogFileChooser* chooser) { chooser_ = chooser; }
  // The video window beside a blackbox replay (made and closed by the window).
  void set_video_attached(bool attached) { video_attached_ = attached; }
  // The video's start offset (ns), when the blackbox chooser gave one.
  std::optional<int64_t> video_offset() const { return video_offset_; }
  // The offset to start the attached video with at arming, once (none afterwards).
  std::optional<int64_t> take_video_start() {
    if (!video_attached_) return std::nullopt;
    return std::exchange(video_offset_, std::nullopt);
  }

  // Starts a replay of `file`: kind SESSION, BLACKBOX or OTX; the log index, model type,
  // blackbox options (bit 0 GPS course, bit 1 GPS altitude) and duration (s) go to the
  // converters.
  void run_replay(const char* file, bool delay, uint32_t kind, int index, int type,
                  uint32_t options, int duration);
  // Starts trailcast (or helmscan) on the UDP port.
  void spawn_otx_task(const std::string& file, bool delay, int index, int type, int duration);
  // Ends a replay and restores the application; nothing when none runs.
  void cleanup_replay();
  // Stops the running replay (its end follows through the clean-up).
  void stop_replayer();
  // Pauses or resumes; `from_video` when the video player asked.
  void handle_replay_pause(bool from_video);
  // The six replay actions' sensitivity.
  void set_replay_menus(bool sensitive);

  // "replay-log" (delay) and "load-log": the chooser, or stop the running session log.
  void replay_log(bool delay);
  // "replay-bb" and "load-bb": the blackbox chooser, or stop the running blackbox replay.
  void replay_bbox(bool delay, std::optional<std::string> file);
  // "replay-otx" and "load-otx" (both at recorded speed).
  void replay_otx_action();
  void replay_otx(std::optional<std::string> file);
  // The delay flag of the next blackbox or transmitter replay.
  void set_delay(bool delay);
  // The D-Bus service's "i--load-tovo-log" (real time) and "i--load-blackbox" requests.
  void on_dbus_load_log(const std::string& file);
  void on_dbus_load_blackbox(const std::string& file);
  // "stop-replay".
  void stop_action() { stop_replayer(); }
  // The blackbox chooser's "rescale": the map shows the box while a replay runs.
  void on_bbox_rescale(double left, double bottom, double right, double top);
  // The blackbox chooser's "new-pos": the map is centred on the log's base position.
  void on_bbox_new_pos(double lat, double lon);
  // The blackbox chooser's "videofile": the URI of the chosen video (a URI stays as it is,
  // a file name becomes a file URI), for the window's video player; none for an empty name
  // or one that cannot be converted (logged).
  std::optional<std::string> on_bbox_videofile(const std::string& file);

  // A session-log replay thread exists.
  bool thread_running() const { return thread_ != nullptr; }
  // The heading-anomaly check is on (only during a real-time replay, else as configured).
  bool heading_check() const { return heading_check_; }
  // The running converter's process id, 0 when none.
  pid_t converter_pid() const { return child_ ? child_->pid() : 0; }
  // The replay thread, for tests that pace it.
  ReplayThread* thread() { return thread_.get(); }

 private:
  bool open_transport(bool pipe);
  void start_logcaster(const std::string& file, bool delay, int index, int type, uint32_t options,
                       int duration);
  bool spawn(ChildProcess::Spec spec, const std::string& program, const std::string& cmdline);
  void show_sticks();
  void close_write_end();
  bool configured_heading_check() const;

  TovoCore& core_;
  const Tools& setup_tools() const;
  std::optional<Tools> tools_;
  mutable Tools setup_;
  ProcessFactory factory_;
  LogFileChooser* chooser_ = nullptr;
  std::array<int, 2> fds_{-1, -1};  // pipe: read and write end; UDP: socket and port
  bool pipe_ = false;
  std::shared_ptr<ReplayThread> thread_;
  std::thread handle_;
  std::unique_ptr<ChildProcess> child_;
  int64_t pause_start_s_ = 0;
  bool saved_log_on_arm_ = false, saved_audio_on_arm_ = false;
  bool heading_check_ = false;
  bool video_attached_ = false;
  std::optional<int64_t> video_offset_;
  bool sticks_shown_ = false;
  Timers::Id sticks_timer_ = 0;
};
