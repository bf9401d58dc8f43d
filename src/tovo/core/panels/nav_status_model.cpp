// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/nav_status_model.hpp"

#include <string>

#include "base/text.hpp"
#include "base/tovo_settings.hpp"
#include "base/units.hpp"
#include "core/panels/battery_texts.hpp"
#include "core/panels/text_printf.hpp"
#include "core/session/logger.hpp"
#include "link/protocol/msp_action.hpp"
#include "link/protocol/msp_names.hpp"

using V = AudioThread::Vox;
using text_printf::format;

namespace {

// MAVLink attitudes come in radians; this is 180 / pi.
constexpr double kDegreesPerRadian = 57.29578;

// Telemetry flight modes that are spoken when they come by LTM: the flying modes, not the
// modes a pilot passes through on the way to them.
bool spoken_ltm_mode(unsigned m) { return (m >= 1 && m <= 4) || m == 8 || m >= 18; }

// Joins a text and the next one with a blank, leaving out an empty one's blank.
std::string joined(const std::string& first, const std::string& second) {
  std::string out = first;
  if (!first.empty()) out += ' ';
  out += second;
  return out;
}

// Without settings the answer is 0, which makes announce() leave out the capacity.
int speak_amps() { return tovo_conf ? tovo_conf->get_speak_amps() : 0; }

}  // namespace

// Null state or levels are replaced here, so the methods dereference both without a check. The
// view and sink are held by reference and the logger by plain pointer, so they must outlive the
// model. The mode 255 can't equal a six-bit LTM mode (63 at most), so the first S frame counts as
// a change of mode.
NavStatusModel::NavStatusModel(View& view, VoxSink& sink, std::shared_ptr<AnnounceState> state,
                               Logger* logger, std::shared_ptr<VCol> levels, bool reciprocal)
    : view_(view),
      sink_(sink),
      state_(state ? std::move(state) : std::make_shared<AnnounceState>()),
      logger_(logger),
      levels_(levels ? std::move(levels) : VCol::create()) {
  state_->recip = reciprocal;
  state_->xfmode = 255;
  state_->numsat = 0;
  state_->nm_pts = 255;
}

void NavStatusModel::power_box_allocated(int width, int height) {
  font_size_ = battery_texts::font_size(width, height);
}

// ---- speech triggers ----

void NavStatusModel::alert_home_moved() {
  if (nav_bit()) say(V::HOME_CHANGED, true);
}

void NavStatusModel::alert_home_offset() {
  if (nav_bit()) say(V::HOME_OFFSET, true);
}

void NavStatusModel::gps_crit() {
  if (nav_bit()) say(V::GPS_CRIT, true);
}

void NavStatusModel::audio_test() { say(V::AUDIO_TEST, true); }

// The queued message carries just a code, so the text has to be in the shared state before say().
// With the arm bit clear the text isn't stored either.
void NavStatusModel::arm_status(std::string_view text) {
  if (!arm_bit()) return;
  state_->set_arm_msg(std::string(text));
  say(V::ARM_STATUS, true);
}

// No say bit is asked here: the host's power is queued whatever set_audio_status() chose.
void NavStatusModel::host_power(std::string_view text) {
  state_->set_host_batt_status(std::string(text));
  say(V::HOST_POWER, false);
}

// Any non-zero value queues HW_BAD, but only exactly 1 makes it urgent; 2 queues it as a normal
// message.
void NavStatusModel::hw_failure(uint8_t failed) {
  say(failed != 0 ? V::HW_BAD : V::HW_OK, failed == 1);
}

// The count is kept even when nothing is spoken. The test is for a speech thread, where
// update_fmode() and update_duration() ask whether speech is on.
void NavStatusModel::sats(uint8_t count, bool urgent) {
  state_->numsat = count;
  if (sink_.has_thread() && nav_bit()) say(V::MODSAT, urgent);
}

void NavStatusModel::update_fmode(std::string_view fmode) {
  state_->set_fmode(std::string(fmode));
  if (sink_.speech_on() && nav_bit()) say(V::FMODE, true);
}

void NavStatusModel::update_duration(int minutes) {
  state_->mins = minutes;
  if (sink_.speech_on() && nav_bit()) say(V::DURATION, false);
}

