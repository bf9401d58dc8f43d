// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/link_panels.hpp"

#include "base/units.hpp"
#include "core/panels/flight_font.hpp"
#include "core/panels/link_panel_texts.hpp"
#include "gui/widgets/builder_widget.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace gui {

// Puts texts made by the core into the flight summary, the radio readout and the link statistics.
// OdoView fetches its dialog on first use; display() fills and shows it and may start a timer that
// ends in dismiss(). RadioStatus swaps two grids in one box, depending on the kind of data that
// arrives, and TelemetryStats writes a fixed row of labels. The update calls of these two leave
// the widgets alone while the caller passes visible as false.
OdoView::OdoView(const Glib::RefPtr<Gtk::Builder>& b, Gtk::Window& parent, unsigned autohide_s)
    : builder_(b), parent_(parent), autohide_s_(autohide_s) {}

bool OdoView::build() {
  if (dialog_) return true;
  if (!ui_objects::ensure(builder_, "tovo.ui", {"odoview"})) return false;
  const auto& b = builder_;
  time_ = get_widget<Gtk::Label>(b, "odotime");
  speed_ = get_widget<Gtk::Label>(b, "odospeed");
  speed_u_ = get_widget<Gtk::Label>(b, "odospeed_u");
  spd_time_ = get_widget<Gtk::Label>(b, "odo_spd_time");
  dist_ = get_widget<Gtk::Label>(b, "ododist");
  dist_u_ = get_widget<Gtk::Label>(b, "ododist_u");
  range_ = get_widget<Gtk::Label>(b, "odorange");
  range_u_ = get_widget<Gtk::Label>(b, "odorange_u");
  rng_time_ = get_widget<Gtk::Label>(b, "odo_rng_time");
  alt_ = get_widget<Gtk::Label>(b, "odoalt");
  alt_u_ = get_widget<Gtk::Label>(b, "odoalt_u");
  alt_time_ = get_widget<Gtk::Label>(b, "odo_alt_time");
  amps_ = get_widget<Gtk::Label>(b, "odoamps");
  ca0_ = get_widget<Gtk::Label>(b, "odo_ca0");
  ca2_ = get_widget<Gtk::Label>(b, "odo_ca2");
  close_ = get_widget<Gtk::Button>(b, "odoclose");
  auto* dialog = get_widget<Gtk::Dialog>(b, "odoview");
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{
           dialog, time_, speed_, speed_u_, spd_time_, dist_, dist_u_, range_, range_u_, rng_time_,
           alt_, alt_u_, alt_time_, amps_, ca0_, ca2_, close_})
    if (!w) {
      g_warning("the flight summary is incomplete in the UI definition");
      return false;
    }
  // Set only after the check above, so a non-null dialog_ means that the labels and the button
  // were found too. display() relies on this and tests none of them.
  dialog_ = dialog;
  dialog_->set_transient_for(parent_);
  delete_ = dialog_->signal_delete_event().connect([this](GdkEventAny*) {
    dismiss();
    // Marks the close as handled; otherwise GTK would destroy the dialog while dialog_ and the
    // label pointers still refer to it.
    return true;
  });
  clicked_ = close_->signal_clicked().connect([this] { dismiss(); });
  return true;
}

// The timer and both handlers hold a bare this, so none of them may fire after the object is gone.
OdoView::~OdoView() {
  timer_.disconnect();
  delete_.disconnect();
  clicked_.disconnect();
}

void OdoView::display(const Odostats& o, bool auto_hide) {
  if (!build()) return;
  time_->set_text(odo_texts::flight_time(o.time));
  speed_->set_text(odo_texts::speed(o.speed));
  speed_u_->set_text(units::speed_units());
  spd_time_->set_text(odo_texts::at_time(o.speed_time));
  const std::string du = units::distance_units();
  dist_->set_text(odo_texts::distance(o.distance));
  dist_u_->set_text(du);
  range_->set_text(odo_texts::distance(o.range));
  range_u_->set_text(du);
  rng_time_->set_text(odo_texts::at_time(o.range_time));
  alt_->set_text(odo_texts::distance(o.alt));
  alt_u_->set_text(du);
  alt_time_->set_text(odo_texts::at_time(o.alt_time));
  // Without a current reading the label shows "N/A" and all three current labels are greyed; a
  // later flight that has one makes them sensitive again.
  const auto amps = odo_texts::amps(o.amps);
  amps_->set_text(amps ? *amps : "N/A");
  for (auto* l : {amps_, ca0_, ca2_}) l->set_sensitive(amps.has_value());
  unhide();
  // An autohide_s_ of 0 turns the timer off, and the summary then stays until it is dismissed.
  if (auto_hide && autohide_s_ != 0) {
    // A display while an earlier timer runs starts the time again; two timers hid the
    // dialog early and removed one source twice.
    timer_.disconnect();
    // With autohide_s_ at 10, a display at 0 s and another at 6 s hide the dialog at about 16 s,
    // not at 10 s.
    timer_ = Glib::signal_timeout().connect_seconds(
        [this] {
          timer_.disconnect();
          dismiss();
          return false;
        },
        autohide_s_);
  }
}

// Also works without an earlier display(): the dialog is then built here and shows whatever texts
// its labels hold. It starts no timer.
void OdoView::unhide() {
  if (!build()) return;
  visible_ = true;
  dialog_->show_all();
}

