// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/replays.hpp"

#include <glib.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/pos_format.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/neighbours/outside_text.hpp"
#include "core/replay/replay_args.hpp"
#include "core/session/replay_thread.hpp"
#include "core/session/session_log_mission.hpp"
#include "core/startup/pending_files.hpp"
#include "link/protocol/msp_names.hpp"
#include "link/transport/serial_port.hpp"

namespace {

using Check = MainWindow::Check;
using Button = MainWindow::Button;

// Runs a replay from the chosen file to the restored application. The actions and D-Bus entries
// lead, directly or through a chooser's answer, to run_replay, which saves settings, opens a pipe
// or UDP port, marks the replay in link.replay and starts a thread or a child process. The end
// comes back as an LTM 'x' frame or the child's exit, and both call cleanup_replay. The bits in
// link.replay steer stopping, pausing and cleaning up, so they must be set before a source starts
// and cleared last among the link steps.
Dispatcher::Next on_ltm_x(TovoCore& core, const Dispatcher::Message& msg) {
  // An empty payload counts as reason 0.
  const unsigned reason = msg.payload.empty() ? 0u : msg.payload[0];
  TovoLog::message("Replay disarm %s (%u)\n", msp::bb_disarm(reason).c_str(), reason);
  core.replays().cleanup_replay();
  return Dispatcher::Next::END;
}

int64_t wall_s(const TovoCore& core) {
  return const_cast<TovoCore&>(core).timers().wall_clock_us() / 1000000;
}

}  // namespace

Replays::Replays(TovoCore& core)
    : core_(core), factory_([] { return std::make_unique<GlibChildProcess>(); }) {
  heading_check_ = configured_heading_check();
}

// The thread is told to stop before the join, which would otherwise wait for the rest of the log;
// a std::thread still joinable when destroyed would end the program.
Replays::~Replays() {
  core_.timers().clear(sticks_timer_);
  if (thread_) thread_->stop();
  if (handle_.joinable()) handle_.join();
  if (child_ && child_->running()) {
    // A process held by SIGSTOP acts on SIGTERM only once it continues, so a paused converter is
    // woken first.
    child_->signal(SIGCONT);
    child_->signal(SIGTERM);
  }
  close_write_end();
}

const Replays::Tools& Replays::setup_tools() const {
  const auto& s = core_.state().setup;
  // Copied afresh on each call, so the tools follow the application state until set_tools fixes
  // them. The returned reference shows the latest copy.
  setup_ = {s.bbox_replay, s.trailcast, s.sticks_replay};
  return setup_;
}

void Replays::install(Dispatcher& dispatcher) {
  dispatcher.set_handler(MSPCmds::Tx_FRAME, on_ltm_x);
}

bool Replays::configured_heading_check() const {
  const auto value = core_.settings().get_mag_sanity();
  if (!value) return false;
  // Both numbers must be above zero: "20,3" turns the check on, "20" and "0,3" leave it off.
  const auto parts = text::split(*value, ',');
  return parts.size() == 2 && text::leading_int<int>(parts[0]) > 0 &&
         text::leading_int<int>(parts[1]) > 0;
}

void Replays::close_write_end() {
  // With UDP, fds_[1] is a port number and must not be closed as a descriptor. Setting -1 makes a
  // second call harmless.
  if (pipe_ && fds_[1] >= 0) {
    serial::cf_pipe_close(fds_[1]);
    fds_[1] = -1;
  }
}

bool Replays::open_transport(bool pipe) {
  auto& link = core_.link();
  // The replay takes over the main link, so a live connection is closed first.
  if (link.get_available()) core_.link_manager().serial_doom();
  pipe_ = pipe;
  fds_ = {-1, -1};
  if (pipe) {
    int fds[2];
    if (serial::cf_pipe(fds) != 0) {
      TovoLog::message("Replay pipe: %s\n", serial::get_error_text(errno).c_str());
      return false;
    }
    fds_ = {fds[0], fds[1]};
    return true;
  }
  auto udp = link.random_udp();
  if (!udp) {
    TovoLog::message("Replay UDP port: %s\n", serial::get_error_text(errno).c_str());
    return false;
  }
  fds_ = *udp;
  core_.set_pmask_poller(MWSerialPMask::AUTO);
  return true;
}

