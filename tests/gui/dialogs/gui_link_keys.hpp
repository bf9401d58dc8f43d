// SPDX-License-Identifier: GPL-3.0-or-later
// What the GUI link tests share: key presses delivered as the X server delivers them, and
// the far end of a pty that plays the flight controller.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace guilink {

using Bytes = std::vector<uint8_t>;

// A press and release of `keyval` on the top-level window of `widget`, through GTK's
// event dispatch (so the window's focus widget gets it).
void press_key(GtkWidget* widget, guint keyval, GdkModifierType mods = GdkModifierType(0));

// The controller's end of a pseudo-terminal; the link opens slave_path().
class FakeController {
 public:
  FakeController();
  ~FakeController();
  FakeController(const FakeController&) = delete;
  FakeController& operator=(const FakeController&) = delete;

  const std::string& slave_path() const { return path_; }
  void send(std::string_view text) const;
  // Everything received since the last look, running the main loop for `ms` first.
  Bytes received(int ms = 50);
  // What arrived since the last look, without running the main loop.
  Bytes take_now();
  // Runs the main loop until what was received ends with `marker` (or 5 s passed), then
  // everything received since the last look, without the marker when it came.
  Bytes received_until(std::string_view marker);

 private:
  void pull();
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  Bytes got_;
};

}  // namespace guilink
