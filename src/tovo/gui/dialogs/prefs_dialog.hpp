// SPDX-License-Identifier: GPL-3.0-or-later
// gui::PrefsDialog: the preferences on the builder's "prefs-dialog", with the boxes
// "gprefs" (General) and "uprefs" (Units) put into a notebook of its own.
//
// Each showing fills every widget from the settings; OK (1001) and every other answer hide
// the dialog and emit "done" once with the response. The unit radios set the dialog's
// working unit choice, which is written only when the caller applies the answer
// (update_conf); the rules of what is written are prefs_rules'. "response" is connected
// once, when the dialog is made, so repeated showings never multiply the answers. The
// dialog is made when first shown (the window's start leaves it and its boxes out of the
// builder); the map names given before are kept and listed then. Main loop only.
#pragma once

#include <gtkmm.h>

#include <array>
#include <string>
#include <vector>

#include "core/dialogs/prefs_rules.hpp"

class TovoSettings;

namespace gui {

class PrefsDialog {
 public:
  PrefsDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent);
  ~PrefsDialog();
  PrefsDialog(const PrefsDialog&) = delete;
  PrefsDialog& operator=(const PrefsDialog&) = delete;

  // The map combo's names; selects the last equal to `current`, else the first.
  void set_maps(const std::vector<std::string>& names, std::string_view current);
  // Fills the dialog from the settings and shows it.
  void run_prefs(const TovoSettings& settings);
  // Writes what the answer changed.
  void update_conf(TovoSettings& settings);

  // "done" (response id), once per answer.
  sigc::signal<void(int)>& signal_done() { return done_; }

  // Null until first shown, like the fields.
  Gtk::Dialog* dialog() const { return dialog_; }
  Gtk::Entry* entry(int n) const { return entries_.at(size_t(n - 1)); }
  Gtk::RadioButton* radio(const char* id) const;
  int pos_format() const { return units_[0]; }
  int distance_unit() const { return units_[1]; }
  int speed_unit() const { return units_[2]; }

 private:
  bool build();
  void fill_maps();
  void on_toggled(Gtk::RadioButton* button);
  void on_response(int id);

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  std::vector<std::string> map_names_;
  std::string current_map_;
  Gtk::Dialog* dialog_ = nullptr;
  std::array<Gtk::Entry*, 8> entries_{};
  Gtk::Switch* rth_ = nullptr;
  Gtk::ComboBoxText* maps_ = nullptr;
  std::vector<Gtk::RadioButton*> radios_;
  Gtk::Notebook notebook_;
  std::string devices_text_;
  std::array<int, 3> units_{0, 0, 0};
  sigc::signal<void(int)> done_;
  std::vector<sigc::connection> conns_;
};

}  // namespace gui
