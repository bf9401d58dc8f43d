// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs/nav_config_form.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/text.hpp"

namespace nav_config_form {

namespace {

using W = Widget;

// Converts controller records to the text of window fields and back, and holds the tables that
// list each window's widgets. On the way out, to_form() turns numbers and flag bits into strings
// keyed by widget id. On the way back, a record function passes the Form through a Reader, which
// parses and range-checks the fields one by one, and finish() returns either the whole record or
// the first refusal. The ids are plain strings repeated in the tables, in to_form() and in the
// record functions, so all three must change together.
std::string u(unsigned v) { return std::to_string(v); }
std::string hundredths(unsigned v) { return text::format_fixed(v / 100.0, 2); }
std::string flag(bool on) { return on ? "1" : "0"; }

// A missing id reads as empty text, hence as 0 or as unticked, with no error. The empty string is
// static because the result is a reference.
const std::string& text_of(const Form& form, const char* id) {
  static const std::string empty;
  auto it = form.find(id);
  return it == form.end() ? empty : it->second;
}

// Reads the form's fields into a record, stopping at the first value too big for its field.
class Reader {
 public:
  // Both arguments are kept as references, so the form and the table must outlive the Reader.
  Reader(const Form& form, const std::vector<Field>& fields) : form_(form), fields_(fields) {}

  template <class T>
  void integer(const char* id, T& out) {
    take(id, text::leading_int<int64_t>(text_of(form_, id)), out);
  }
  template <class T>
  void centi(const char* id, T& out) {
    // The qualified name is needed: inside the class, plain centi would find this member template
    // instead of the free function.
    take(id, nav_config_form::centi(text_of(form_, id)), out);
  }
  bool on(const char* id) const { return text_of(form_, id) == "1"; }
  const std::optional<Refusal>& refusal() const { return refusal_; }

 private:
  template <class T>
  void take(const char* id, int64_t v, T& out) {
    // The first refusal sticks. Later fields are neither checked nor stored, so the user is told
    // of the earliest field in reading order.
    if (refusal_) return;
    // Negative numbers have no leading digits: they read 0, as an empty entry does.
    if (v < 0) v = 0;
    // The comparison is made in 64 bits, before narrowing. For a uint8_t field, 255 passes, while
    // 300 is refused with maximum 255 instead of being cut to 44.
    if (v > int64_t(std::numeric_limits<T>::max())) {
      refusal_ = Refusal{name_of(id), std::numeric_limits<T>::max()};
      return;
    }
    out = T(v);
  }
  std::string name_of(const char* id) const {
    // Compares characters, not pointers; an id without a table row is reported as the id itself.
    for (const auto& f : fields_)
      if (std::string_view(f.id) == id) return f.name;
    return id;
  }

