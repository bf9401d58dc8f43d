// SPDX-License-Identifier: GPL-3.0-or-later
// MWChooser: asks the user which firmware family the flight controller runs, for when
// the controller itself can't tell. The dialog comes from a UI definition ("mwchooser")
// with one radio button per family ("radiobutton1", "radiobutton2", ... in family
// order); the program's name may answer the question first (mw_chooser::fc_from_arg0).
// Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <string_view>
#include <vector>

#include "link/protocol/mw_chooser_fc.hpp"
#include "link/protocol/mw_chooser_fc.hpp"

class MWChooser {
 public:
  // The dialog's answer that means "no choice".
  static constexpr int kResponseNone = 1002;

  // The chooser of the dialog "mwchooser" in `builder`; null (and a warning) when the
  // builder has no such dialog.
  static std::unique_ptr<MWChooser> create(const Glib::RefPtr<Gtk::Builder>& builder);
  MWChooser(const MWChooser&) = delete;
  MWChooser& operator=(const MWChooser&) = delete;

  // Preselects the button of `suggested` (the last one for a family past the buttons,
  // UNDEF included), runs the dialog and hides it again. The chosen family: MWOLD,
  // MWNEW or CF for the first three buttons, UNDEF for a later one or when the dialog
  // answered kResponseNone; MWOLD when the dialog has no buttons.
  mw_chooser::MWVAR get_version(mw_chooser::MWVAR suggested);

  static mw_chooser::MWVAR fc_from_name(std::string_view name) {
    return mw_chooser::fc_from_name(name);
  }
  static mw_chooser::MWVAR fc_from_arg0() { return mw_chooser::fc_from_arg0(); }

  Gtk::Dialog* dialog() const { return dialog_; }
  const std::vector<Gtk::RadioButton*>& buttons() const { return buttons_; }

 private:
  MWChooser(Glib::RefPtr<Gtk::Builder> builder, Gtk::Dialog* dialog);

  // Keeps the builder's objects alive as long as the chooser uses them.
  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Dialog* dialog_;
  std::vector<Gtk::RadioButton*> buttons_;
};