// The codes are queued in a fixed order: heading, range, elevation or barometer, voltage,
// capacity. Heading and range wait until a record has made them valid, and elevation wins when
// both altitude bits are set.
void NavStatusModel::announce(uint8_t spk) {
  if (!nav_bit()) return;
  const auto has = [spk](NavStatusSPK bit) { return (spk & static_cast<uint8_t>(bit)) != 0; };
  if (heading_valid_) say(V::HEADING, false);
  if (has(NavStatusSPK::GPS) && range_valid_) say(V::RANGE_BRG, false);
  if (has(NavStatusSPK::ELEV))
    say(V::ELEVATION, false);
  else if (has(NavStatusSPK::BARO))
    say(V::BARO, false);
  // Leaving here also skips the capacity, so it is spoken only after a voltage above 0. reset()
  // relies on this by setting the volts to 0.
  if (!has(NavStatusSPK::Volts) || !(state_->volts > 0.0f)) return;
  say(V::VOLTAGE, false);

  const int amps = speak_amps();
  // This return leaves the counter where it is, so the rhythm below resumes once there is a
  // capacity to speak.
  if (amps <= 0 || state_->mah == 0) return;
  // Bit 0x10 speaks the capacity during replays too; the low four bits say how often.
  if ((amps & 0x10) || !replay_) {
    // The counter runs 0, 1, 2, 3. The value 1 speaks on every round, 2 on the second and fourth
    // (counter 1 and 3), 4 on the fourth only, and other values stay silent.
    switch (amps & 0xf) {
      case 1: say(V::MAH, false); break;
      case 2:
        if (capacity_counter_ & 1) say(V::MAH, false);
        break;
      case 4:
        if (capacity_counter_ == 3) say(V::MAH, false);
        break;
      default: break;
    }
  }
  // Advances on rounds silenced by a replay too.
  capacity_counter_ = (capacity_counter_ + 1) % 4;
}

// ---- telemetry ----

void NavStatusModel::update(const MSP_NAV_STATUS& ns, bool visible, bool from_ltm) {
  // The old record must be loaded before the new one replaces it, because the triggers below
  // compare the two.
  const auto prev = state_->nav.load();
  state_->nav =
      AnnounceState::NavInfo{ns.gps_mode,  ns.nav_state, ns.action,
                             ns.wp_number, ns.nav_error, static_cast<uint16_t>(ns.target_bearing)};

  if (sink_.speech_on()) {
    // A navigation error speaks without the nav bit; 4 to 8 are waiting states, not faults.
    const uint8_t err = ns.nav_error;
    // Comparing with the previous error speaks a lasting one once instead of with each record.
    if (err != 0 && ns.nav_state != 0 && (err < 4 || err > 8) && err != prev.nav_error)
      say(V::NAV_ERR, true);
    // A change of state always speaks. A change of waypoint alone speaks only outside states 0 and
    // 6, so going from waypoint 3 to 4 within state 5 does.
    if (nav_bit() && (ns.nav_state != prev.nav_mode ||
                      (ns.nav_state != 0 && ns.nav_state != 6 && ns.wp_number != prev.wp_number)))
      say(V::NAV_STATUS, true);
  }

  // Made even while the panel is hidden, because update_ltm_s() may later show them joined with
  // its own texts.
  state_text_ = msp::nav_state(ns.nav_state);
  action_text_ = msp::get_wpname(ns.action);
  if (visible) {
    view_.set_text(Label::gps_mode, msp::gps_mode(ns.gps_mode));
    show_combined();
    view_.set_text(Label::nav_wp, format("%d", ns.nav_state == 0 ? 0 : ns.wp_number));
    view_.set_text(Label::nav_error, msp::nav_error(ns.nav_error));
    // From LTM the number is shown in hexadecimal within brackets: 90 reads [5a] instead of 90.
    view_.set_text(Label::nav_bearing,
                   from_ltm ? format("[%x]", ns.target_bearing) : format("%d", ns.target_bearing));
  }
  if (logger_) logger_->status(ns);
}

void NavStatusModel::show_combined() {
  view_.set_text(Label::nav_status, joined(state_text_, mode_text_));
  view_.set_text(Label::nav_action, joined(action_text_, arm_text_));
}

