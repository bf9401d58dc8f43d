// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/prefs_dialog.hpp"

#include <cstdio>

#include "base/tovo_settings.hpp"
#include "gui/widgets/builder_widget.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace gui {

namespace {

// The radios in their groups' order, index within a group as the unit's number.
constexpr const char* kRadioIds[] = {"uprefs-ddd",  "uprefs-dms",   "uprefs-metre",
                                     "uprefs-feet", "uprefs-yards", "uprefs-msec",
                                     "uprefs-kph",  "uprefs-mph",   "uprefs-knots"};
// Where each group starts in kRadioIds, in the order of units_: position, distance, speed. Speed
// unit 2 is radio 5 + 2 = 7, "uprefs-mph".
constexpr int kGroupStart[] = {0, 2, 5};
// The number of radios in each group; together they must cover kRadioIds.
constexpr int kGroupSize[] = {2, 3, 4};

}  // namespace

PrefsDialog::PrefsDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent)
    : builder_(builder), parent_(parent) {}

// Makes the dialog once; a later call returns at once because dialog_ is set. On failure dialog_
// stays null, so the next showing tries again.
bool PrefsDialog::build() {
  if (dialog_) return true;
  if (!ui_objects::ensure(builder_, "tovo.ui", {"prefs-dialog", "gprefs", "uprefs"})) return false;
  const auto& builder = builder_;
  auto* dialog = get_widget<Gtk::Dialog>(builder, "prefs-dialog");
  if (!dialog) return false;
  dialog_ = dialog;
  // Entry n of the class is the builder's "prefentry" n, stored at n - 1.
  for (int i = 0; i < 8; ++i)
    entries_[size_t(i)] =
        get_widget<Gtk::Entry>(builder, ("prefentry" + std::to_string(i + 1)).c_str());
  rth_ = get_widget<Gtk::Switch>(builder, "prefswitch10");
  maps_ = get_widget<Gtk::ComboBoxText>(builder, "prefs_map_combo");
  for (auto id : kRadioIds) {
    auto* r = get_widget<Gtk::RadioButton>(builder, id);
    // Pushed even when null, so that positions in radios_ keep matching kRadioIds.
    radios_.push_back(r);
    if (r) conns_.push_back(r->signal_toggled().connect([this, r] { on_toggled(r); }));
  }
  dialog_->set_default_size(640, 320);
  dialog_->set_transient_for(parent_);
  if (auto* general = get_widget<Gtk::Box>(builder, "gprefs"))
    notebook_.append_page(*general, "General");
  if (auto* units = get_widget<Gtk::Box>(builder, "uprefs")) notebook_.append_page(*units, "Units");
  auto* content = dialog_->get_content_area();
  content->set_spacing(4);
  content->pack_start(notebook_, false, true, 0);
  // pack_start() puts the notebook after the children the content area already has; this moves it
  // to the top.
  content->reorder_child(notebook_, 0);
  conns_.push_back(dialog_->signal_response().connect([this](int id) { on_response(id); }));
  // Must follow the lookup of maps_, which it fills with the names set_maps() has kept.
  fill_maps();
  return true;
}

PrefsDialog::~PrefsDialog() {
  for (auto& c : conns_) c.disconnect();
  if (dialog_) {
    dialog_->hide();
    // The notebook is a member and goes with this object, while the dialog belongs to the builder,
    // so the two are parted first.
    if (auto* content = dialog_->get_content_area()) content->remove(notebook_);
  }
}

Gtk::RadioButton* PrefsDialog::radio(const char* id) const {
  // Bounded by radios_, which is empty until build(), so an early call returns null.
  for (size_t i = 0; i < radios_.size(); ++i)
    if (std::string_view(kRadioIds[i]) == id) return radios_[i];
  return nullptr;
}

