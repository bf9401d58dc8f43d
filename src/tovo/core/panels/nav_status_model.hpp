// SPDX-License-Identifier: GPL-3.0-or-later
// NavStatusModel: the navigation status panel and battery box without their widgets, and
// the one producer of spoken announcements.
//
// Every telemetry record the core hands over is kept (the announcement values in the shared
// AnnounceState, the rest here), checked against the trigger rules, whose codes go to the
// VoxSink, and written to the session log while logging. Only then, and only when the
// caller says the panel is shown, are the label texts handed to the View; the values, the
// announcements and the log never depend on it. The widget side implements View and is
// itself this object, so the core talks to it as its NavStatus. Main loop only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/enum_table.hpp"
#include "core/neighbours/nav_status.hpp"
#include "core/panels/vox_sink.hpp"
#include "core/speech/announce_state.hpp"
#include "telemetry/vcol.hpp"

class Logger;

class NavStatusModel : public NavStatus {
 public:
  // The labels; their nicks are the builder ids of the widgets.
  enum class Label {
    gps_mode,
    nav_status,
    nav_action,
    nav_wp,
    nav_error,
    nav_bearing,
    comp_gps,
    altitude,
    attitude,
    volts,  // markup, as the two below
    amps,
    mah,
  };

  // What the panel's widgets do for it.
  class View {
   public:
    virtual ~View() = default;
    virtual void set_text(Label label, const std::string& text) = 0;
    virtual void set_markup(Label label, const std::string& markup) = 0;
    // The power box's style class moves from `old_class` (none at first) to `new_class`.
    virtual void set_level_class(std::optional<std::string_view> old_class,
                                 std::string_view new_class) = 0;
    // Shows or hides the current and capacity labels.
    virtual void show_amps(bool shown) = 0;
  };

  // `logger` may be null (nothing logged); `levels` is the battery level table, whose last
  // level is the one for no reading. Sets the reciprocal-bearing flag, the telemetry mode
  // 255, no satellites and no mission points in `state`.
  NavStatusModel(View& view, VoxSink& sink, std::shared_ptr<AnnounceState> state, Logger* logger,
                 std::shared_ptr<VCol> levels, bool reciprocal);

  // The power box was allocated: the battery labels' font size for the next voltage.
  void power_box_allocated(int width, int height);
  int font_size() const { return font_size_; }

  // ---- NavStatus ----
  void alert_home_moved() override;
  void alert_home_offset() override;
  void amp_hide(bool hide) override;
  void announce(uint8_t spk) override;
  void annul() override;
  void arm_status(std::string_view text) override;
  void audio_test() override;
  void cg_on() override { range_valid_ = true; }
  void comp_gps(const MSP_COMP_GPS& cg, bool visible) override;
  void current(const CurrData& curr, int unit) override;
  void gps_crit() override;
  void host_power(std::string_view text) override;
  void hw_failure(uint8_t failed) override;
  void logspeak_close() override { sink_.stop(); }
  void logspeak_init(std::optional<std::string_view> voice, bool dot_decimal,
                     std::optional<std::string_view> command) override {
    sink_.start(voice, dot_decimal, command);
  }
  void reset() override;
  void reset_mission() override;
  void reset_states() override;
  void sats(uint8_t count, bool urgent) override;
  void set_altitude(const MSP_ALTITUDE& alt, bool visible) override;
  void set_attitude(const MSP_ATTITUDE& att, bool visible) override;
  void set_audio_status(uint8_t say_what) override { say_state_ = say_what; }
  void set_mav_altitude(const MavMAVLINK_VFR_HUD& hud, bool visible) override;
  void set_mav_attitude(const MavMAVLINK_ATTITUDE& att, bool visible) override;
  void set_replay_mode(bool replaying) override { replay_ = replaying; }
  void sport_hdr(int16_t heading) override;
  void update(const MSP_NAV_STATUS& ns, bool visible, bool from_ltm) override;
  void update_duration(int minutes) override;
  void update_fmode(std::string_view fmode) override;
  void update_ltm_a(const LTM_AFRAME& a, bool visible) override;
  void update_ltm_s(const LTM_SFRAME& s, bool visible, bool from_sport) override;
  void volt_update(std::string_view text, int level, bool visible, double volts) override;
  void set_nm_pts(uint8_t count) override { state_->nm_pts = count; }
  void set_have_rth(bool have_rth) override { state_->have_rth = have_rth; }

  // ---- what the model keeps, for the widget side and the tests ----
  const AnnounceState& state() const { return *state_; }
  const MSP_ATTITUDE& atti() const { return atti_; }
  bool range_valid() const { return range_valid_; }
  bool heading_valid() const { return heading_valid_; }
  int capacity_counter() const { return capacity_counter_; }
  // The index of the level whose class the power box has, -1 before the first.
  int level_index() const { return level_index_; }
  bool amps_ok() const { return amps_ok_; }
  uint16_t centi_amps() const { return centi_amps_; }

 private:
  bool nav_bit() const { return (say_state_ & static_cast<uint8_t>(NavStatusSAY_WHAT::Nav)) != 0; }
  bool arm_bit() const { return (say_state_ & static_cast<uint8_t>(NavStatusSAY_WHAT::Arm)) != 0; }
  // Queues when a speech thread exists (the sink drops it otherwise).
  void say(AudioThread::Vox code, bool urgent) { sink_.message(code, urgent); }
  void store_heading(int heading);
  void show_combined();

  View& view_;
  VoxSink& sink_;
  std::shared_ptr<AnnounceState> state_;
  Logger* logger_;
  std::shared_ptr<VCol> levels_;

  uint8_t say_state_ = 0;
  bool range_valid_ = false;
  bool heading_valid_ = false;
  bool replay_ = false;
  int capacity_counter_ = 0;
  int level_index_ = -1;
  int font_size_ = 0;
  int capacity_unit_ = 0;
  bool amps_ok_ = false;
  uint16_t centi_amps_ = 0;
  MSP_ATTITUDE atti_;
  // The texts last made for the navigation state, the waypoint action, the arming state and
  // the telemetry flight mode, which the two combined labels join.
  std::string state_text_, action_text_, arm_text_, mode_text_;
};

template <>
struct EnumTraits<NavStatusModel::Label> {
  using E = NavStatusModel::Label;
  static constexpr EnumEntry<E> entries[] = {
      {E::gps_mode, "gps_mode", "gps_mode_lab"},
      {E::nav_status, "nav_status", "nav_status_label"},
      {E::nav_action, "nav_action", "nav_action_label"},
      {E::nav_wp, "nav_wp", "nav_wp_label"},
      {E::nav_error, "nav_error", "nav_error_label"},
      {E::nav_bearing, "nav_bearing", "nav_bearing_label"},
      {E::comp_gps, "comp_gps", "comp_gps_label"},
      {E::altitude, "altitude", "altitude_label"},
      {E::attitude, "attitude", "attitude_label"},
      {E::volts, "volts", "volts_label"},
      {E::amps, "amps", "amps_label"},
      {E::mah, "mah", "mah_label"},
  };
};
