// SPDX-License-Identifier: GPL-3.0-or-later
// Recording fakes of the panels, dialogs and players: NavStatus, GPSInfoView, GPSStatus,
// FlightBox, DirnBox, VarioBox, ArtWin, RadioStatus, TelemetryStats, OdoView, NavConfig,
// SticksStickWindow, SwitchDialog, DirtyDialog, LayMan, AudioPlayer, VideoPlayer.
//
// Each call goes to the shared NeighbourLog; getters give back the public fields a test
// sets, and the dialog keeps its answer callback until the test answers.
#pragma once

#include "core/neighbours/art_win.hpp"
#include "core/neighbours/audio_player.hpp"
#include "core/neighbours/dirn_box.hpp"
#include "core/neighbours/dirty_dialog.hpp"
#include "core/neighbours/flight_box.hpp"
#include "core/neighbours/gps_info_view.hpp"
#include "core/neighbours/gps_status.hpp"
#include "core/neighbours/lay_man.hpp"
#include "core/neighbours/nav_config.hpp"
#include "core/neighbours/nav_status.hpp"
#include "core/neighbours/odo_view.hpp"
#include "core/neighbours/radio_status.hpp"
#include "core/neighbours/sticks_stick_window.hpp"
#include "core/neighbours/switch_dialog.hpp"
#include "core/neighbours/telemetry_stats.hpp"
#include "core/neighbours/vario_box.hpp"
#include "core/neighbours/video_player.hpp"
#include "neighbour_log.hpp"

// Replaces the panels, dialogs and players with fakes that draw, speak and play nothing. Data
// flows one way: the code under test pushes values in, the methods forward them to rec, and the
// test reads the log. Two classes also hold state: RecordingGPSStatus follows show and dismiss in
// a flag, and RecordingDirtyDialog keeps a callback between run and answer. A `visible` argument
// is merely logged, so passing false does not suppress the entry. Several classes share method
// names such as update and annul, and the name each constructor gives Recorder sets them apart.
class RecordingNavStatus : public NavStatus, protected Recorder {
 public:
  explicit RecordingNavStatus(NeighbourLog& log) : Recorder(log, "NavStatus") {}

  void alert_home_moved() override { rec("alert_home_moved"); }
  void alert_home_offset() override { rec("alert_home_offset"); }
  void amp_hide(bool hide) override { rec("amp_hide", hide); }
  void announce(uint8_t spk) override { rec("announce", spk); }
  void annul() override { rec("annul"); }
  void arm_status(std::string_view text) override { rec("arm_status", text); }
  void audio_test() override { rec("audio_test"); }
  void cg_on() override { rec("cg_on"); }
  void comp_gps(const MSP_COMP_GPS& cg, bool visible) override { rec("comp_gps", cg, visible); }
  void current(const CurrData& curr, int unit) override { rec("current", curr, unit); }
  void gps_crit() override { rec("gps_crit"); }
  void host_power(std::string_view text) override { rec("host_power", text); }
  void hw_failure(uint8_t failed) override { rec("hw_failure", failed); }
  void logspeak_close() override { rec("logspeak_close"); }
  // An absent voice or command is passed on as an empty optional and is not turned into empty text
  // here.
  void logspeak_init(std::optional<std::string_view> voice, bool dot_decimal,
                     std::optional<std::string_view> command) override {
    rec("logspeak_init", voice, dot_decimal, command);
  }
  // reset, reset_states and reset_mission do not call one another, so each leaves its own entry
  // and a test can tell which one was asked for.
  void reset() override { rec("reset"); }
  void reset_states() override { rec("reset_states"); }
  void reset_mission() override { rec("reset_mission"); }
  void sats(uint8_t count, bool urgent) override { rec("sats", count, urgent); }
  void set_altitude(const MSP_ALTITUDE& alt, bool visible) override {
    rec("set_altitude", alt, visible);
  }
  void set_attitude(const MSP_ATTITUDE& att, bool visible) override {
    rec("set_attitude", att, visible);
  }
  void set_audio_status(uint8_t say_what) override { rec("set_audio_status", say_what); }
  // MAVLink data is logged in its own message type, not converted to MSP_ALTITUDE, so a test
  // looking for set_altitude will not find this call. set_mav_attitude works the same way.
  void set_mav_altitude(const MavMAVLINK_VFR_HUD& hud, bool visible) override {
    rec("set_mav_altitude", hud, visible);
  }
  void set_mav_attitude(const MavMAVLINK_ATTITUDE& att, bool visible) override {
    rec("set_mav_attitude", att, visible);
  }
  void set_replay_mode(bool replaying) override { rec("set_replay_mode", replaying); }
  void sport_hdr(int16_t heading) override { rec("sport_hdr", heading); }
  // from_ltm is logged so that a test can check which source the caller named; the fake treats
  // both alike.
  void update(const MSP_NAV_STATUS& ns, bool visible, bool from_ltm) override {
    rec("update", ns, visible, from_ltm);
  }
  void update_duration(int minutes) override { rec("update_duration", minutes); }
  void update_fmode(std::string_view fmode) override { rec("update_fmode", fmode); }
  void update_ltm_a(const LTM_AFRAME& a, bool visible) override { rec("update_ltm_a", a, visible); }
  void update_ltm_s(const LTM_SFRAME& s, bool visible, bool from_sport) override {
    rec("update_ltm_s", s, visible, from_sport);
  }
  // text, level and volts are logged side by side and nothing here checks that they agree, so a
  // test must assert on each one it cares about.
  void volt_update(std::string_view text, int level, bool visible, double volts) override {
    rec("volt_update", text, level, visible, volts);
  }
  // Widens count to int before logging, so an expected entry has to be built from an int. The
  // uint8_t arguments of announce and sats are passed on unconverted.
  void set_nm_pts(uint8_t count) override { rec("set_nm_pts", static_cast<int>(count)); }
  void set_have_rth(bool have_rth) override { rec("set_have_rth", have_rth); }
};

