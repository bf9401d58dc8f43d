// SPDX-License-Identifier: GPL-3.0-or-later
// KmlDialogs: the dialogs that load KML overlays onto the map and take them off.
//
// The load dialog ("Select Overlay(s)") opens several files at once, skipping those already
// shown; it offers KMZ files only when unzip is there. The remove dialog ("Remove KML") has
// one check button per overlay, in the list's order; OK takes the ticked ones off. Both work
// on the core's overlay list, which keeps "kml-remove" in step. The actions "kml-load" and
// "kml-remove" call load_dialog() and remove_dialog(). Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

#include "gui/window/window_parts.hpp"

class OverlayList;

class KmlDialogs : public window_parts::Part, public sigc::trackable {
 public:
  // `kml_path`: the folder the load dialog starts in (setting "kml-path").
  KmlDialogs(Gtk::Window& window, OverlayList& overlays, bool have_unzip,
             std::optional<std::string> kml_path);
  ~KmlDialogs() override;

  void load_dialog();
  void remove_dialog();

  // The open dialogs, for the tests (null while none is shown).
  Gtk::FileChooserDialog* load_chooser() { return chooser_.get(); }
  Gtk::Dialog* remover() { return remover_.get(); }

  // The load filter's name and patterns.
  static std::string filter_name(bool have_unzip);

 private:
  void on_load_response(int response);
  void on_remove_response(int response);
  // Once their response is over, the dialogs that were answered go.
  void drop_hidden();

  Gtk::Window& window_;
  OverlayList& overlays_;
  bool have_unzip_;
  std::optional<std::string> kml_path_;
  std::unique_ptr<Gtk::FileChooserDialog> chooser_;
  std::unique_ptr<Gtk::Dialog> remover_;
  std::vector<Gtk::CheckButton*> ticks_;  // the remove dialog's, with their file names
};
