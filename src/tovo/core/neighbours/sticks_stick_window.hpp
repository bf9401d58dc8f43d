// SPDX-License-Identifier: GPL-3.0-or-later
// SticksStickWindow: the window that shows the transmitter's stick positions, during
// replays of logs that carry them.
//
// Signals the core handles: none.
#pragma once

#include <cstdint>

class SticksStickWindow {
 public:
  virtual ~SticksStickWindow() = default;

  // The stick mapping of controllers below 1.8.0.
  virtual void set_rc_style(bool old_style) = 0;
  // The four stick values in LTM r frame order.
  virtual void update(int16_t aileron, int16_t elevator, int16_t rudder, int16_t throttle) = 0;
  // Shows the window above the main window.
  virtual void show_all() = 0;
  virtual void hide() = 0;
};

class NullSticksStickWindow : public SticksStickWindow {
 public:
  void set_rc_style(bool) override {}
  void update(int16_t, int16_t, int16_t, int16_t) override {}
  void show_all() override {}
  void hide() override {}
};
