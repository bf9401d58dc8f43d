// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/terrain_dialogs.hpp"

#include <cstdio>

#include "base/input_parser.hpp"
#include "base/text.hpp"
#include "base/tovo_settings.hpp"
#include "core/editor/terrain_run.hpp"
#include "gui/widgets/builder_widget.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace gui {

namespace {

// Text that yields no number counts as 0, so an empty clearance or RTH altitude entry reads as 0.
int leading_int(const Glib::ustring& t) {
  return text::leading_number<int>(text::strip(t.raw())).value_or(0);
}

// "%.1f" in the user's locale, as the angles are shown.
std::string one_place(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

// No widget is made here; build() does that on the first call that needs one.
FakeHomeDialog::FakeHomeDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : builder_(builder), parent_(parent) {
  // The stored angles are normalised at once, whether or not the dialog is ever opened.
  if (!tovo_conf) return;
  tovo_conf->set_maxclimb(terrain::climb_angle(tovo_conf->get_maxclimb()));
  tovo_conf->set_maxdive(terrain::dive_angle(tovo_conf->get_maxdive()));
}

// Makes the dialog on first use and returns at once afterwards. A non-null dialog_ is the mark
// that all widgets were found, and the other methods rely on it without checking each pointer.
bool FakeHomeDialog::build() {
  if (dialog_) return true;
  // The window's start leaves the dialog out of the builder; it is added now, once.
  if (!ui_objects::ensure(builder_, "tovo.ui", {"pe-dialog"})) return false;
  const auto& b = builder_;
  dialog_ = get_widget<Gtk::Window>(b, "pe-dialog");
  home_ = get_widget<Gtk::Entry>(b, "pe-home-text");
  clearance_ = get_widget<Gtk::Entry>(b, "pe-clearance");
  rthalt_ = get_widget<Gtk::Entry>(b, "pe-rthalt");
  climb_ = get_widget<Gtk::Entry>(b, "pe-climb");
  dive_ = get_widget<Gtk::Entry>(b, "pe-dive");
  replace_ = get_widget<Gtk::CheckButton>(b, "pe-replace");
  land_ = get_widget<Gtk::CheckButton>(b, "pe-land");
  altmode_ = get_widget<Gtk::ComboBoxText>(b, "pe-altmode");
  close_ = get_widget<Gtk::Button>(b, "pe-close");
  ok_ = get_widget<Gtk::Button>(b, "pe-ok");
  if (!dialog_ || !home_ || !clearance_ || !rthalt_ || !climb_ || !dive_ || !replace_ || !land_ ||
      !altmode_ || !close_ || !ok_) {
    g_warning("the terrain dialog is incomplete in the UI definition");
    // Resetting the mark keeps the getters on their fallback values and lets the next call try
    // again.
    dialog_ = nullptr;
    return false;
  }
  if (parent_) dialog_->set_transient_for(*parent_);
  land_->set_sensitive(false);
  // This calls build() again, which returns true straight away because dialog_ is already set. The
  // controls stay off until the terrain probe enables them.
  set_altmode_sensitive(false);
  // The angles are stored before the signal, so its listeners find the new limits in the settings.
  // The dialog stays open, ready for another run.
  conns_.push_back(ok_->signal_clicked().connect([this] {
    store_angles();
    ready_.emit(true);
  }));
  conns_.push_back(close_->signal_clicked().connect([this] {
    store_angles();
    dismiss();
    ready_.emit(false);
  }));
  // Closing from the frame drops edits to the angles, unlike the Close button. Returning true
  // stops GTK from destroying the window, which is shown again later.
  conns_.push_back(dialog_->signal_delete_event().connect([this](GdkEventAny*) {
    dismiss();
    ready_.emit(false);
    return true;
  }));
  climb_->set_text(one_place(tovo_conf ? tovo_conf->get_maxclimb() : 0.0));
  dive_->set_text(one_place(tovo_conf ? tovo_conf->get_maxdive() : 0.0));
  // A position given before the window existed was kept in pos_. dialog_ is set by now, so
  // set_pos() writes it to the entry, and the kept copy is dropped.
  if (pos_) set_pos(*pos_);
  pos_.reset();
  return true;
}

FakeHomeDialog::~FakeHomeDialog() {
  // The widgets come from the shared builder and can outlive this object; their handlers capture
  // `this` and must not run after it.
  for (auto& c : conns_) c.disconnect();
}

// Unlike the other setters this one does not build the window, so a drag of the mission home costs
// nothing before the dialog is first needed. Once built, a position also enables OK.
void FakeHomeDialog::set_pos(const std::string& s) {
  if (!dialog_) {
    pos_ = s;
    return;
  }
  home_->set_text(s);
  ok_->set_sensitive(true);
}

std::string FakeHomeDialog::get_pos() const {
  // The kept position is returned before the window exists, so a home moved earlier is not lost to
  // terrain_mission().
  return dialog_ ? home_->get_text().raw() : pos_.value_or("");
}

// Setters build the window when needed and do nothing if that fails. The getters never build:
// without a window they return 0, false or, for the altitude mode, -1.
void FakeHomeDialog::set_margin(int m) {
  if (build()) clearance_->set_text(std::to_string(m));
}
int FakeHomeDialog::get_margin() const { return dialog_ ? leading_int(clearance_->get_text()) : 0; }
void FakeHomeDialog::set_rthalt(int a) {
  if (build()) rthalt_->set_text(std::to_string(a));
}
int FakeHomeDialog::get_rthalt() const { return dialog_ ? leading_int(rthalt_->get_text()) : 0; }
bool FakeHomeDialog::get_replace() const { return dialog_ && replace_->get_active(); }
bool FakeHomeDialog::get_land() const { return dialog_ && land_->get_active(); }

int FakeHomeDialog::get_altmode() const {
  if (!dialog_) return -1;
  const auto id = altmode_->get_active_id();
  // The entry's id carries the value, not its place in the list: id "2" gives 2. No selection
  // gives -1, which keeps it apart from an id of "0".
  return id.empty() ? -1 : leading_int(id);
}

void FakeHomeDialog::set_land_sensitive(bool s) {
  if (build()) land_->set_sensitive(s);
}

// The two angle entries follow the altitude mode box, so the three are enabled or disabled
// together.
void FakeHomeDialog::set_altmode_sensitive(bool s) {
  if (!build()) return;
  altmode_->set_sensitive(s);
  climb_->set_sensitive(s);
  dive_->set_sensitive(s);
}

void FakeHomeDialog::unhide() {
  if (!build()) return;
  visible_ = true;
  dialog_->show_all();
  dialog_->present();
}

void FakeHomeDialog::dismiss() {
  if (!dialog_) return;
  visible_ = false;
  dialog_->hide();
}

void FakeHomeDialog::store_angles() {
  // The angles are shown in the user's locale, so "12,5" is read as well as "12.5"; text
  // that holds no number leaves the setting as it was.
  const auto climb = terrain::read_angle(climb_->get_text().raw());
  const auto dive = terrain::read_angle(dive_->get_text().raw());
  if (!tovo_conf) return;
  auto store = tovo_conf->get_settings();
  // Each angle stands alone: a climb of "abc" with a dive of "8" changes the dive only. The same
  // limiting function feeds both the running settings and the store, so the two agree; without a
  // store the change lasts for the session.
  if (climb) {
    tovo_conf->set_maxclimb(terrain::climb_angle(*climb));
    if (store) store->set_double("max-climb-angle", terrain::climb_angle(*climb));
  }
  if (dive) {
    tovo_conf->set_maxdive(terrain::dive_angle(*dive));
    if (store) store->set_double("max-dive-angle", terrain::dive_angle(*dive));
  }
}

AltModeDialog::AltModeDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : builder_(builder), parent_(parent) {
  if (!parent) g_warning("w != NULL");
}

bool AltModeDialog::build() {
  if (dialog_) return true;
  // Left out of the builder at the window's start, like the terrain dialog.
  if (!ui_objects::ensure(builder_, "tovo.ui", {"cvtmode_dialog"})) return false;
  const auto& b = builder_;
  dialog_ = get_widget<Gtk::Window>(b, "cvtmode_dialog");
  amsl_ = get_widget<Gtk::RadioButton>(b, "alt_mode_amsl");
  rel_ = get_widget<Gtk::RadioButton>(b, "alt_mode_rel");
  ref_[0] = get_widget<Gtk::RadioButton>(b, "ground_ref0");
  ref_[1] = get_widget<Gtk::RadioButton>(b, "ground_ref1");
  ref_[2] = get_widget<Gtk::RadioButton>(b, "ground_ref2");
  manual_ = get_widget<Gtk::Entry>(b, "altmodemanual");
  location_ = get_widget<Gtk::Label>(b, "altmode_location");
  mode_box_ = get_widget<Gtk::Box>(b, "alt_cvt_amode_box");
  // The two buttons are needed just to connect their signals, so they are not kept as members.
  auto* apply = get_widget<Gtk::Button>(b, "alt_mode_apply");
  auto* cancel = get_widget<Gtk::Button>(b, "alt_mode_cancel");
  if (!dialog_ || !amsl_ || !rel_ || !ref_[0] || !ref_[1] || !ref_[2] || !manual_ || !location_ ||
      !mode_box_ || !apply || !cancel) {
    g_warning("the altitude-mode dialog is incomplete in the UI definition");
    dialog_ = nullptr;
    return false;
  }
  if (parent_) dialog_->set_transient_for(*parent_);
  dialog_->set_keep_above(true);
  conns_.push_back(apply->signal_clicked().connect([this] {
    // A land conversion reports NONE as its mode, the same as a cancel. The reference tells them
    // apart, since it carries the LANDR bit here and is plain NONE on a cancel.
    const auto mode =
        land_ ? ListBoxALTMODES::NONE
              : (amsl_->get_active() ? ListBoxALTMODES::ABSOLUTE : ListBoxALTMODES::RELATIVE);
    // The first radio button is the fallback, so neither of the other two being active means
    // MANUAL. With ground_ref1 active in a land conversion the result is HOME | LANDR.
    int ref = ref_[1]->get_active()   ? static_cast<int>(ListBoxPOSREF::HOME)
              : ref_[2]->get_active() ? static_cast<int>(ListBoxPOSREF::WPONE)
                                      : static_cast<int>(ListBoxPOSREF::MANUAL);
    if (land_) ref |= static_cast<int>(ListBoxPOSREF::LANDR);
    // Hidden before the signal, so a listener that opens the dialog again does not have it closed
    // behind it.
    dialog_->hide();
    complete_.emit(mode, ref, home_state);
  }));
  // Shared by the Cancel button and the frame's close, so each request ends in one complete_
  // signal either way.
  auto cancelled = [this] {
    dialog_->hide();
    complete_.emit(ListBoxALTMODES::NONE, static_cast<int>(ListBoxPOSREF::NONE), home_state);
  };
  conns_.push_back(cancel->signal_clicked().connect(cancelled));
  conns_.push_back(dialog_->signal_delete_event().connect([cancelled](GdkEventAny*) {
    cancelled();
    return true;
  }));
  return true;
}

AltModeDialog::~AltModeDialog() {
  for (auto& c : conns_) c.disconnect();
}

// A mode of -1 asks for a land conversion and hides the choice of altitude mode; 0 preselects
// relative and any other value, such as 1, preselects absolute. The reference goes back to the
// first button at each opening, while the manual entry keeps its text.
void AltModeDialog::edit_alt_modes(int mode, const std::string& location) {
  if (!build()) return;
  ref_[0]->set_active(true);
  location_->set_text(location);
  if (mode == -1) {
    land_ = true;
    mode_box_->hide();
  } else {
    land_ = false;
    (mode != 0 ? amsl_ : rel_)->set_active(true);
    mode_box_->show();
  }
  dialog_->show();
  dialog_->present();
  dialog_->set_keep_above(true);
}

int AltModeDialog::get_manual() const {
  if (!dialog_) return 0;
  // The cast cuts the fraction off towards zero, so a result of 12.7 becomes 12.
  return static_cast<int>(input_parser::get_scaled_real(manual_->get_text().raw(), "d"));
}

void AltModeDialog::set_location(const std::string& s) {
  // Before the dialog is made there is nothing to show: opening it sets the location.
  if (dialog_) location_->set_text(s);
}

ScrollView::ScrollView(const std::string& title) {
  set_title(title);
  label_.set_use_markup(true);
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroll_.set_min_content_width(320);
  scroll_.set_min_content_height(400);
  // The window grows with its text from the minimum of 320 by 400, and scroll bars appear when the
  // content does not fit.
  scroll_.set_propagate_natural_width(true);
  scroll_.set_propagate_natural_height(true);
  scroll_.add(label_);
  scroll_.set_hexpand(true);
  scroll_.set_vexpand(true);
  // OK just hides the window; the object lives until its owner drops it.
  ok_.signal_clicked().connect([this] { hide(); });
  grid_.attach(scroll_, 0, 0, 1, 1);
  grid_.attach(ok_, 0, 1, 1, 1);
  add(grid_);
}

void ScrollView::generate_climb_dive(const std::vector<std::string>& lines) {
  // The limits are read when the report is made, so later changes to the settings do not alter a
  // report already shown. Without settings both are 0.
  const double climb = tovo_conf ? tovo_conf->get_maxclimb() : 0.0;
  const double dive = tovo_conf ? tovo_conf->get_maxdive() : 0.0;
  // The text is interpreted as Pango markup, so report_markup() has to return well-formed markup.
  label_.set_markup(terrain::report_markup(lines, climb, dive));
  show_all();
  label_.set_selectable(true);
}

}  // namespace gui
