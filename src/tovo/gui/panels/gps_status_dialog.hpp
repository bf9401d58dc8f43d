// SPDX-License-Identifier: GPL-3.0-or-later
// GPSStatusDialog: the GPS receiver statistics dialog ("gps_stats_dialog"). It is made when
// first shown (the window's start leaves it out of the builder; statistics that came before
// are kept and shown then) and only hidden: closing it or its close button dismisses it.
// Main loop only.
#pragma once

#include <gtkmm.h>

#include <optional>

#include "core/neighbours/gps_status.hpp"

class GPSStatusDialog : public GPSStatus {
 public:
  GPSStatusDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent);
  ~GPSStatusDialog() override;

  bool get_visible() const override { return visible_; }
  void update(const MSP_GPSSTATISTICS& stats) override;
  void show() override;
  void dismiss() override;

  // Null until first shown.
  Gtk::Dialog* dialog() const { return gps_stats_dialog_; }

 private:
  bool build();
  void fill(const MSP_GPSSTATISTICS& stats);

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  std::optional<MSP_GPSSTATISTICS> last_;  // came before the dialog was made
  Gtk::Dialog* gps_stats_dialog_ = nullptr;
  Gtk::Label* gps_stats_last_dt_ = nullptr;
  Gtk::Label* gps_stats_errors_ = nullptr;
  Gtk::Label* gps_stats_timeouts_ = nullptr;
  Gtk::Label* gps_stats_packets_ = nullptr;
  Gtk::Label* gps_stats_hdop_ = nullptr;
  Gtk::Label* gps_stats_eph_ = nullptr;
  Gtk::Label* gps_stats_epv_ = nullptr;
  Gtk::Button* gps_stats_close_ = nullptr;
  bool visible_ = false;
  sigc::connection delete_, close_;
};
