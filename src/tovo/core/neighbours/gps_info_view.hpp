// SPDX-License-Identifier: GPL-3.0-or-later
// GPSInfoView: the GPS readout of the main window (satellites and fix, latitude, longitude,
// altitude, direction, speed).
//
// The GPS state, its update rules and the label texts belong to the core; the view only
// shows the six texts it is given, and its blank placeholders on annul.
//
// Signals the core handles: none.
#pragma once

#include <string>

class GPSInfoView {
 public:
  // The six value texts, as shown.
  struct Labels {
    std::string sats;
    std::string lat;
    std::string lon;
    std::string alt;
    std::string dirn;
    std::string speed;
  };

  virtual ~GPSInfoView() = default;

  virtual void update(const Labels& labels) = 0;
  // Back to the placeholders ("-1", "--.------", "---.------", "---", "---", "--.-").
  virtual void annul() = 0;
};

class NullGPSInfoView : public GPSInfoView {
 public:
  void update(const Labels&) override {}
  void annul() override {}
};
