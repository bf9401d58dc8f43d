// SPDX-License-Identifier: GPL-3.0-or-later
// gui::SetPosDialog: the builder's "gotodialog", which moves the map to a typed position
// or to a stored place.
//
// The place combo lists "Default" (the settings' default position) and then the stored
// places; choosing one fills the two entries in the current position format. OK (1001)
// emits "new-pos" (latitude, longitude, zoom; -1 keeps the map's zoom), "Edit Places"
// (1003) emits "place-edit"; every answer hides the dialog and is handled once, however
// often it was shown. The dialog is made when first shown (the window's start leaves it
// out of the builder); a list loaded before is kept and shown as it was loaded. Main loop
// only.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <vector>

#include "core/dialogs/set_pos_rules.hpp"

class TovoSettings;

namespace gui {

class SetPosDialog {
 public:
  static constexpr int kOk = 1001;
  static constexpr int kEditPlaces = 1003;

  SetPosDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent,
               const TovoSettings& settings);
  ~SetPosDialog();
  SetPosDialog(const SetPosDialog&) = delete;
  SetPosDialog& operator=(const SetPosDialog&) = delete;

  // Rebuilds the list from the settings' default and the stored places.
  void load_places(const std::vector<Places::PosItem>& stored);
  // Shows the dialog; the answer comes as a signal.
  void get_position();

  sigc::signal<void(double, double, int)>& signal_new_pos() { return new_pos_; }
  sigc::signal<void()>& signal_place_edit() { return place_edit_; }

  // Null until first shown.
  Gtk::Dialog* dialog() const { return dialog_; }
  Gtk::Entry* lat_entry() const { return lat_; }
  Gtk::Entry* lon_entry() const { return lon_; }
  Gtk::ComboBoxText* place_combo() const { return combo_; }

 private:
  bool build();
  void fill_combo();
  void on_changed();
  void on_response(int id);
  void show_place(const Places::PosItem& place);

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  const TovoSettings& settings_;
  // The first place's texts as they were when loaded before the dialog was made.
  std::optional<set_pos::Texts> loaded_;
  Gtk::Dialog* dialog_ = nullptr;
  Gtk::Entry *lat_ = nullptr, *lon_ = nullptr;
  Gtk::ComboBoxText* combo_ = nullptr;
  std::vector<Places::PosItem> places_;
  sigc::connection changed_, response_;
  sigc::signal<void(double, double, int)> new_pos_;
  sigc::signal<void()> place_edit_;
};

}  // namespace gui