class RecordingGPSInfoView : public GPSInfoView, protected Recorder {
 public:
  explicit RecordingGPSInfoView(NeighbourLog& log) : Recorder(log, "GPSInfoView") {}

  void update(const Labels& labels) override { rec("update", labels); }
  void annul() override { rec("annul"); }
};

class RecordingGPSStatus : public GPSStatus, protected Recorder {
 public:
  explicit RecordingGPSStatus(NeighbourLog& log) : Recorder(log, "GPSStatus") {}

  // A test may preset this to true to imitate a window that is already open, without a show entry
  // in the log.
  bool visible = false;  // also set by show()

  bool get_visible() const override {
    rec("get_visible");
    return visible;
  }
  void update(const MSP_GPSSTATISTICS& stats) override { rec("update", stats); }
  // Repeated calls are all logged but leave the flag true: show, show, dismiss gives three entries
  // and ends with visible false.
  void show() override {
    rec("show");
    visible = true;
  }
  void dismiss() override {
    rec("dismiss");
    visible = false;
  }
};

class RecordingFlightBox : public FlightBox, protected Recorder {
 public:
  explicit RecordingFlightBox(NeighbourLog& log) : Recorder(log, "FlightBox") {}

  void update(bool visible) override { rec("update", visible); }
  void annul() override { rec("annul"); }
  // Keeps no flag, so a later check_size is logged the same way whatever was allowed before.
  void allow_resize(bool allow) override { rec("allow_resize", allow); }
  void check_size() override { rec("check_size"); }
};

class RecordingDirnBox : public DirnBox, protected Recorder {
 public:
  explicit RecordingDirnBox(NeighbourLog& log) : Recorder(log, "DirnBox") {}

  void update(bool visible) override { rec("update", visible); }
  void annul() override { rec("annul"); }
};

class RecordingVarioBox : public VarioBox, protected Recorder {
 public:
  explicit RecordingVarioBox(NeighbourLog& log) : Recorder(log, "VarioBox") {}

  // vario is logged even when visible is false, so a test can check that values still arrive for a
  // hidden panel.
  void update(bool visible, int vario) override { rec("update", visible, vario); }
  void annul() override { rec("annul"); }
};

class RecordingArtWin : public ArtWin, protected Recorder {
 public:
  explicit RecordingArtWin(NeighbourLog& log) : Recorder(log, "ArtWin") {}

  // Roll comes first, then pitch. Both are int, so the compiler would not catch a swap, but the
  // logged order shows it.
  void update(int roll, int pitch, bool visible) override { rec("update", roll, pitch, visible); }
};

class RecordingRadioStatus : public RadioStatus, protected Recorder {
 public:
  explicit RecordingRadioStatus(NeighbourLog& log) : Recorder(log, "RadioStatus") {}

  void annul() override { rec("annul"); }
  // The title is a number here and is logged as given, not turned into text.
  void set_title(int title) override { rec("set_title", title); }
  // The three updates are not merged: MSP_RADIO, LTM_SFRAME and a bare RSSI value each keep their
  // own method name, so the log shows which kind of data fed the panel.
  void update(const MSP_RADIO& radio, bool visible) override { rec("update", radio, visible); }
  void update_ltm(const LTM_SFRAME& s, bool visible) override { rec("update_ltm", s, visible); }
  void update_rssi(uint16_t rssi, bool visible) override { rec("update_rssi", rssi, visible); }
};

class RecordingTelemetryStats : public TelemetryStats, protected Recorder {
 public:
  explicit RecordingTelemetryStats(NeighbourLog& log) : Recorder(log, "TelemetryStats") {}