void Replays::run_replay(const char* fn, bool delay, uint32_t kind, int index, int type,
                         uint32_t options, int duration) {
  TOVO_RETURN_IF_FAIL(fn != NULL);
  const std::string file = replay_args::absolute(fn);
  auto& st = core_.state();
  auto& settings = core_.settings();
  auto& n = core_.neighbours();
  auto& window = n.main_window();

  // Read before the settings are overridden further down; cleanup_replay puts these two values
  // back.
  saved_log_on_arm_ = settings.get_logarmed();
  saved_audio_on_arm_ = settings.get_audioarmed();
  const bool no_poll = st.link.no_poll;
  st.link.no_poll_saved = no_poll;
  st.link.no_poll = true;

  // Session logs use the pipe, and so do blackbox logs when trailcast is absent. The other replays
  // arrive over UDP.
  const bool pipe = kind == SESSION || (kind == BLACKBOX && !tools().trailcast);
  if (!open_transport(pipe)) {
    // Nothing replays: the link is down, and polling comes back as it was.
    st.link.no_poll = st.link.no_poll_saved = no_poll;
    return;
  }

  st.link.replay_paused = false;
  core_.state().conn.replay_paused = false;
  TovoLog::message("Replay \"%s\" log %s model %d\n",
                   kind == OTX        ? "otx"
                   : kind == BLACKBOX ? "bbox"
                                      : "tovo",
                   file.c_str(), type);
  n.craft().park();
  core_.flight_state().init_have_home();
  settings.set_logarmed(false);
  // Audio stays as configured at recorded speed and is switched off for a fast replay.
  if (!delay) settings.set_audioarmed(false);
  core_.link_manager().init_state();
  st.link.serstate = TOVOSERSTATE::NONE;
  window.set_button_sensitive(Button::button1, false);
  window.set_title(cli::title_for_file(file));
  // Set before any source starts: a failed spawn calls cleanup_replay at once, and that returns
  // without restoring anything while this is 0.
  st.link.replay = delay ? kind : (kind | AppState::Link::REPLAY_FAST);

  if (pipe) {
    core_.link().open_fd(fds_[0], -1, true);
    core_.set_pmask_poller(MWSerialPMask::INAV);
  }
  set_replay_menus(false);
  window.set_menu_state("stop-replay", true);
  // The check follows the speed: on at recorded speed, off for a fast replay.
  heading_check_ = delay;

  if (kind == SESSION) {
    if (auto mission = session_log::mission_file(file)) {
      core_.flight_state().hard_display_reset(true);
      core_.mission_set().load_file(*mission, false, false);
    } else {
      core_.flight_state().hard_display_reset(false);
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier thread is
    // joined first.
    if (handle_.joinable()) handle_.join();
    thread_ = ReplayThread::create();
    const int fd = fds_[1];
    fds_[1] = -1;  // the thread owns and closes it
    handle_ = thread_->run(fd, file, delay);
  } else if (kind == BLACKBOX) {
    n.bbox_dialog().find_bbox_box(file, index);
    if (!tools().trailcast) {
      start_logcaster(file, delay, index, type, options, duration);
    } else {
      // The value then carries both bits, 2 | 4 = 6 at recorded speed. Code that treats the two
      // kinds differently has to test BLACKBOX first, as replay_bbox does.
      st.link.replay |= OTX;
      spawn_otx_task(file, delay, index, type, duration);
    }
  } else {
    spawn_otx_task(file, delay, index, type, duration);
  }
  // A converter that failed to start has already been cleaned up and left 0 here, so no sticks
  // window opens for it.
  if ((kind == BLACKBOX || kind == OTX) && st.link.replay != 0) show_sticks();
}

void Replays::show_sticks() {
  // Cancels the delayed hide left by a previous replay, which would otherwise close the window
  // during this one.
  core_.timers().clear(sticks_timer_);
  if (!tools().sticks || core_.settings().get_show_sticks() == 0 || sticks_shown_) return;
  core_.neighbours().sticks_stick_window().show_all();
  sticks_shown_ = true;
}

bool Replays::spawn(ChildProcess::Spec spec, const std::string& program,
                    const std::string& cmdline) {
  child_ = factory_();
  std::string error;
  // The exit callback is the normal end of a converter replay, whether the log ran out or SIGTERM
  // stopped it.
  if (child_->start(
          spec, [this] { cleanup_replay(); }, error))
    return true;
  if (program == "logcaster.rb") {
    TovoLog::message("spawnerror: %s\n", error.c_str());
  } else {
    TovoLog::message("spawnerror: %s %s \n", cmdline.c_str(), error.c_str());
  }
  // No process to wait for or to signal: the replay ends now.
  core_.warning_box(text::markup_escape("Cannot start " + program + "\n" + error),
                    MessageType::WARNING, 30);
  cleanup_replay();
  return false;
}

void Replays::start_logcaster(const std::string& file, bool delay, int index, int type,
                              uint32_t options, int duration) {
  replay_args::Logcaster a;
  a.fd = fds_[1];
  a.index = index;
  a.type = type;
  a.decoder = core_.settings().get_blackbox_decode().value_or("blackbox_decode");
  a.delay = delay;
  a.options = options;
  a.duration = duration;
  a.file = file;
  ChildProcess::Spec spec;
  spec.argv = replay_args::logcaster(a);
  // The same descriptor as in "--fd": the converter writes to it by number. Our copy stays open
  // until cleanup_replay closes it.
  spec.keep_fd = fds_[1];
  const std::string cmdline = replay_args::joined(spec.argv);
  TovoLog::message("%s\n", cmdline.c_str());
  spawn(std::move(spec), "logcaster.rb", cmdline);
}

void Replays::spawn_otx_task(const std::string& file, bool delay, int index, int type,
                             int duration) {
  replay_args::Otx a;
  a.trailcast = tools().trailcast;
  a.mission = core_.mission_set().current_file();
  // The second element is the UDP port here, not a descriptor.
  a.port = fds_[1];
  a.index = index;
  a.delay = delay;
  a.type = type;
  a.duration = duration;
  a.file = file;
  ChildProcess::Spec spec;
  spec.argv = replay_args::otx(a);
  spec.stdout_to_null = false;
  // The converter's error output is discarded unless the OTXSTDERR debug flag is set.
  spec.stderr_to_null =
      (core_.state().opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::OTXSTDERR)) == 0;
  const std::string cmdline = replay_args::joined(spec.argv);
  TovoLog::message("%s\n", cmdline.c_str());
  if (spawn(std::move(spec), spec.argv.front(), cmdline)) {
    TovoLog::message("%s # pid=%u\n", cmdline.c_str(), static_cast<unsigned>(child_->pid()));
  }
}

