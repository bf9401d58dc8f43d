// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/set_pos_dialog.hpp"

#include "base/tovo_settings.hpp"
#include "gui/widgets/handler_blocker.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace gui {

// Asks for a position, typed in or taken from a list of named places, and emits it. load_places()
// may come before the dialog exists; the places and the first one's texts then wait until
// get_position() has build() make the widgets. Afterwards a change in the combo writes that
// place's coordinates to the two entries. A response hides the dialog, then emits the position or
// the request to edit the places.
SetPosDialog::SetPosDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent,
                           const TovoSettings& settings)
    : builder_(builder), parent_(parent), settings_(settings) {}

bool SetPosDialog::build() {
  if (dialog_) return true;
  if (!ui_objects::ensure(builder_, "tovo.ui", {"gotodialog"})) return false;
  builder_->get_widget("gotodialog", dialog_);
  if (!dialog_) return false;
  builder_->get_widget("golat", lat_);
  builder_->get_widget("golon", lon_);
  builder_->get_widget("place_combo", combo_);
  // The connection is kept because fill_combo() blocks it as well.
  if (combo_) changed_ = combo_->signal_changed().connect([this] { on_changed(); });
  dialog_->set_transient_for(parent_);
  response_ = dialog_->signal_response().connect([this](int id) { on_response(id); });
  if (!places_.empty()) {
    fill_combo();
    if (loaded_) {
      // Written here because fill_combo() selects the first place with the handler blocked, so the
      // entries would stay unset.
      if (lat_) lat_->set_text(loaded_->lat);
      if (lon_) lon_->set_text(loaded_->lon);
    }
  }
  loaded_.reset();
  return true;
}

SetPosDialog::~SetPosDialog() {
  changed_.disconnect();
  response_.disconnect();
  if (dialog_) dialog_->hide();
}

void SetPosDialog::load_places(const std::vector<Places::PosItem>& stored) {
  // The list must have at least one place, as front() is used on it below.
  places_ = set_pos::place_list(settings_, stored);
  if (!dialog_) {
    loaded_ = set_pos::texts_for(places_.front(), settings_.get_dms());
    return;
  }
  fill_combo();
  show_place(places_.front());
}

void SetPosDialog::fill_combo() {
  if (!combo_) return;
  // Emptying and refilling the combo changes its selection; blocked until return, on_changed()
  // doesn't overwrite the entries meanwhile.
  HandlerBlocker quiet{changed_};
  combo_->remove_all();
  // Rows follow the order of places_, since on_response() passes the row number along with that
  // list.
  for (const auto& p : places_) combo_->append(p.name);
  combo_->set_active(0);
}

void SetPosDialog::get_position() {
  if (build()) dialog_->show_all();
}

void SetPosDialog::show_place(const Places::PosItem& place) {
  const auto t = set_pos::texts_for(place, settings_.get_dms());
  if (lat_) lat_->set_text(t.lat);
  if (lon_) lon_->set_text(t.lon);
}

void SetPosDialog::on_changed() {
  // A text that matches no place leaves the entries alone.
  if (auto p = set_pos::find(places_, combo_->get_active_text().raw())) show_place(*p);
}

void SetPosDialog::on_response(int id) {
  dialog_->hide();
  if (id == kOk) {
    // Missing entries count as empty text, and a missing or unselected combo as row -1.
    const auto pos =
        set_pos::answer(lat_ ? lat_->get_text().raw() : "", lon_ ? lon_->get_text().raw() : "",
                        combo_ ? combo_->get_active_row_number() : -1, places_);
    new_pos_.emit(pos.lat, pos.lon, pos.zoom);
  } else if (id == kEditPlaces) {
    place_edit_.emit();
  }
}

}  // namespace gui