  void update(const TelemStats& stats, bool visible) override { rec("update", stats, visible); }
  void annul() override { rec("annul"); }
};

class RecordingOdoView : public OdoView, protected Recorder {
 public:
  explicit RecordingOdoView(NeighbourLog& log) : Recorder(log, "OdoView") {}

  // auto_hide starts no timer. A dismiss entry appears when something calls dismiss, not because
  // time has passed.
  void display(const Odostats& odo, bool auto_hide) override { rec("display", odo, auto_hide); }
  void dismiss() override { rec("dismiss"); }
};

class RecordingNavConfig : public NavConfig, protected Recorder {
 public:
  explicit RecordingNavConfig(NeighbourLog& log) : Recorder(log, "NavConfig") {}

  // None of the three configuration updates is stored, so a test that cares whether the data came
  // before show has to compare the order of the entries.
  void mr_update(const MSP_NAV_POSHOLD& poshold) override { rec("mr_update", poshold); }
  void fw_update(const MSP_FW_CONFIG& fw) override { rec("fw_update", fw); }
  void mw_update(const MSP_NAV_CONFIG& nc) override { rec("mw_update", nc); }
  void setup(uint32_t navcaps) override { rec("setup", navcaps); }
  // Unlike RecordingGPSStatus, show and hide set no flag; whether the window is open follows from
  // the later of the two entries.
  void show() override { rec("show"); }
  void hide() override { rec("hide"); }
};

class RecordingSticksStickWindow : public SticksStickWindow, protected Recorder {
 public:
  explicit RecordingSticksStickWindow(NeighbourLog& log) : Recorder(log, "SticksStickWindow") {}

  void set_rc_style(bool old_style) override { rec("set_rc_style", old_style); }
  // The four arguments share one type, so swapped sticks would still compile. The log keeps the
  // order aileron, elevator, rudder, throttle: update(1, 2, 3, 4) has rudder 3 and throttle 4.
  void update(int16_t aileron, int16_t elevator, int16_t rudder, int16_t throttle) override {
    rec("update", aileron, elevator, rudder, throttle);
  }
  void show_all() override { rec("show_all"); }
  void hide() override { rec("hide"); }
};

class RecordingSwitchDialog : public SwitchDialog, protected Recorder {
 public:
  explicit RecordingSwitchDialog(NeighbourLog& log) : Recorder(log, "SwitchDialog") {}

  // Returns at once, with no user to wait for.
  void runner() override { rec("runner"); }
};

class RecordingDirtyDialog : public DirtyDialog, protected Recorder {
 public:
  explicit RecordingDirtyDialog(NeighbourLog& log) : Recorder(log, "DirtyDialog") {}

  // with_cancel is logged but not enforced: answer passes on whatever choice the test gives,
  // including an empty one. The callback does not run in here, so the caller carries on before any
  // choice is made.
  void run(bool with_cancel, Answer answer) override {
    rec("run", with_cancel);
    pending_ = std::move(answer);
  }
  // Answers the open dialog; false when none is open.
  bool answer(std::optional<Choice> choice) {
    if (!pending_) return false;
    // Emptying pending_ before the call makes each run good for one answer and lets the callback
    // open the dialog again. After one run, the first answer calls back and returns true, and the
    // next returns false unless the callback called run.
    auto a = std::move(pending_);
    pending_ = nullptr;
    a(choice);
    return true;
  }

 private:
  Answer pending_;
};

class RecordingLayMan : public LayMan, protected Recorder {
 public:
  explicit RecordingLayMan(NeighbourLog& log) : Recorder(log, "LayMan") {}

  void save_config() override { rec("save_config"); }
  void save() override { rec("save"); }
  // Brings nothing back, since save and save_config store nothing; the three calls are told apart
  // by name.
  void restore() override { rec("restore"); }
};

class RecordingAudioPlayer : public AudioPlayer, protected Recorder {
 public:
  explicit RecordingAudioPlayer(NeighbourLog& log) : Recorder(log, "AudioPlayer") {}

  // Wraps the name in Path, so it reaches the log as a path and not as plain text. An expected
  // entry needs the same wrapping.
  void play(std::string_view file) override { rec("play", Path{file}); }
};

class RecordingVideoPlayer : public VideoPlayer, protected Recorder {
 public:
  explicit RecordingVideoPlayer(NeighbourLog& log) : Recorder(log, "VideoPlayer") {}

  // The offset is in nanoseconds, hence the 64-bit type: a start 3 seconds in is 3000000000,
  // already beyond a signed 32-bit integer.
  void start_at(int64_t offset_ns) override { rec("start_at", offset_ns); }
  // Keeps no playing or paused state, so two toggles leave two identical entries and the test must
  // count them.
  void toggle_stream() override { rec("toggle_stream"); }
};
