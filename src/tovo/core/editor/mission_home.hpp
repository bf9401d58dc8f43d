// SPDX-License-Identifier: GPL-3.0-or-later
// The mission home without the toolkit: where it is, whether it is shown, who needs it, and
// the "elev-plot" defaults and TOVO_HOME that place it before a terrain analysis.
//
// The marker on the map mirrors MissionHomeState; the state decides whether a show or hide
// changes anything, so the marker never adds itself to its layer twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geo.hpp"
#include "core/neighbours/fake_home.hpp"

class MissionHomeState {
 public:
  bool has_loc() const { return has_loc_; }
  double xlat() const { return xlat_; }
  double xlon() const { return xlon_; }
  bool visible() const { return visible_; }
  uint32_t usedby() const { return usedby_; }

  void set_usedby(uint32_t users) { usedby_ = users; }
  void add_user(FakeHomeUSERS u) { usedby_ |= static_cast<uint32_t>(u); }
  void remove_user(FakeHomeUSERS u) { usedby_ &= ~static_cast<uint32_t>(u); }
  bool used_by(FakeHomeUSERS u) const { return (usedby_ & static_cast<uint32_t>(u)) != 0; }

  // Places the home; it then has a location.
  void set(double lat, double lon);
  // A drag moves the home without giving it a location of its own.
  void drag_to(double lat, double lon);
  // True when the shown state changed (the marker then joins or leaves its layer).
  bool show(bool shown);
  // Forgets the position, but only while the home is hidden.
  void reset();

 private:
  bool has_loc_ = false;
  double xlat_ = 0.0;
  double xlon_ = 0.0;
  bool visible_ = false;
  uint32_t usedby_ = 0;
};

namespace elev_plot {

// The three texts of the "elev-plot" file, each unset when the file does not give it.
struct Defaults {
  std::optional<std::string> home;
  std::optional<std::string> margin;
  std::optional<std::string> rth_alt;
};

// Reads the "elev-plot" lines in text (later lines for a key win).
Defaults parse_defaults(std::string_view text);
// Reads the file at path; a file that cannot be read is logged and gives what was read.
Defaults read_file(const std::string& path);
// Finds "elev-plot" through the configuration lookup; no file gives three unset texts.
Defaults read_defaults();

// A home text: two parts split at blanks, else two parts split at commas. Anything else,
// or a part that is not a number, gives none.
std::optional<geo::Position> parse_home(std::string_view text);
// TOVO_HOME when set (and not empty).
std::optional<std::string> env_home();
// Leading decimal digits of a margin or RTH altitude text, 0 when absent.
int to_int(const std::optional<std::string>& text);

}  // namespace elev_plot
