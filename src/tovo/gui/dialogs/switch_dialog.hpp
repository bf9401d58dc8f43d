// SPDX-License-Identifier: GPL-3.0-or-later
// gui::SwitchDialog: the core's SwitchDialog on the builder's "switch-dialogue", the
// warning that the aircraft's switches are not in a safe state.
//
// Made when first shown (the window's start leaves it out of the builder). Every answer
// hides it; "Quit" (1002) ends the program with status 255 through exit(), so
// the exit handlers still run (the session log is closed, the tile proxies are stopped).
// Main loop only.
#pragma once

#include <gtkmm.h>

#include "core/neighbours/switch_dialog.hpp"

namespace gui {

class SwitchDialog : public ::SwitchDialog {
 public:
  static constexpr int kQuit = 1002;
  static constexpr int kQuitStatus = 255;

  SwitchDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent);
  ~SwitchDialog() override;

  void runner() override;
  // Null until first shown.
  Gtk::Dialog* dialog() const { return dialog_; }

 private:
  bool build();

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  Gtk::Dialog* dialog_ = nullptr;
  sigc::connection response_;
};

}  // namespace gui