// The common end for the close button, the frame, the timer and outside callers. Stopping the
// timer keeps an old countdown from hiding a summary that is opened again later. Before the dialog
// is built there is nothing to hide.
void OdoView::dismiss() {
  timer_.disconnect();
  visible_ = false;
  if (dialog_) dialog_->hide();
}

// Both grids are bound here, but only the signal grid is put into the box. The widgets are used
// without null checks from here on, so the builder must already hold all these ids.
RadioStatus::RadioStatus(const Glib::RefPtr<Gtk::Builder>& b)
    : radio_view_(get_widget<Gtk::Grid>(b, "grid4a")),
      signal_view_(get_widget<Gtk::Grid>(b, "grid4b")),
      rxerr_(get_widget<Gtk::Label>(b, "rxerrlab")),
      fixerr_(get_widget<Gtk::Label>(b, "fixerrlab")),
      locrssi_(get_widget<Gtk::Label>(b, "locrssilab")),
      remrssi_(get_widget<Gtk::Label>(b, "remrssilab")),
      txbuf_(get_widget<Gtk::Label>(b, "txbuflab")),
      noise_(get_widget<Gtk::Label>(b, "noiselab")),
      remnoise_(get_widget<Gtk::Label>(b, "remnoiselab")),
      bar_(get_widget<Gtk::LevelBar>(b, "rssi_bar")),
      pct_(get_widget<Gtk::Label>(b, "rssi_pct")),
      val_(get_widget<Gtk::Label>(b, "rssi_val")),
      title_(get_widget<Gtk::Label>(b, "rssi_title")) {
  bar_->set_value(0);
  show_view(signal_view_);
  box_.show();
}

Gtk::Widget* RadioStatus::shown() {
  auto children = box_.get_children();
  return children.empty() ? nullptr : children.front();
}

void RadioStatus::show_view(Gtk::Grid* grid) {
  Gtk::Widget* now = shown();
  // Repeated data of the same kind stops here, so the box is not repacked for each sample.
  if (now == grid) return;
  // The box holds exactly one grid: the one of the kind of data that came last.
  if (now) box_.remove(*now);
  box_.pack_start(*grid, true, true, 0);
  grid->show();
}

// The record is stored even while the panel is hidden, so last() stays current; the labels catch
// up at the next visible update.
void RadioStatus::update(const MSP_RADIO& r, bool visible) {
  radio_ = r;
  if (!visible) return;
  show_view(radio_view_);
  rxerr_->set_text(Glib::ustring::format(r.rxerrors));
  fixerr_->set_text(Glib::ustring::format(r.fixed_errors));
  const std::pair<Gtk::Label*, uint8_t> bytes[] = {{locrssi_, r.localrssi},
                                                   {remrssi_, r.remrssi},
                                                   {txbuf_, r.txbuf},
                                                   {noise_, r.noise},
                                                   {remnoise_, r.remnoise}};
  // std::to_string takes the byte as an integer, so 65 shows as "65"; stream formatting would
  // print it as the character A.
  for (const auto& [label, value] : bytes) label->set_text(std::to_string(value));
}

void RadioStatus::update_rssi(uint16_t rssi, bool visible) {
  if (!visible) return;
  show_view(signal_view_);
  val_->set_markup(radio_texts::value_markup(rssi, FlightFont::mono(), FlightFont::fh1()));
  pct_->set_markup(radio_texts::percent_markup(rssi, FlightFont::mono(), FlightFont::fh1()));
  // The bar takes the raw reading, not the percentage, so its range has to be on the same scale as
  // rssi.
  bar_->set_value(rssi);
}

// The value is converted first and then takes the same path as any other signal level.
void RadioStatus::update_ltm(const LTM_SFRAME& s, bool visible) {
  if (visible) update_rssi(radio_texts::ltm_rssi(s.rssi), true);
}

void RadioStatus::set_title(int title) { title_->set_markup(radio_texts::title_markup(title)); }

// Clears the labels of both grids, whichever is shown, and leaves the shown grid and the title as
// they are. Resetting radio_ keeps last() from returning old figures.
void RadioStatus::annul() {
  for (auto* l : {rxerr_, fixerr_, locrssi_, remrssi_, txbuf_, noise_, remnoise_, pct_, val_})
    l->set_text("");
  bar_->set_value(0);
  radio_ = MSP_RADIO{};
}

TelemetryStats::TelemetryStats(const Glib::RefPtr<Gtk::Builder>& b)
    : grid_(get_widget<Gtk::Grid>(b, "ss_grid")) {
  // The order must match texts in update(), as the index alone joins them: slot 3 is "ss-rxrate"
  // here and t.rxrate there.
  const char* ids[] = {"ss-elapsed", "ss-rxbytes", "ss-txbytes", "ss-rxrate",
                       "ss-txrate",  "ss-timeout", "ss-cycle",   "ss-msgs"};
  for (int i = 0; i < 8; ++i) labels_[i] = get_widget<Gtk::Label>(b, ids[i]);
}

void TelemetryStats::update(const TelemStats& stats, bool visible) {
  if (!visible) return;
  const auto t = stats_texts::of(stats);
  // These point into t, which therefore has to live until the loop is done.
  const std::string* texts[] = {&t.elapsed, &t.rxbytes,  &t.txbytes, &t.rxrate,
                                &t.txrate,  &t.timeouts, &t.cycle,   &t.msgs};
  for (int i = 0; i < 8; ++i) labels_[i]->set_text(*texts[i]);
}

void TelemetryStats::annul() {
  for (auto* l : labels_) l->set_text("---");
}

}  // namespace gui
