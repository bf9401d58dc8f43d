// SPDX-License-Identifier: GPL-3.0-or-later
// gui::MissionFileChooser: the choosers that open, append and save mission files.
//
// "Open a mission file" (open or append) previews the highlighted file: its picture and one
// radio button per mission, of which the chosen one becomes active when the file is opened.
// "Save to mission file" writes the set, optionally without segments picked in the
// multi-mission dialog, and answers the mission set's save request once with whether it
// saved. Both answer from their "response" (no nested main loop); a chooser is let go on
// the next idle. The picture is the file's cached map snapshot, else its plain drawing; the
// segment choice comes through the core's MDialog. Main loop only.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/missions/mission_set.hpp"

class TovoCore;

namespace gui {

class MissionFileChooser {
 public:
  static constexpr int kRemoveSegments = 1;
  static constexpr int kPreviewSize = 256;

  MissionFileChooser(TovoCore& core, Gtk::Window& parent);
  ~MissionFileChooser();

  // "file-open" (append false) and "file-append".
  void open(bool append);
  // The set's save request.
  void save(MissionSet::SaveDone done);

  // The chooser on screen, null when none is.
  Gtk::FileChooserDialog* open_dialog() const { return open_.get(); }
  Gtk::FileChooserDialog* save_dialog() const { return save_.get(); }
  // Shows the preview of `path` in the open chooser (its "update-preview" does the same
  // for the highlighted file). False when the preview is hidden.
  bool preview(const std::string& path);
  // The preview's radio buttons, in mission order.
  const std::vector<Gtk::RadioButton*>& preview_buttons() const { return buttons_; }
  // The preview's picture; null without an open chooser.
  Gtk::Image* preview_image() const { return image_; }

 private:
  void add_filters(Gtk::FileChooser& chooser);
  void start_folder(Gtk::FileChooser& chooser);
  void on_open_response(int response);
  void on_save_response(int response);
  void show_picture(const std::string& path);
  void let_go(std::unique_ptr<Gtk::FileChooserDialog>& dialog);

  TovoCore& core_;
  Gtk::Window& parent_;
  std::unique_ptr<Gtk::FileChooserDialog> open_, save_;
  std::vector<std::unique_ptr<Gtk::FileChooserDialog>> retired_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool append_ = false;
  MissionSet::SaveDone save_done_;
  uint32_t remove_mask_ = 0;

  // The open chooser's preview widgets (owned by it).
  Gtk::Box* preview_box_ = nullptr;
  Gtk::Image* image_ = nullptr;
  Gtk::Box* button_box_ = nullptr;
  std::vector<Gtk::RadioButton*> buttons_;
};

}  // namespace gui
