// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/dirn_box_panel.hpp"

#include "core/panels/flight_font.hpp"
#include "core/panels/flight_markup.hpp"

DirnBoxPanel::DirnBoxPanel(const Glib::RefPtr<Gtk::Builder>& builder, bool horizontal,
                           Source source)
    : box_(horizontal ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, 0),
      source_(std::move(source)) {
  // Calling an empty std::function throws, so a missing source is replaced by one that gives
  // default data.
  if (!source_) source_ = [] { return FlightData{}; };
  for (const char* id : {"dgrid1", "dgrid2"}) {
    Gtk::Grid* grid = nullptr;
    builder->get_widget(id, grid);
    if (!grid) continue;
    // A GTK widget can have one parent only, so the grid must leave its old container before it is
    // packed here.
    if (auto* parent = grid->get_parent()) parent->remove(*grid);
    box_.pack_start(*grid, true, true, 0);
  }
  builder->get_widget("dlabel1", dlabel1_);
  builder->get_widget("dlabel2", dlabel2_);
  box_.show_all();
}

void DirnBoxPanel::update(bool visible) {
  if (!visible) return;
  // fh1 is the shared height FlightBoxPanel::update stores, so a new size shows here at this
  // view's next update.
  const auto d = flight_markup::dirn(source_(), FlightFont::fh1());
  if (dlabel1_) dlabel1_->set_markup(d.heading);
  if (dlabel2_) dlabel2_->set_markup(d.course);
}