void Replays::cleanup_replay() {
  auto& st = core_.state();
  // Makes a repeated call harmless, for instance when a child exits after its replay was already
  // cleaned up.
  if (st.link.replay == 0) return;
  auto& n = core_.neighbours();
  auto& window = n.main_window();
  auto& settings = core_.settings();

  if (sticks_shown_) {
    // The window lingers a little after the end; show_sticks cancels this timer if another replay
    // begins meanwhile.
    sticks_timer_ = core_.timers().add_once(2000, [this] {
      sticks_timer_ = 0;
      core_.neighbours().sticks_stick_window().hide();
    });
    sticks_shown_ = false;
  }
  heading_check_ = configured_heading_check();
  TovoLog::message("============== Replay complete ====================\n");
  if (st.link.replay & SESSION) {
    // The thread has to be finished before its object is released. Clearing thread_ also lets
    // replay_log open the chooser again instead of stopping.
    if (handle_.joinable()) handle_.join();
    thread_.reset();
  }
  // On quitting, nothing below is restored: the menus, the saved settings and link.replay stay as
  // they are.
  if (st.link.quitting) return;

  set_replay_menus(true);
  window.set_menu_state("stop-replay", false);
  close_write_end();
  core_.link_manager().serial_doom();
  st.link.replay = 0;  // also when the link was not open

  // Reads the setting as the replay left it, so it has to precede the restoring of the saved
  // value.
  if (settings.get_audioarmed()) window.set_check_active(Check::audio_cb, false);
  settings.set_logarmed(saved_log_on_arm_);
  settings.set_audioarmed(saved_audio_on_arm_);

  st.conn.armed_time = -1;
  st.flight.duration = -1;
  st.flight.arm_start = 0;
  window.set_armed_spinner(false);
  window.set_button_sensitive(Button::button1, true);
  st.flight.armed = false;
  st.flight.prev_armed = false;
  st.link.replay_paused = false;
  st.conn.replay_paused = false;
  window.set_title("tovo");
  st.link.no_poll = st.link.no_poll_saved;
  fds_ = {-1, -1};
  pipe_ = false;
}

void Replays::stop_replayer() {
  auto& st = core_.state();
  // Resumes first, because a suspended converter would not act on the SIGTERM below until
  // continued.
  if (st.link.replay_paused) handle_replay_pause(false);
  if (st.link.replay & (BLACKBOX | OTX)) {
    // Only asks the converter to end; link.replay keeps its bits until the exit callback cleans
    // up.
    if (child_) child_->signal(SIGTERM);
  } else if ((st.link.replay & SESSION) && thread_) {
    thread_->stop();
  }
  st.link.replay_paused = false;
  st.conn.replay_paused = false;
}

