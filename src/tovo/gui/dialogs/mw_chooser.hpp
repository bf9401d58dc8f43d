// SPDX-License-Identifier: GPL-3.0-or-later
// MWChooser: asks the user which firmware family the flight controller runs, for when
// the controller itself can't tell. The dialog is the builder's "mwchooser" with one radio
// button per family ("radiobutton1", "radiobutton2", ... in family order) and, in the
// shipped definition, the buttons "ok_button" and "cancel_button"; the program's name
// may answer the question first (mw_chooser::fc_from_arg0). Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "link/protocol/mw_chooser_fc.hpp"

class MWChooser : public Gtk::Dialog {
 public:
  // The dialog's answer that means "no choice".
  static constexpr int kResponseNone = 1002;

  // The chooser made of the dialog "mwchooser" in `builder`, owned by the caller. Null
  // (and a warning) when the builder has no such dialog or it already has a chooser.
  static std::unique_ptr<MWChooser> create(const Glib::RefPtr<Gtk::Builder>& builder);

  // For Gtk::Builder::get_widget_derived: takes the buttons from `builder`.
  MWChooser(BaseObjectType* cobject, const Glib::RefPtr<Gtk::Builder>& builder);
  MWChooser(const MWChooser&) = delete;
  MWChooser& operator=(const MWChooser&) = delete;

  // Preselects the button of `suggested` (the last one for a family past the buttons,
  // UNDEF included), runs the dialog and hides it again. Empty when the user answered
  // kResponseNone (no choice); otherwise the chosen family: MWOLD, MWNEW or CF for the
  // first three buttons, UNDEF for a later one, MWOLD when the dialog has no buttons.
  // Closed by the window manager, the selection stands.
  std::optional<mw_chooser::MWVAR> get_version(mw_chooser::MWVAR suggested);

  static mw_chooser::MWVAR fc_from_name(std::string_view name) {
    return mw_chooser::fc_from_name(name);
  }
  static mw_chooser::MWVAR fc_from_arg0() { return mw_chooser::fc_from_arg0(); }

  const std::vector<Gtk::RadioButton*>& buttons() const { return buttons_; }
  // The dialog's answer buttons; null where the definition has none.
  Gtk::Button* ok_button() const { return ok_button_; }
  Gtk::Button* cancel_button() const { return cancel_button_; }

 private:
  // Keeps the builder's objects alive as long as the chooser uses them.
  Glib::RefPtr<Gtk::Builder> builder_;
  std::vector<Gtk::RadioButton*> buttons_;
  Gtk::Button* ok_button_ = nullptr;
  Gtk::Button* cancel_button_ = nullptr;
};
