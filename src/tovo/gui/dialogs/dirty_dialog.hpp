// SPDX-License-Identifier: GPL-3.0-or-later
// gui::DirtyDialog: "Uncommitted mission file", asked before unsaved mission changes are
// replaced or dropped.
//
// Each question is a dialog of its own, modal over the main window, made by run() and
// answered from its "response": "Don't Save" (-9), "Save" (-8) and, when asked for,
// "Cancel" (-6); closing it counts as cancelling. The answer is given once, after the dialog
// is hidden, and the dialog is let go on the next idle (not inside its own signal) or with
// this object. No
// nested main loop. Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "core/neighbours/dirty_dialog.hpp"

namespace gui {

class DirtyDialog : public ::DirtyDialog {
 public:
  static constexpr int kDontSave = -9;
  static constexpr int kSave = -8;
  static constexpr int kCancel = -6;

  explicit DirtyDialog(Gtk::Window* parent) : parent_(parent) {}
  ~DirtyDialog() override;

  void run(bool with_cancel, Answer answer) override;

  // The question on screen, null when none is.
  Gtk::Dialog* current() const { return dialog_.get(); }
  // The dialog as made, not shown (what a question shows).
  static std::unique_ptr<Gtk::Dialog> make(bool with_cancel);

 private:
  void on_response(int response);

  Gtk::Window* parent_;
  std::unique_ptr<Gtk::Dialog> dialog_;
  std::vector<std::unique_ptr<Gtk::Dialog>> retired_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Answer answer_;
};

}  // namespace gui
