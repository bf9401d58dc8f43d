// SPDX-License-Identifier: GPL-3.0-or-later
// The flight summary dialog and the two readouts of the telemetry link, over widgets of the
// main window's UI file. The texts come from the core (link_panel_texts); these classes
// only place them. Main loop only.
#pragma once

#include <gtkmm.h>

#include "core/neighbours/odo_view.hpp"
#include "core/neighbours/radio_status.hpp"
#include "core/neighbours/telemetry_stats.hpp"

namespace gui {

// The flight summary ("odoview"): made when first shown (the window's start leaves it out of
// the builder), filled and shown after a flight, hidden on arming, by its close button or
// frame (it stays), or by its auto-hide timer.
class OdoView : public ::OdoView {
 public:
  OdoView(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent, unsigned autohide_s);
  ~OdoView() override;

  void display(const Odostats& odo, bool auto_hide) override;
  void dismiss() override;
  void unhide();

  bool visible() const { return visible_; }
  bool timer_running() const { return timer_.connected(); }
  // Null until first shown.
  Gtk::Dialog* dialog() const { return dialog_; }

 private:
  bool build();

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  Gtk::Dialog* dialog_ = nullptr;
  Gtk::Label *time_ = nullptr, *speed_ = nullptr, *speed_u_ = nullptr, *spd_time_ = nullptr;
  Gtk::Label *dist_ = nullptr, *dist_u_ = nullptr, *range_ = nullptr, *range_u_ = nullptr;
  Gtk::Label *rng_time_ = nullptr, *alt_ = nullptr, *alt_u_ = nullptr, *alt_time_ = nullptr;
  Gtk::Label *amps_ = nullptr, *ca0_ = nullptr, *ca2_ = nullptr;
  Gtk::Button* close_ = nullptr;
  unsigned autohide_s_;
  bool visible_ = false;
  sigc::connection timer_, delete_, clicked_;
};

// The radio panel: a telemetry radio's statistics ("grid4a") or a signal level with its
// percentage and bar ("grid4b", shown first); the box holds whichever kind came last.
class RadioStatus : public ::RadioStatus {
 public:
  explicit RadioStatus(const Glib::RefPtr<Gtk::Builder>& builder);

  void annul() override;
  void set_title(int title) override;
  void update(const MSP_RADIO& radio, bool visible) override;
  void update_ltm(const LTM_SFRAME& s, bool visible) override;
  void update_rssi(uint16_t rssi, bool visible) override;

  Gtk::Box* box() { return &box_; }
  // The grid the box shows (for the tests).
  Gtk::Widget* shown();
  const MSP_RADIO& last() const { return radio_; }

 private:
  void show_view(Gtk::Grid* grid);

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Grid *radio_view_ = nullptr, *signal_view_ = nullptr;
  Gtk::Label *rxerr_ = nullptr, *fixerr_ = nullptr, *locrssi_ = nullptr, *remrssi_ = nullptr;
  Gtk::Label *txbuf_ = nullptr, *noise_ = nullptr, *remnoise_ = nullptr;
  Gtk::LevelBar* bar_ = nullptr;
  Gtk::Label *pct_ = nullptr, *val_ = nullptr, *title_ = nullptr;
  MSP_RADIO radio_;
};

// The link statistics ("ss_grid").
class TelemetryStats : public ::TelemetryStats {
 public:
  explicit TelemetryStats(const Glib::RefPtr<Gtk::Builder>& builder);

  void update(const TelemStats& stats, bool visible) override;
  void annul() override;

  Gtk::Grid* grid() const { return grid_; }

 private:
  Gtk::Grid* grid_ = nullptr;
  Gtk::Label* labels_[8] = {};
};

}  // namespace gui
