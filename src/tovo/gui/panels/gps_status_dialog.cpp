// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/gps_status_dialog.hpp"

#include "core/panels/gps_stats_texts.hpp"
#include "gui/widgets/ui_objects.hpp"

// Shows the receiver's statistics in a dialog that is taken from the builder on the first show().
// Once the dialog exists, update() passes its figures to fill(), which writes them to the labels;
// before that only the newest set is kept in last_, and build() writes it out. Closing by the
// frame or the button ends in dismiss(), which hides the dialog for the next show().
GPSStatusDialog::GPSStatusDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent)
    : builder_(builder), parent_(parent) {}

// Returns at once when the dialog is already there. A failed attempt leaves gps_stats_dialog_
// null, so the next show() tries again.
bool GPSStatusDialog::build() {
  if (gps_stats_dialog_) return true;
  if (!ui_objects::ensure(builder_, "tovo.ui", {"gps_stats_dialog"})) return false;
  const auto& builder = builder_;
  builder->get_widget("gps_stats_dialog", gps_stats_dialog_);
  builder->get_widget("gps_stats_last_dt", gps_stats_last_dt_);
  builder->get_widget("gps_stats_errors", gps_stats_errors_);
  builder->get_widget("gps_stats_timeouts", gps_stats_timeouts_);
  builder->get_widget("gps_stats_packets", gps_stats_packets_);
  builder->get_widget("gps_stats_hdop", gps_stats_hdop_);
  builder->get_widget("gps_stats_eph", gps_stats_eph_);
  builder->get_widget("gps_stats_epv", gps_stats_epv_);
  builder->get_widget("gps_stats_close", gps_stats_close_);
  if (gps_stats_dialog_) {
    gps_stats_dialog_->set_transient_for(parent_);
    // The window stays; closing only hides it.
    delete_ = gps_stats_dialog_->signal_delete_event().connect([this](GdkEventAny*) {
      dismiss();
      // True stops GTK's default handling, which would destroy the dialog that the stored pointers
      // still refer to.
      return true;
    });
  }
  if (gps_stats_close_) close_ = gps_stats_close_->signal_clicked().connect([this] { dismiss(); });
  // Comes after the labels are bound: fill() skips null labels, and the kept figures are dropped
  // right after.
  if (last_) fill(*last_);
  last_.reset();
  return gps_stats_dialog_ != nullptr;
}

// Both handlers capture this, so they must not stay connected to the widgets once the object is
// gone.
GPSStatusDialog::~GPSStatusDialog() {
  delete_.disconnect();
  close_.disconnect();
}

void GPSStatusDialog::update(const MSP_GPSSTATISTICS& stats) {
  if (gps_stats_dialog_)
    fill(stats);
  else
    last_ = stats;
}

void GPSStatusDialog::fill(const MSP_GPSSTATISTICS& stats) {
  const auto t = gps_stats_texts::texts(stats);
  const std::pair<Gtk::Label*, const std::string*> rows[] = {{gps_stats_last_dt_, &t.rate},
                                                             {gps_stats_errors_, &t.errors},
                                                             {gps_stats_timeouts_, &t.timeouts},
                                                             {gps_stats_packets_, &t.packets},
                                                             {gps_stats_hdop_, &t.hdop},
                                                             {gps_stats_eph_, &t.eph},
                                                             {gps_stats_epv_, &t.epv}};
  for (const auto& [label, text] : rows)
    if (label) label->set_text(*text);
}

void GPSStatusDialog::show() {
  visible_ = true;
  if (build()) gps_stats_dialog_->show_all();
}

void GPSStatusDialog::dismiss() {
  visible_ = false;
  if (gps_stats_dialog_) gps_stats_dialog_->hide();
}