void PrefsDialog::set_maps(const std::vector<std::string>& names, std::string_view current) {
  // Until the dialog is made, names from several calls add up and the latest current replaces the
  // one before.
  if (!dialog_) {
    map_names_.insert(map_names_.end(), names.begin(), names.end());
    current_map_ = current;
    return;
  }
  if (!maps_) return;
  for (const auto& n : names) maps_->append(n);
  if (!names.empty()) maps_->set_active(prefs::choose_map(names, current));
}

void PrefsDialog::fill_maps() {
  if (!maps_) return;
  for (const auto& n : map_names_) maps_->append(n);
  if (!map_names_.empty()) maps_->set_active(prefs::choose_map(map_names_, current_map_));
  // The names only wait here for the combo; once listed they are dropped.
  map_names_.clear();
}

void PrefsDialog::run_prefs(const TovoSettings& s) {
  if (!build()) return;
  const auto form = prefs::fill(s);
  auto set = [this](int n, const std::string& t) {
    if (auto* e = entry(n)) e->set_text(t);
  };
  if (form.has_devices) set(1, form.devices);
  // Remembers the device text as shown; update_conf() hands it to prefs::apply() along with the
  // entry's present text.
  devices_text_ = form.has_devices ? form.devices : std::string();
  set(2, form.latitude);
  set(3, form.longitude);
  set(4, form.loiter);
  set(5, form.altitude);
  set(6, form.nav_speed);
  set(7, form.zoom);
  set(8, form.speak);
  if (rth_) rth_->set_active(form.rth_autoland);
  // Making a radio active runs its handler, so the working units follow the settings.
  const int chosen[] = {form.pos_format, form.distance_unit, form.speed_unit};
  for (int g = 0; g < 3; ++g) {
    // A number outside its group is skipped and the group keeps its choice. Distance unit 3 would
    // otherwise reach radio 2 + 3 = 5, which is a speed unit.
    if (chosen[g] < 0 || chosen[g] >= kGroupSize[g]) continue;
    if (auto* r = radios_[size_t(kGroupStart[g] + chosen[g])]) {
      r->set_active(true);
      // Set here as well because a radio that is already active emits no toggled signal.
      units_[size_t(g)] = chosen[g];
    }
  }
  if (dialog_) dialog_->show_all();
}

void PrefsDialog::update_conf(TovoSettings& s) {
  prefs::PrefsForm f;
  // A missing entry reads as empty text.
  auto text = [this](int n) { return entry(n) ? entry(n)->get_text().raw() : std::string(); };
  f.devices = text(1);
  f.latitude = text(2);
  f.longitude = text(3);
  f.loiter = text(4);
  f.altitude = text(5);
  f.nav_speed = text(6);
  f.zoom = text(7);
  f.speak = text(8);
  // Without a selected row, f.map keeps its default.
  if (maps_ && maps_->get_active_row_number() >= 0) f.map = maps_->get_active_text().raw();
  f.rth_autoland = rth_ && rth_->get_active();
  f.pos_format = units_[0];
  f.distance_unit = units_[1];
  f.speed_unit = units_[2];
  const auto applied = prefs::apply(s, f, devices_text_);
  // The rules may hand back another speak text, which then replaces the one in the entry.
  if (applied.speak_text && entry(8)) entry(8)->set_text(*applied.speak_text);
}

void PrefsDialog::on_toggled(Gtk::RadioButton* button) {
  // A change of choice toggles two radios, the one going off and the one coming on; only the
  // latter counts.
  if (!button->get_active()) return;
  const auto label = button->get_label();
  // Group and index come from the button's label, not its id, so the labels must be ones
  // unit_of_label() knows. With another label the working unit stays as it was.
  const auto choice = prefs::unit_of_label(label.raw());
  if (!choice) {
    std::fprintf(stderr, "Invalid label %s\n", label.c_str());
    return;
  }
  units_[size_t(choice->group)] = choice->index;
}

void PrefsDialog::on_response(int id) {
  // Hiding leaves the widgets' contents in place, so a handler of done_ can still call
  // update_conf().
  dialog_->hide();
  done_.emit(id);
}

}  // namespace gui
