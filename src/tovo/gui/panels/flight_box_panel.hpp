// SPDX-License-Identifier: GPL-3.0-or-later
// FlightBoxPanel: the flight view ("flight_box"): position, range and bearing to home,
// heading, altitude, speed, satellites and HDOP in large type.
//
// Its width sets the process-wide font height the direction, vario and radio views scale
// from; a redraw follows from an idle callback. It draws from the FlightData its source
// gives at each update. Main loop only.
#pragma once

#include <gtkmm.h>

#include <functional>

#include "core/neighbours/flight_box.hpp"
#include "core/panels/flight_data.hpp"
#include "core/panels/flight_font.hpp"

class FlightBoxPanel : public FlightBox {
 public:
  using Source = std::function<FlightData()>;

  FlightBoxPanel(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent, Source source);
  ~FlightBoxPanel() override;

  Gtk::Box* vbox() const { return flight_box_; }

  void update(bool visible) override;
  void annul() override { update(true); }
  void allow_resize(bool allow) override;
  void check_size() override;

  Gtk::Label* big_lat_ = nullptr;
  Gtk::Label* big_lon_ = nullptr;
  Gtk::Label* big_rng_ = nullptr;
  Gtk::Label* big_bearing_ = nullptr;
  Gtk::Label* big_hdr_ = nullptr;
  Gtk::Label* big_alt_ = nullptr;
  Gtk::Label* big_spd_ = nullptr;
  Gtk::Label* big_sats_ = nullptr;

 private:
  void on_allocate(Gtk::Allocation& a);

  Gtk::Box* flight_box_ = nullptr;
  Gtk::Grid* fv_grid_ = nullptr;
  Gtk::Window& parent_;
  Source source_;
  FlightBoxSizer sizer_;
  sigc::connection allocate_, idle_;
};