void Replays::handle_replay_pause(bool from_video) {
  auto& st = core_.state();
  heading_check_ = false;
  int sig;
  if (st.link.replay_paused) {
    // Moves the arming time forward by the length of the pause, so flight time stands still. Armed
    // at 1000, paused at 1060 and resumed at 1090 gives 1030, still 60 s of flight.
    if (st.flight.arm_start != 0) st.flight.arm_start += wall_s(core_) - pause_start_s_;
    sig = SIGCONT;
  } else {
    pause_start_s_ = wall_s(core_);
    sig = SIGSTOP;
  }
  // When the player asked for the pause, it is not toggled again.
  if (!from_video && video_attached_) core_.neighbours().video_player().toggle_stream();
  st.link.replay_paused = !st.link.replay_paused;
  st.conn.replay_paused = st.link.replay_paused;
  if (st.link.replay & (BLACKBOX | OTX)) {
    if (child_) child_->signal(sig);
  } else if (thread_) {
    thread_->pause(st.link.replay_paused);
  }
}

// False disables all six actions; true enables the blackbox and transmitter ones only if their
// tools were found.
void Replays::set_replay_menus(bool s) {
  auto& window = core_.neighbours().main_window();
  window.set_menu_state("replay-log", s);
  window.set_menu_state("load-log", s);
  window.set_menu_state("replay-bb", s && tools().blackbox);
  window.set_menu_state("load-bb", s && tools().blackbox);
  window.set_menu_state("replay-otx", s && tools().trailcast);
  window.set_menu_state("load-otx", s && tools().trailcast);
}

void Replays::replay_log(bool delay) {
  if (thread_) {
    thread_->stop();
    return;
  }
  // Static, so the fallback chooser outlives this call.
  static NullLogFileChooser none;
  LogFileChooser& chooser = chooser_ ? *chooser_ : none;
  chooser.choose(core_.settings().get_logpath(), [this, delay](std::optional<std::string> file) {
    if (!file) return;
    core_.state().msp.compass = core_.state().opts.force_mag;
    run_replay(file->c_str(), delay, SESSION, 0, 0, 0, 0);
  });
}

void Replays::replay_bbox(bool delay, std::optional<std::string> file) {
  auto& st = core_.state();
  // Stored in the state because the dialog's answer reads it from there when it starts the replay.
  st.link.replay_delay = delay;
  if (st.link.replay & BLACKBOX) {
    if (child_) child_->signal(SIGTERM);
    return;
  }
  // Reached only without the BLACKBOX bit, so this is a transmitter log replay, which is left
  // running.
  if (st.link.replay & OTX) return;
  if (file) file = replay_args::absolute(*file);
  core_.neighbours().bbox_dialog().run(file, [this](std::optional<BBoxDialog::Result> r) {
    if (!r) return;
    // The offset is kept for take_video_start, which hands it out once.
    if (video_attached_) video_offset_ = r->video_offset;
    run_replay(r->file.c_str(), core_.state().link.replay_delay, BLACKBOX, r->index, r->model_type,
               r->flags, r->duration);
  });
}

void Replays::set_delay(bool delay) { core_.state().link.replay_delay = delay; }

void Replays::on_dbus_load_log(const std::string& file) {
  run_replay(file.c_str(), true, SESSION, 0, 0, 0, 0);
}

void Replays::on_dbus_load_blackbox(const std::string& file) { replay_bbox(true, file); }

void Replays::replay_otx_action() {
  core_.state().link.replay_delay = true;
  replay_otx(std::nullopt);
}

void Replays::replay_otx(std::optional<std::string> file) {
  // Made absolute before the dialog sees it, so a relative name is resolved against the working
  // directory at this moment.
  if (file) file = replay_args::absolute(*file);
  core_.neighbours().otx_dialog().prepare(file, [this](std::optional<OTXDialog::Result> r) {
    if (!r) return;
    run_replay(r->file.c_str(), core_.state().link.replay_delay, OTX, r->index, r->model_type, 0,
               r->duration);
  });
}

void Replays::on_bbox_rescale(double left, double bottom, double right, double top) {
  // Without a running replay the map keeps its view.
  if (core_.state().link.replay == 0) return;
  core_.neighbours().map_view().show_box({left, bottom, right, top});
}

void Replays::on_bbox_new_pos(double lat, double lon) {
  core_.flight_state().try_centre_on(lat, lon);
  core_.neighbours().main_window().set_label(MainWindow::Label::poslabel,
                                             pos_format::pos(lat, lon, core_.settings().get_dms()));
}

std::optional<std::string> Replays::on_bbox_videofile(const std::string& file) {
  const char* uri = file.empty() ? nullptr : file.c_str();
  TOVO_RETURN_VAL_IF_FAIL(uri != NULL, std::nullopt);
  if (gobj::Str scheme{g_uri_parse_scheme(uri)}) return file;
  gobj::Error error;
  gobj::Str converted{g_filename_to_uri(replay_args::absolute(file).c_str(), nullptr, error.out())};
  if (!converted) {
    TOVO_UNCAUGHT_ERROR(error.message(), g_quark_to_string(error.get()->domain), error.get()->code);
    return std::nullopt;
  }
  return std::string(converted.get());
}
