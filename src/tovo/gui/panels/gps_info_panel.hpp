// SPDX-License-Identifier: GPL-3.0-or-later
// GPSInfoPanel: the GPS readout, six caption and value rows laid into the main window's
// grid ("grid1"). It shows the texts the core's GPS state gives it. Main loop only.
#pragma once

#include <gtkmm.h>

#include <array>

#include "core/neighbours/gps_info_view.hpp"

class GPSInfoPanel : public GPSInfoView {
 public:
  // Fills `grid` and shows it; logs the minimum speed for course updates.
  GPSInfoPanel(Gtk::Grid& grid, double delta_minspeed);

  void update(const Labels& labels) override;
  void annul() override;

  // The value label of row 0 (satellites) to 5 (speed).
  Gtk::Label& value(size_t row) { return *values_.at(row); }

 private:
  std::array<Gtk::Label*, 6> values_{};
};
