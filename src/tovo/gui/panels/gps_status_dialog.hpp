// SPDX-License-Identifier: GPL-3.0-or-later
// GPSStatusDialog: the GPS receiver statistics dialog ("gps_stats_dialog"). It is made once
// and only hidden: closing it or its close button dismisses it. Main loop only.
#pragma once

#include <gtkmm.h>

#include "core/neighbours/gps_status.hpp"

class GPSStatusDialog : public GPSStatus {
 public:
  GPSStatusDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent);
  ~GPSStatusDialog() override;

  bool get_visible() const override { return visible_; }
  void update(const MSP_GPSSTATISTICS& stats) override;
  void show() override;
  void dismiss() override;

  Gtk::Dialog* dialog() const { return gps_stats_dialog_; }

 private:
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