  const Form& form_;
  const std::vector<Field>& fields_;
  std::optional<Refusal> refusal_;
};

// A refused record is only partly filled, so it is dropped here and the caller gets the Refusal
// alone.
template <class R>
Result<R> finish(const Reader& r, const R& rec) {
  if (r.refusal()) return *r.refusal();
  return rec;
}

// The position in these arrays is the bit number: nvcb1_01 is bit 0 and nvcb1_08 is bit 7.
// Reordering them would move flags to other buttons.
constexpr const char* kFlags1[] = {"nvcb1_01", "nvcb1_02", "nvcb1_03", "nvcb1_04",
                                   "nvcb1_05", "nvcb1_06", "nvcb1_07", "nvcb1_08"};
constexpr const char* kFlags2[] = {"nvcb2_01", "nvcb2_02"};
// flags1 bit 2 is shown the other way round: its check button is ticked when it is clear.
constexpr unsigned kInvertedBit = 2;

}  // namespace

Kind kind_for(uint32_t navcaps) {
  // The order of the tests decides when both bits are set: 24 (8 + 16) gives Multirotor.
  if (navcaps & 8) return Kind::Multirotor;
  if (navcaps & 16) return Kind::FixedWing;
  return Kind::MultiWii;
}

const std::vector<Field>& mr_fields() {
  static const std::vector<Field> f = {
      {"inav_mr_control_mode", W::Combo, "user_control_mode"},
      {"inav_max_speed", W::Entry, "max_auto_speed"},
      {"inav_mr_max_climb", W::Entry, "max_auto_climb_rate"},
      {"inav_mr_man_speed", W::Entry, "max_manual_speed"},
      {"inav_mr_climb_rate", W::Entry, "max_manual_climb_rate"},
      {"inav_mc_bank_angle", W::Entry, "mc_max_bank_angle"},
      {"inav_mr_midthr_alt", W::Switch, "mc_althold_throttle"},
      {"inav_mr_hover_throttle", W::Entry, "mc_hover_throttle"},
  };
  return f;
}

const std::vector<Field>& fw_fields() {
  static const std::vector<Field> f = {
      {"fw_cruise", W::Entry, "cruise_throttle"},
      {"fw_min_throttle", W::Entry, "min_throttle"},
      {"fw_max_throttle", W::Entry, "max_throttle"},
      {"fw_max_bank", W::Entry, "max_bank_angle"},
      {"fw_max_climb", W::Entry, "max_climb_angle"},
      {"fw_max_dive", W::Entry, "max_dive_angle"},
      {"fw_pitch_throttle", W::Entry, "pitch_to_throttle"},
      {"fw_loiter_radius", W::Entry, "loiter_radius"},
  };
  return f;
}

const std::vector<Field>& mw_fields() {
  // The lambda runs once, on the first call; later calls return the same vector, with the check
  // buttons ahead of the entries.
  static const std::vector<Field> f = [] {
    std::vector<Field> v;
    for (auto id : kFlags1) v.push_back({id, W::Check, "flags1"});
    for (auto id : kFlags2) v.push_back({id, W::Check, "flags2"});
    const std::vector<Field> entries = {
        {"wp_radius", W::Entry, "wp_radius"},
        {"safe_wp_dist", W::Entry, "safe_wp_distance"},
        {"nav_max_alt", W::Entry, "nav_max_altitude"},
        {"nav_speed_max", W::Entry, "nav_speed_max"},
        {"nav_speed_min", W::Entry, "nav_speed_min"},
        {"crosstrack_gain", W::Entry, "crosstrack_gain"},
        {"nav_bank_max", W::Entry, "nav_bank_max"},
        {"rth_altitude", W::Entry, "rth_altitude"},
        {"land_speed", W::Entry, "land_speed"},
        {"fence", W::Entry, "fence"},
        {"max_wp_no", W::Entry, "max_wp_number"},
    };
    v.insert(v.end(), entries.begin(), entries.end());
    return v;
  }();
  return f;
}

WindowIds window_ids(Kind kind) {
  switch (kind) {
    case Kind::Multirotor: return {"inav_mr_conf", "inav_mr_apply", "inav_mr_close"};
    case Kind::FixedWing: return {"inav_fw_config", "inav_fw_apply", "inav_fw_close"};
    case Kind::MultiWii: break;
  }
  return {"nc_window", "nc_apply", "nc_close"};
}

const std::vector<Field>& fields(Kind kind) {
  switch (kind) {
    case Kind::Multirotor: return mr_fields();
    case Kind::FixedWing: return fw_fields();
    case Kind::MultiWii: break;
  }
  return mw_fields();
}

std::string Refusal::text() const {
  return "Nothing sent: " + field + " can be at most " + std::to_string(maximum);
}

long centi(std::string_view t) {
  const double v = text::leading_double(t) * 100.0;
  // An overflow to positive infinity becomes the largest long, which a narrower field then
  // refuses; NaN and negative infinity become 0.
  if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<long>::max() : 0;
  // In binary, 0.29 * 100 comes out just below 29 and would truncate to 28; the nudge lifts it
  // over.
  const double nudged = v + std::copysign(1e-6, v);
  // With a 64-bit long the maximum rounds up to 2^63 as a double, so >= is needed: casting that
  // value to long would be undefined.
  if (nudged >= double(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
  if (nudged <= double(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
  return long(nudged);
}

// The switch shows on only for a stored 1. Any other value shows as off, and mr_record() then
// writes 0.
Form to_form(const MSP_NAV_POSHOLD& r) {
  return {
      {"inav_mr_control_mode", u(r.user_control_mode)},
      {"inav_max_speed", u(r.max_auto_speed)},
      {"inav_mr_max_climb", u(r.max_auto_climb_rate)},
      {"inav_mr_man_speed", u(r.max_manual_speed)},
      {"inav_mr_climb_rate", u(r.max_manual_climb_rate)},
      {"inav_mc_bank_angle", u(r.mc_max_bank_angle)},
      {"inav_mr_midthr_alt", flag(r.mc_althold_throttle == 1)},
      {"inav_mr_hover_throttle", u(r.mc_hover_throttle)},
  };
}

Form to_form(const MSP_FW_CONFIG& r) {
  return {
      {"fw_cruise", u(r.cruise_throttle)},           {"fw_min_throttle", u(r.min_throttle)},
      {"fw_max_throttle", u(r.max_throttle)},        {"fw_max_bank", u(r.max_bank_angle)},
      {"fw_max_climb", u(r.max_climb_angle)},        {"fw_max_dive", u(r.max_dive_angle)},
      {"fw_pitch_throttle", u(r.pitch_to_throttle)}, {"fw_loiter_radius", u(r.loiter_radius)},
  };
}

// The two hundredths fields are shown as decimals: a nav_bank_max of 3050 appears as "30.50",
// which centi() reads back as 3050.
Form to_form(const MSP_NAV_CONFIG& r) {
  Form f = {
      {"wp_radius", u(r.wp_radius)},
      {"safe_wp_dist", u(r.safe_wp_distance)},
      {"nav_max_alt", u(r.nav_max_altitude)},
      {"nav_speed_max", u(r.nav_speed_max)},
      {"nav_speed_min", u(r.nav_speed_min)},
      {"crosstrack_gain", hundredths(r.crosstrack_gain)},
      {"nav_bank_max", hundredths(r.nav_bank_max)},
      {"rth_altitude", u(r.rth_altitude)},
      {"land_speed", u(r.land_speed)},
      {"fence", u(r.fence)},
      {"max_wp_no", u(r.max_wp_number)},
  };
  for (unsigned b = 0; b < 8; ++b) {
    const bool set = r.flags1 & (1u << b);
    // With flags1 at 0, nvcb1_03 is the one ticked button of the eight; with flags1 at 4, none is
    // ticked.
    f[kFlags1[b]] = flag(b == kInvertedBit ? !set : set);
  }
  for (unsigned b = 0; b < 2; ++b) f[kFlags2[b]] = flag(r.flags2 & (1u << b));
  return f;
}

Result<MSP_NAV_POSHOLD> mr_record(const Form& form) {
  Reader r(form, mr_fields());
  MSP_NAV_POSHOLD rec;
  r.integer("inav_mr_control_mode", rec.user_control_mode);
  r.integer("inav_max_speed", rec.max_auto_speed);
  r.integer("inav_mr_max_climb", rec.max_auto_climb_rate);
  r.integer("inav_mr_man_speed", rec.max_manual_speed);
  r.integer("inav_mr_climb_rate", rec.max_manual_climb_rate);
  r.integer("inav_mc_bank_angle", rec.mc_max_bank_angle);
  rec.mc_althold_throttle = r.on("inav_mr_midthr_alt") ? 1 : 0;
  r.integer("inav_mr_hover_throttle", rec.mc_hover_throttle);
  return finish(r, rec);
}

// A mistyped id here would not fail: the field would quietly read 0.
Result<MSP_FW_CONFIG> fw_record(const Form& form) {
  Reader r(form, fw_fields());
  MSP_FW_CONFIG rec;
  r.integer("fw_cruise", rec.cruise_throttle);
  r.integer("fw_min_throttle", rec.min_throttle);
  r.integer("fw_max_throttle", rec.max_throttle);
  r.integer("fw_max_bank", rec.max_bank_angle);
  r.integer("fw_max_climb", rec.max_climb_angle);
  r.integer("fw_max_dive", rec.max_dive_angle);
  r.integer("fw_pitch_throttle", rec.pitch_to_throttle);
  r.integer("fw_loiter_radius", rec.loiter_radius);
  return finish(r, rec);
}

Result<MSP_NAV_CONFIG> mw_record(const Form& form, const MSP_NAV_CONFIG& kept) {
  Reader r(form, mw_fields());
  MSP_NAV_CONFIG rec;
  for (unsigned b = 0; b < 8; ++b) {
    const bool on = r.on(kFlags1[b]);
    // Undoes the inversion made in to_form(). An unticked or absent nvcb1_03 sets bit 2, so even
    // an empty form yields that flag.
    if (b == kInvertedBit ? !on : on) rec.flags1 |= uint8_t(1u << b);
  }
  for (unsigned b = 0; b < 2; ++b)
    if (r.on(kFlags2[b])) rec.flags2 |= uint8_t(1u << b);
  r.integer("wp_radius", rec.wp_radius);
  r.integer("safe_wp_dist", rec.safe_wp_distance);
  r.integer("nav_max_alt", rec.nav_max_altitude);
  r.integer("nav_speed_max", rec.nav_speed_max);
  r.integer("nav_speed_min", rec.nav_speed_min);
  // Taken from the record and not parsed, so whatever text the form holds for this field can
  // neither change it nor cause a refusal.
  rec.crosstrack_gain = kept.crosstrack_gain;
  r.centi("nav_bank_max", rec.nav_bank_max);
  r.integer("rth_altitude", rec.rth_altitude);
  r.integer("land_speed", rec.land_speed);
  r.integer("fence", rec.fence);
  rec.max_wp_number = kept.max_wp_number;
  return finish(r, rec);
}

}  // namespace nav_config_form
