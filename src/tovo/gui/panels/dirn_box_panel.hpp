// SPDX-License-Identifier: GPL-3.0-or-later
// DirnBoxPanel: the direction view, heading ("dlabel1") and GPS course ("dlabel2") side by
// side or one above the other, at half the flight view's font height. Main loop only.
#pragma once

#include <gtkmm.h>

#include <functional>

#include "core/neighbours/dirn_box.hpp"
#include "core/panels/flight_data.hpp"

class DirnBoxPanel : public DirnBox {
 public:
  using Source = std::function<FlightData()>;

  // Packs "dgrid1" and "dgrid2" of `builder` into a box of its own, horizontal when asked.
  DirnBoxPanel(const Glib::RefPtr<Gtk::Builder>& builder, bool horizontal, Source source);

  Gtk::Box& box() { return box_; }

  void update(bool visible) override;
  void annul() override { update(true); }

  Gtk::Label* dlabel1_ = nullptr;
  Gtk::Label* dlabel2_ = nullptr;

 private:
  Gtk::Box box_;
  Source source_;
};
