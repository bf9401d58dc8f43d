// SPDX-License-Identifier: GPL-3.0-or-later
// dialog_parts: the preferences, position and navigation dialogs and the splash as the
// window holds them, each connected to the core: their answers go to core members, so the
// dialogs themselves stay free of the application. Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "gui/dialogs/prefs_dialog.hpp"
#include "gui/dialogs/set_pos_dialog.hpp"
#include "gui/dialogs/tovo_splash.hpp"
#include "gui/window/window_parts.hpp"

class TovoCore;

namespace dialog_parts {

// The preferences: OK (1001) writes them, then the core follows the new settings.
class Prefs : public window_parts::Dialog {
 public:
  static constexpr int kOk = 1001;
  Prefs(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& window, TovoCore& core);
  ~Prefs() override;
  void run() override;
  gui::PrefsDialog& dialog() { return dialog_; }

 private:
  gui::PrefsDialog dialog_;
  TovoCore& core_;
  sigc::connection done_;
};

// The position dialog over the core's stored places: "new-pos" moves the core's map.
class SetPos : public window_parts::Dialog {
 public:
  SetPos(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& window, TovoCore& core);
  ~SetPos() override;
  void run() override { dialog_.get_position(); }
  // The list again from the core's places.
  void reload();
  gui::SetPosDialog& dialog() { return dialog_; }
  std::vector<sigc::connection>& connections() { return conns_; }

 private:
  gui::SetPosDialog dialog_;
  TovoCore& core_;
  std::vector<sigc::connection> conns_;
};

// Reloads the position dialog's list (the default position or the places changed).
void reload_places(window_parts::Dialog& set_pos);

// "place-edit" shows the places' editor; its "places-changed" reloads the position
// dialog's list and hides the editor. Loads the list once now (the places are read).
void connect_places(window_parts::Dialog& set_pos, window_parts::Part& editor);

class SplashWindow : public window_parts::Splash {
 public:
  void show() override { splash_.run(); }
  void set_text(std::string_view text) override { splash_.update(std::string(text).c_str()); }
  void set_text_later(std::string_view text) override {
    splash_.update(std::string(text).c_str(), false);
  }
  gui::TovoSplash& window() { return splash_; }

 private:
  gui::TovoSplash splash_;
};

// The navigation windows, their Apply sending through the core's identification.
std::unique_ptr<NavConfig> nav_config(const Glib::RefPtr<Gtk::Builder>& builder,
                                      Gtk::Window& window, TovoCore& core);

// The map sources registered with the map library, by name, in its order.
std::vector<std::string> registered_map_names();

}  // namespace dialog_parts
