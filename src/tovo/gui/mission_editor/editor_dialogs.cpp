// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/editor_dialogs.hpp"

#include <glib.h>

#include <cstdlib>
#include <string>

#include "base/input_parser.hpp"
#include "base/units.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace {

// The leading decimal digits of a field; empty or none gives 0.
unsigned leading_uint(const Glib::ustring& text) {
  // Parsing skips leading spaces and stops at the first character that is not a digit, so "12x"
  // gives 12 and "x12" gives 0. No range is checked here: the cast keeps the low bits of the
  // parsed value.
  return static_cast<unsigned>(g_ascii_strtoull(text.c_str(), nullptr, 10));
}

}  // namespace

namespace gui {

// Only stores its arguments, so making a dialog object at start loads no widgets. `ids` must not
// be empty, since build() takes the dialog from its front, and the strings are kept as bare
// pointers, which the string literals passed by the subclasses satisfy.
EditorDialog::EditorDialog(const Glib::RefPtr<Gtk::Builder>& builder, std::vector<const char*> ids,
                           Gtk::Window* parent)
    : builder_(builder), ids_(std::move(ids)), parent_(parent) {}

// Runs in full until it succeeds once; after that the first line answers. A failure leaves dialog_
// null, so the next opening tries again.
bool EditorDialog::build() {
  if (dialog_) return true;
  // The window's start leaves the dialog out of the builder; it is added now, once.
  if (!ui_objects::ensure(builder_, "tovo.ui", ids_)) return false;
  auto* dialog = get<Gtk::Dialog>(builder_, ids_.front());
  // bind() runs before dialog_ is set. A non-null dialog_ therefore means that the fields the
  // subclass requires are there, and answer() can use them without null checks.
  if (!dialog || !bind(builder_)) {
    g_warning("the dialog \"%s\" is incomplete in the UI definition", ids_.front());
    return false;
  }
  dialog_ = dialog;
  if (parent_) dialog_->set_transient_for(*parent_);
  // Connected once here, so an answer emits once however often the dialog was shown.
  response_ = dialog_->signal_response().connect([this](int id) {
    // Hidden before the answer goes out, so the signal's handlers run with the dialog already gone
    // from the screen. The widgets live on, and answer() can still read them.
    dialog_->hide();
    if (id == OK) answer();
  });
  // Returning true stops GTK's default for a closed frame, which would destroy the window and
  // leave dialog_ and the field pointers dangling at the next opening.
  delete_ = dialog_->signal_delete_event().connect([this](GdkEventAny*) {
    dialog_->hide();
    return true;
  });
  return true;
}

// Both handlers capture this, while dialog_ is a plain pointer that is not released here. Cutting
// the connections keeps a later response from reaching a destroyed object.
EditorDialog::~EditorDialog() {
  response_.disconnect();
  delete_.disconnect();
}

// The first call also builds the dialog. When that fails nothing is shown, and the caller is not
// told.
void EditorDialog::present() {
  if (build()) dialog_->present();
}

SpeedDialog::SpeedDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : EditorDialog(builder, {"speeddialog"}, parent) {}

bool SpeedDialog::bind(const Glib::RefPtr<Gtk::Builder>& builder) {
  entry_ = get<Gtk::Entry>(builder, "defspeedset");
  return entry_ != nullptr;
}

// The flag waits in flag_ until OK and belongs to the latest call: a second get_speed() before the
// answer replaces it. The entry is not reset, so it opens with the text of its last use.
void SpeedDialog::get_speed(bool flag) {
  flag_ = flag;
  present();
}

// The kind "s" makes the reader treat the text as a speed, where the distance fields of the other
// dialogs pass "d". The two must not be mixed up, as listeners expect m/s.
void SpeedDialog::answer() {
  get_value_.emit(input_parser::get_scaled_real(entry_->get_text().raw(), "s"), flag_);
}

AltDialog::AltDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : EditorDialog(builder, {"altdialog"}, parent) {}

bool AltDialog::bind(const Glib::RefPtr<Gtk::Builder>& builder) {
  entry_ = get<Gtk::Entry>(builder, "defaltset");
  return entry_ != nullptr;
}

void AltDialog::get_alt(bool flag) {
  flag_ = flag;
  present();
}

// Same path as the speed, but read as a distance ("d"), so listeners get metres whatever unit the
// user typed in.
void AltDialog::answer() {
  get_value_.emit(input_parser::get_scaled_real(entry_->get_text().raw(), "d"), flag_);
}

WPRepDialog::WPRepDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : EditorDialog(builder, {"wprep-dialog"}, parent) {}

bool WPRepDialog::bind(const Glib::RefPtr<Gtk::Builder>& builder) {
  start_ = get<Gtk::Entry>(builder, "rep_start");
  end_ = get<Gtk::Entry>(builder, "rep_end");
  count_ = get<Gtk::Entry>(builder, "rep_num");
  return start_ && end_ && count_;
}

// build() has to come before the fields are filled: until the first opening the three entry
// pointers are null, and present() alone would build them too late. get_rep(2, 5, 0) opens with
// "2", "5" and "0".
void WPRepDialog::get_rep(unsigned start, unsigned end, unsigned count) {
  if (!build()) return;
  start_->set_text(std::to_string(start));
  end_->set_text(std::to_string(end));
  count_->set_text(std::to_string(count));
  present();
}

// The fields are free text and are not checked against each other or the mission here; an empty
// count goes out as 0, and the receiver has to cope with it.
void WPRepDialog::answer() {
  get_values_.emit(leading_uint(start_->get_text()), leading_uint(end_->get_text()),
                   leading_uint(count_->get_text()));
}

DeltaDialog::DeltaDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : EditorDialog(builder, {"delta-dialog"}, parent) {}

// A missing label is tolerated and merely stays unset, but a missing entry fails the build,
// because answer() reads all three.
bool DeltaDialog::bind(const Glib::RefPtr<Gtk::Builder>& builder) {
  const char* entries[] = {"dlt_entry1", "dlt_entry2", "dlt_entry3"};
  const char* labels[] = {"dlt_label1", "dlt_label2", "dlt_label3"};
  // "Latitude (Y) delta (%s)" and its siblings, with the distance unit.
  const char* axes[] = {"Latitude (Y)", "Longitude (X)", "Altitude (Z)"};
  const std::string unit = units::distance_units();
  for (int i = 0; i < 3; ++i) {
    entries_[i] = get<Gtk::Entry>(builder, entries[i]);
    if (auto* l = get<Gtk::Label>(builder, labels[i]))
      l->set_text(std::string(axes[i]) + " delta (" + unit + ")");
  }
  return entries_[0] && entries_[1] && entries_[2];
}

void DeltaDialog::get_deltas() { present(); }

// The two horizontal shifts keep their fractions; the altitude goes through the whole-number
// reader, since the signal carries it as an int.
void DeltaDialog::answer() {
  get_values_.emit(input_parser::get_scaled_real(entries_[0]->get_text().raw(), "d"),
                   input_parser::get_scaled_real(entries_[1]->get_text().raw(), "d"),
                   input_parser::get_scaled_int(entries_[2]->get_text().raw(), "d"));
}

// The three adjustments are separate top-level objects in the UI definition, so they have to be
// named along with the dialog to be loaded with it.
ShapeDialog::ShapeDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : EditorDialog(builder, {"shape-dialog", "shp_adj1", "shp_adj2", "shp_adj3"}, parent) {}

bool ShapeDialog::bind(const Glib::RefPtr<Gtk::Builder>& builder) {
  points_ = get<Gtk::SpinButton>(builder, "shp_spinbutton1");
  radius_ = get<Gtk::SpinButton>(builder, "shp_spinbutton2");
  start_ = get<Gtk::SpinButton>(builder, "shp_spinbutton3");
  direction_ = get<Gtk::ComboBoxText>(builder, "shp-combo");
  if (!points_ || !radius_ || !start_ || !direction_) return false;
  // Starts at 0, for which answer() emits nothing, so OK without choosing a radius adds no shape.
  // This runs once; later openings keep the last radius.
  radius_->set_value(0);
  return true;
}

void ShapeDialog::get_points(double lat, double lon) {
  lat_ = lat;
  lon_ = lon;
  present();
}

void ShapeDialog::answer() {
  const int n = static_cast<int>(points_->get_value());
  // The spin button's value goes through the display unit's reader as C-locale text.
  char text[G_ASCII_DTOSTR_BUF_SIZE];
  // g_ascii_dtostr writes a point as decimal separator in every locale: 12.5 becomes "12.5", never
  // "12,5".
  g_ascii_dtostr(text, sizeof text, radius_->get_value());
  const double radius = input_parser::get_scaled_real(text, "d");
  const double start = start_->get_value();
  const Glib::ustring id = direction_->get_active_id();
  // With no active entry in the combo the direction falls back to 1; otherwise the entry's id is
  // itself the number.
  const int direction = id.empty() ? 1 : std::atoi(id.c_str());
  if (radius <= 0) return;
  // The leading :: selects the global ShapeDialog that computes the points; inside this namespace
  // the plain name means this dialog.
  const auto points = ::ShapeDialog::mkshape(n, direction, lat_, lon_, radius, start);
  get_values_.emit(points, static_cast<int>(points.size()));
}

}  // namespace gui