// Bit 0 of the flags is armed, bit 1 failsafe and the rest the mode: 43 means armed, failsafe and
// mode 10. The texts are kept for the combined labels even when hidden.
void NavStatusModel::update_ltm_s(const LTM_SFRAME& s, bool visible, bool from_sport) {
  const unsigned m = s.flags >> 2;
  const bool failsafe = (s.flags & 2) != 0;
  mode_text_ = msp::ltm_mode(m);
  arm_text_ = format("%s %s", (s.flags & 1) ? "armed" : "disarmed", failsafe ? "failsafe" : "");
  if (visible) show_combined();

  if (m != state_->xfmode) {
    // Failsafe is spoken only together with a change of mode.
    if (failsafe && sink_.speech_on()) say(V::FAILSAFE, true);
    // Stored even with speech off, so switching it on later doesn't announce a mode that has long
    // been in force. It also precedes the mode code, which carries no mode itself.
    state_->xfmode = static_cast<uint8_t>(m);
    if (sink_.speech_on() && nav_bit()) {
      // The filter for passing modes applies to LTM alone; from S.Port each change is spoken.
      if (from_sport)
        say(V::SPORT_MODE, true);
      else if (spoken_ltm_mode(m))
        say(V::LTM_MODE, true);
    }
  }
  // Without failsafe the arming text ends in a blank, which is stripped before the mode is added.
  if (logger_) logger_->ltm_sframe(s, std::string(text::strip(arm_text_)) + " " + mode_text_);
}

// Adds one turn to a negative heading, so -90 is kept as 270, and lets announce() speak the
// heading from now on.
void NavStatusModel::store_heading(int heading) {
  if (heading < 0) heading += 360;
  state_->hdr = static_cast<int16_t>(heading);
  heading_valid_ = true;
}

void NavStatusModel::update_ltm_a(const LTM_AFRAME& a, bool visible) {
  store_heading(a.heading);
  // Read back from the state so that the label and the log get the wrapped heading, not the raw
  // one.
  const int hdr = state_->hdr;
  if (visible) view_.set_text(Label::attitude, format("%d° / %d° / %d°", a.roll, a.pitch, hdr));
  if (logger_)
    logger_->attitude(Logger::Roll{double(a.roll)}, Logger::Pitch{double(a.pitch)},
                      Logger::Heading{hdr});
}

// Roll and pitch arrive in tenths of a degree, so 123 shows as 12.3; the heading is in whole
// degrees. The record is also kept unchanged for atti().
void NavStatusModel::set_attitude(const MSP_ATTITUDE& att, bool visible) {
  atti_ = att;
  store_heading(att.heading);
  const int hdr = state_->hdr;
  const double roll = att.angx / 10.0, pitch = att.angy / 10.0;
  if (visible) view_.set_text(Label::attitude, format("%.1f° / %.1f° / %d°", roll, pitch, hdr));
  if (logger_) logger_->attitude(Logger::Roll{roll}, Logger::Pitch{pitch}, Logger::Heading{hdr});
}

void NavStatusModel::set_mav_attitude(const MavMAVLINK_ATTITUDE& att, bool visible) {
  // The cast cuts towards zero before the wrap: a yaw of -1.5708 becomes -90 and then 270.
  store_heading(static_cast<int>(att.yaw * kDegreesPerRadian));
  if (visible)
    view_.set_text(Label::attitude,
                   format("%.1f° / %.1f° / %d°", att.roll * kDegreesPerRadian,
                          att.pitch * kDegreesPerRadian, static_cast<int>(state_->hdr)));
  if (logger_) logger_->mav_attitude(att);
}

// Changes only the kept heading and its validity; no label is set and nothing is logged.
void NavStatusModel::sport_hdr(int16_t heading) {
  state_->hdr = heading;
  heading_valid_ = true;
}

void NavStatusModel::set_altitude(const MSP_ALTITUDE& alt, bool visible) {
  state_->estalt = alt.estalt;
  state_->vario = alt.vario;
  const double metres = alt.estalt / 100.0, climb = alt.vario / 100.0;
  if (visible)
    view_.set_text(Label::altitude, format("%.1f%s / %.1f%s", units::distance(metres),
                                           units::distance_units().c_str(), units::va_speed(climb),
                                           units::va_speed_units().c_str()));
  if (logger_) logger_->altitude(metres, climb);
}

void NavStatusModel::set_mav_altitude(const MavMAVLINK_VFR_HUD& hud, bool visible) {
  // Scaled to the hundredths that set_altitude() stores, so both sources leave the same unit: 12.5
  // m becomes 1250. The kept vario isn't touched here.
  state_->estalt = static_cast<int32_t>(hud.alt * 100);
  if (visible)
    view_.set_text(
        Label::altitude,
        format("%.1f%s / %.1f%s", units::distance(hud.alt), units::distance_units().c_str(),
               units::va_speed(hud.climb), units::va_speed_units().c_str()));
  if (logger_) logger_->mav_vfr_hud(hud);
}

