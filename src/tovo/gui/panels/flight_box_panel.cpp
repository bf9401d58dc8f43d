// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/flight_box_panel.hpp"

#include "base/tovo_settings.hpp"
#include "core/panels/flight_markup.hpp"
#include "gui/widgets/mono_font.hpp"

namespace {

// In GLib a larger number waits longer: GTK's resizing (110) and redrawing (120) go before this
// callback.
constexpr int kIdlePriority = 200;

// Read anew at each call, so a changed setting counts from the next use; without settings the
// factor is 11 and dms is off.
int fontfact() { return tovo_conf ? tovo_conf->get_fontfact() : 11; }
bool dms() { return tovo_conf && tovo_conf->get_dms(); }

}  // namespace

FlightBoxPanel::FlightBoxPanel(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent,
                               Source source)
    : parent_(parent), source_(std::move(source)) {
  builder->get_widget("flight_box", flight_box_);
  builder->get_widget("fv_grid", fv_grid_);
  builder->get_widget("big_lat", big_lat_);
  builder->get_widget("big_lon", big_lon_);
  builder->get_widget("big_rng", big_rng_);
  builder->get_widget("big_bearing", big_bearing_);
  builder->get_widget("big_hdr", big_hdr_);
  builder->get_widget("big_alt", big_alt_);
  builder->get_widget("big_spd", big_spd_);
  builder->get_widget("big_sats", big_sats_);
  if (!source_) source_ = [] { return FlightData{}; };
  FlightFont::set_mono(MonoFont::fixed());
  if (fv_grid_) fv_grid_->set_column_homogeneous(true);
  if (flight_box_) {
    allocate_ = flight_box_->signal_size_allocate().connect(
        sigc::mem_fun(*this, &FlightBoxPanel::on_allocate));
    flight_box_->show_all();
  }
}

FlightBoxPanel::~FlightBoxPanel() {
  // Both callbacks hold a pointer to this panel, and the idle one may still be waiting, so neither
  // may outlive it.
  allocate_.disconnect();
  idle_.disconnect();
}

void FlightBoxPanel::on_allocate(Gtk::Allocation& a) {
  // Changing label text while sizes are being allocated would ask for another layout in the middle
  // of this one, so the redraw waits for the idle callback. Dropping a pending one first leaves a
  // single redraw however many allocations arrive.
  if (!sizer_.allocated(a.get_width(), fontfact(), MonoFont::fixed())) return;
  idle_.disconnect();
  idle_ = Glib::signal_idle().connect(
      [this] {
        update(true);
        // Returning false removes the idle source after one run.
        return false;
      },
      kIdlePriority);
}

void FlightBoxPanel::update(bool visible) {
  if (!visible) return;
  const auto b = flight_markup::box(source_(), FlightFont::fh1(), dms(), MonoFont::fixed(),
                                    FlightFont::mono());
  // The height that comes back is stored for the whole process: it is the input of the next update
  // here and what DirnBoxPanel scales from.
  FlightFont::set_fh1(b.fh1);
  const std::pair<Gtk::Label*, const std::string*> rows[] = {
      {big_lat_, &b.lat}, {big_lon_, &b.lon}, {big_rng_, &b.rng}, {big_bearing_, &b.bearing},
      {big_hdr_, &b.hdr}, {big_alt_, &b.alt}, {big_spd_, &b.spd}, {big_sats_, &b.sats}};
  for (const auto& [label, markup] : rows)
    if (label) label->set_markup(*markup);
}

void FlightBoxPanel::allow_resize(bool allow) {
  sizer_.allow(allow);
  if (fv_grid_) fv_grid_->property_expand() = allow;
}

void FlightBoxPanel::check_size() {
  // The sizer goes first so that the update, made at once and not from idle, draws with its
  // result.
  sizer_.check_size(fontfact());
  update(true);
}
