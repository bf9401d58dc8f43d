// SPDX-License-Identifier: GPL-3.0-or-later
// gui::SwitchDialog: the core's SwitchDialog on the builder's "switch-dialogue", the
// warning that the aircraft's switches are not in a safe state.
//
// Every answer hides it; "Quit" (1002) ends the program with status 255 through exit(), so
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
  Gtk::Dialog* dialog() const { return dialog_; }

 private:
  Gtk::Dialog* dialog_ = nullptr;
  sigc::connection response_;
};

}  // namespace gui