void NavStatusModel::comp_gps(const MSP_COMP_GPS& cg, bool visible) {
  range_valid_ = true;
  state_->cg_range = cg.range;
  state_->cg_direction = cg.direction;
  state_->cg_update = cg.update;
  // The state keeps the direction as received; only the label and the log get the wrapped one, so
  // -45 appears as 315.
  int dirn = cg.direction;
  if (dirn < 0) dirn += 360;
  if (visible)
    view_.set_text(Label::comp_gps,
                   format("%.0f%s / %d° / %s", units::distance(cg.range),
                          units::distance_units().c_str(), dirn, cg.update ? "true" : "false"));
  if (logger_) logger_->comp_gps(dirn, cg.range, cg.update);
}

// An invalid reading just drops the flag and leaves the old values; the next volt_update() then
// zeroes them. A valid reading must therefore arrive before the voltage it is to be shown with.
void NavStatusModel::current(const CurrData& curr, int unit) {
  amps_ok_ = curr.amps_valid;
  if (!curr.amps_valid) return;
  centi_amps_ = curr.centi_amps;
  state_->mah = curr.mah;
  capacity_unit_ = unit;
}

void NavStatusModel::amp_hide(bool hide) { view_.show_amps(!hide); }

void NavStatusModel::volt_update(std::string_view text, int level, bool visible, double volts) {
  state_->volts = static_cast<float>(volts);
  const auto& table = levels_->levels;
  // A level outside the table is the level for no reading, the table's last.
  const int n = static_cast<int>(table.size());
  // With five levels, both -1 and 5 select index 4. An empty table gives -1, which the check
  // further down keeps from being used.
  const int index = level >= 0 && level < n ? level : n - 1;
  // Current and capacity count only alongside a real voltage. Once dropped, they stay away until
  // current() brings a valid reading again.
  const bool reading = text != "n/a" && amps_ok_;
  if (!reading) {
    centi_amps_ = 0;
    state_->mah = 0;
    amps_ok_ = false;
  }
  // The values above are settled even when hidden. The level index is not, so the next visible
  // call still sees the difference and moves the style class.
  if (!visible) return;

  if (index != level_index_ && index >= 0) {
    std::optional<std::string_view> old;
    // The old class is passed along so the view can take it off; before the first level there is
    // none.
    if (level_index_ >= 0 && level_index_ < n) old = table[level_index_].css_class;
    view_.set_level_class(old, table[index].css_class);
    level_index_ = index;
  }
  // With a reading, three labels share the box: a size of 40 gives 12 for current and capacity and
  // 36 for the voltage. Without one, the voltage takes all 40.
  const int fs = font_size_;
  if (reading) {
    view_.set_markup(Label::amps,
                     battery_texts::amps_markup(fs * 3 / 10, battery_texts::current(centi_amps_)));
    if (state_->mah != 0 && capacity_unit_ >= 1 && capacity_unit_ <= 3)
      view_.set_markup(Label::mah,
                       battery_texts::mah_markup(fs * 3 / 10, state_->mah, capacity_unit_));
    view_.set_markup(Label::volts, battery_texts::volts_markup(fs * 9 / 10, text));
    // True from a font size of 4 upwards, so before power_box_allocated() has set a size the
    // labels aren't shown from here.
    if (fs * 3 > 9) view_.show_amps(true);
  } else {
    view_.show_amps(false);
    view_.set_markup(Label::amps, "");
    view_.set_markup(Label::mah, "");
    view_.set_markup(Label::volts, battery_texts::volts_markup(fs, text));
  }
}

// ---- resets ----

void NavStatusModel::reset_states() {
  state_text_.clear();
  action_text_.clear();
  arm_text_.clear();
  mode_text_.clear();
}

void NavStatusModel::reset_mission() {
  state_->nm_pts = 255;
  state_->have_rth = false;
}

// The mode 255 makes the next S frame a change again, and 0 volts silences voltage and capacity in
// announce(). The heading stays valid, unlike the range.
void NavStatusModel::reset() {
  state_->xfmode = 255;
  state_->volts = 0.0f;
  range_valid_ = false;
  reset_states();
}

void NavStatusModel::annul() {
  reset();
  state_->hdr = 0;
  centi_amps_ = 0;
  state_->estalt = 0;
  state_->vario = 0;
  state_->cg_range = 0;
  state_->cg_direction = 0;
  state_->cg_update = 0;
  state_->mah = 0;
  amps_ok_ = false;
  // Passing true clears the battery labels even if the panel is hidden, and -1 selects the table's
  // last level.
  volt_update("n/a", -1, true, 0);
}
