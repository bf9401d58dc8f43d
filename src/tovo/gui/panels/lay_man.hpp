// SPDX-License-Identifier: GPL-3.0-or-later
// gui::LayMan: the dock's arrangement kept in layout files in the user's "tovo" folder. It
// restores the arrangement at start, saves it at quit (through a temporary file that must
// count the dock's items before it replaces the layout), saves it under a new name and
// restores a named one. The folder's rules and the item count are the core's
// (lay_files::, LayReader). Main loop only.
#pragma once

#include <gdl/gdl.h>
#include <gtkmm.h>

#include <string>

#include "core/neighbours/lay_man.hpp"

namespace gui {

class LayMan : public ::LayMan {
 public:
  // Cleans the folder for `count` items; a valid `name` becomes the current one (a name
  // that would leave the folder is refused with a log line, and the start name kept).
  LayMan(GdlDock* dock, std::string folder, const std::string& name, int count);
  ~LayMan() override;
  LayMan(const LayMan&) = delete;
  LayMan& operator=(const LayMan&) = delete;

  // Applies the current layout, else the shipped default; false when neither applies.
  bool load_init() override;
  void save_config() override;
  // The "New Layout" and "Restore" dialogs; each goes with its response.
  void save() override;
  void restore() override;

  // False, with a notice in the log, for a name that would leave the folder.
  bool set_layname(const std::string& name);
  const std::string& name() const { return name_; }
  std::string getfile(const std::string& name = {}) const;

  // The open dialogs, for the tests.
  Gtk::Dialog* save_dialog() const { return save_dialog_; }
  Gtk::Dialog* restore_dialog() const { return restore_dialog_; }

 private:
  bool load_file(const std::string& path);
  Gtk::Dialog* name_dialog(const char* title);

  GdlDockLayout* layout_ = nullptr;
  std::string folder_;
  std::string name_;
  int count_;
  Gtk::Dialog* save_dialog_ = nullptr;
  Gtk::Dialog* restore_dialog_ = nullptr;
};

}  // namespace gui
