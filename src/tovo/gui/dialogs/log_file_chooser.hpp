// SPDX-License-Identifier: GPL-3.0-or-later
// gui::LogFileChooser: the "Select a log file" chooser of session logs, transient for the
// main window, with the filters "Log" (*.log) and "All Files". Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "core/replay/log_file_chooser.hpp"

namespace gui {

class LogFileChooser : public ::LogFileChooser {
 public:
  explicit LogFileChooser(Gtk::Window* parent) : parent_(parent) {}
  void choose(const std::optional<std::string>& folder, Answer answer) override;
  // The chooser while it is open, else null.
  Gtk::FileChooserDialog* dialog() const { return dialog_.get(); }

 private:
  Gtk::Window* parent_;
  std::unique_ptr<Gtk::FileChooserDialog> dialog_;
};

}  // namespace gui
