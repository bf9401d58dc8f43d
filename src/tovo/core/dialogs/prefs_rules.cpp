// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs/prefs_rules.hpp"

#include <cmath>
#include <limits>

#include "base/input_parser.hpp"
#include "base/pos_format.hpp"
#include "base/text.hpp"
#include "base/tovo_settings.hpp"
#include "base/units.hpp"

namespace prefs {

// Turns the settings into the texts and radio indices of a form, and a form back into the settings
// keys that differ. fill() formats the stored values, and apply() parses the texts, compares each
// result with the store and sends the changed ones through one Writer, which also collects the key
// names handed back. The device entry is the exception: its baseline is the text last shown, which
// the caller must pass in. The table's group and row numbers are what unit_of_label() returns and
// what the form's unit fields hold, so reordering it changes the meaning of stored values.
const std::vector<std::vector<const char*>> kUnitLabels = {
    {"DDD.dddddd", "DDD:MM:SS.s"},
    {"Metres", "Feet", "Yards"},
    {"m/s", "kph", "mph", "knots"},
};

namespace {

// A decimal integer from its leading digits; none reads 0, a negative number 0 and a
// value beyond the key's range its largest value.
uint32_t leading_uint(std::string_view text) {
  // Parsed in 64 bits so that a text such as "4294967296" is still seen as too large and gives
  // 4294967295 instead of wrapping to 0.
  const int64_t v = text::leading_int<int64_t>(text);
  if (v < 0) return 0;
  if (v > int64_t(std::numeric_limits<uint32_t>::max()))
    return std::numeric_limits<uint32_t>::max();
  return uint32_t(v);
}

class Writer {
 public:
  explicit Writer(TovoSettings& s) : gs_(s.get_settings()) {}
  // The deduced T fixes the variant's type, which GSettings requires to match the key's schema;
  // hence the casts to uint32_t and Glib::ustring where apply() calls this.
  template <class T>
  void operator()(const char* key, const T& value) {
    // The key is recorded even when there is no settings object, so the list names what differed,
    // not what was stored.
    written_.push_back(key);
    if (gs_) gs_->set_value(key, Glib::Variant<T>::create(value));
  }
  // Moves the list out, so it is called once, after the last write.
  std::vector<std::string> take() { return std::move(written_); }

 private:
  Glib::RefPtr<Gio::Settings> gs_;
  std::vector<std::string> written_;
};

}  // namespace

PrefsForm fill(const TovoSettings& s) {
  PrefsForm f;
  const auto devices = s.get_devices();
  f.has_devices = devices.has_value();
  if (devices) {
    for (size_t i = 0; i < devices->size(); ++i) {
      if (i) f.devices += ", ";
      f.devices += (*devices)[i];
    }
  }
  const bool dms = s.get_dms();
  f.latitude = pos_format::lat(s.get_latitude(), dms);
  f.longitude = pos_format::lon(s.get_longitude(), dms);
  f.loiter = std::to_string(s.get_loiter());
  f.altitude = text::format_fixed(units::distance(s.get_altitude()), 0);
  f.nav_speed = text::format_fixed(units::speed(s.get_nav_speed()), 2);
  f.zoom = std::to_string(s.get_zoom());
  f.speak = std::to_string(s.get_speakint());
  f.map = s.get_defmap();
  f.rth_autoland = s.get_rth_autoland();
  f.pos_format = dms ? 1 : 0;
  f.distance_unit = int(s.get_p_distance());
  f.speed_unit = int(s.get_p_speed());
  return f;
}

Applied apply(TovoSettings& s, const PrefsForm& f, std::string_view shown_devices) {
  Writer write(s);
  Applied out;

  // Compared with the text last shown and not with the store, so an untouched entry writes nothing
  // even when the settings hold no list.
  if (f.devices != shown_devices) {
    std::vector<Glib::ustring> list;
    for (auto& d : split_devices(f.devices)) list.emplace_back(d);
    write("device-names", list);
  }

  const double lat = input_parser::get_latitude(f.latitude);
  if (std::fabs(lat - s.get_latitude()) > 1e-5) write("default-latitude", lat);
  const double lon = input_parser::get_longitude(f.longitude);
  if (std::fabs(lon - s.get_longitude()) > 1e-5) write("default-longitude", lon);

  const uint32_t loiter = leading_uint(f.loiter);
  if (loiter != s.get_loiter()) write("default-loiter", loiter);

  // Read in the units the entries were filled in: the unit keys are written below.
  const int alt = input_parser::get_scaled_int(f.altitude, "d");
  // Clamped before the conversion, since -5 as an unsigned value would be 4294967291.
  const uint32_t altitude = alt < 0 ? 0u : uint32_t(alt);
  if (altitude != s.get_altitude()) write("default-altitude", altitude);
  const double speed = input_parser::get_scaled_real(f.nav_speed, "s");
  // The entry shows two decimals, so reading it back can differ slightly from the stored speed;
  // the tolerance keeps that rounding from counting as an edit.
  if (std::fabs(speed - s.get_nav_speed()) > 0.1) write("default-nav-speed", speed);

  // A form without a map leaves the key alone, and a missing stored map compares as an empty name.
  if (f.map && *f.map != s.get_defmap().value_or("")) write("default-map", Glib::ustring(*f.map));

  const uint32_t zoom = leading_uint(f.zoom);
  if (zoom != s.get_zoom()) write("default-zoom", zoom);

  if ((f.pos_format == 1) != s.get_dms()) write("display-dms", f.pos_format == 1);
  if (uint32_t(f.distance_unit) != s.get_p_distance())
    write("display-distance", uint32_t(f.distance_unit));
  if (uint32_t(f.speed_unit) != s.get_p_speed()) write("display-speed", uint32_t(f.speed_unit));

  uint32_t speak = leading_uint(f.speak);
  // 0 passes through as it is. A typed "7" becomes 15 and sets speak_text, and the comparison
  // below uses the raised value, so with 15 already stored the entry is corrected but no key is
  // written.
  if (speak != 0 && speak < kLeastSpeakInterval) {
    speak = kLeastSpeakInterval;
    out.speak_text = std::to_string(speak);
  }
  if (speak != s.get_speakint()) write("speak-interval", speak);

  // Called whether or not the choice changed, and absent from the written keys because it bypasses
  // the Writer.
  s.set_rth_autoland(f.rth_autoland);
  out.written = write.take();
  return out;
}

std::vector<std::string> split_devices(std::string_view text) {
  std::vector<std::string> list;
  if (text.empty()) return list;
  for (auto piece : text::split(text, ',')) list.emplace_back(text::strip(piece));
  return list;
}

std::optional<UnitChoice> unit_of_label(std::string_view label) {
  for (size_t g = 0; g < kUnitLabels.size(); ++g) {
    for (size_t i = 0; i < kUnitLabels[g].size(); ++i) {
      // No label occurs in two groups, so the text alone finds both numbers: "mph" gives group 2,
      // index 2.
      if (label == kUnitLabels[g][i]) return UnitChoice{int(g), int(i)};
    }
  }
  return std::nullopt;
}

int choose_map(const std::vector<std::string>& names, std::string_view current) {
  int found = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // There is no break, so a later equal name replaces an earlier one: "B" in A, B, B gives 2. A
    // result of 0 can also mean no match or an empty list.
    if (names[i] == current) found = int(i);
  }
  return found;
}

}  // namespace prefs
