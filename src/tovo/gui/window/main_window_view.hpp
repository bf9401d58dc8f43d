// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindowView: the main window's own widgets as the core writes them (its MainWindow).
//
// Labels, check buttons and buttons are found in the builder by their ids; a widget the UI
// file lacks is skipped (and was reported by the UI checklist). The notice box "TOVO
// Notice" is one non-modal message dialog, replaced by the next notice. Dock panels count
// as not shown until the dock exists. Main loop only.
#pragma once

#include <gtkmm.h>

#include <map>
#include <memory>

#include "core/neighbours/main_window.hpp"

class WindowDock;

class MainWindowView : public MainWindow {
 public:
  MainWindowView(Gtk::Application& app, Gtk::ApplicationWindow& window,
                 const Glib::RefPtr<Gtk::Builder>& builder);
  ~MainWindowView() override;

  void set_label(Label label, std::string_view text) override;
  void set_label_markup(Label label, std::string_view markup) override;
  void set_label_tooltip(Label label, std::string_view text) override;
  void status_push(std::string_view text) override;
  void set_menu_state(std::string_view action, bool enabled) override;
  void set_check_active(Check check, bool active) override;
  bool get_check_active(Check check) const override;
  void set_check_sensitive(Check check, bool sensitive) override;
  void set_button_label(Button button, std::string_view text) override;
  void set_button_tooltip(Button button, std::string_view text) override;
  void set_button_sensitive(Button button, bool sensitive) override;
  void set_arm_warn_visible(bool visible) override;
  void show_arm_popover(std::string_view markup) override;
  void set_armed_spinner(bool running) override;
  void set_busy_cursor() override;
  void set_normal_cursor() override;
  void warning_box(std::string_view markup, MessageType type, int timeout_s) override;
  uint32_t inhibit(std::string_view reason) override;
  void uninhibit(uint32_t cookie) override;
  bool item_visible(DockItem item) const override;
  void set_title(std::string_view title) override;

  // The dock that answers item_visible (null: no panel is shown).
  void set_dock(const WindowDock* dock) { dock_ = dock; }

  // Warnings stay until closed (option perma-warn).
  void set_permanent_warnings(bool permanent) { permanent_ = permanent; }

 private:
  Gtk::Label* label(Label l) const;
  Gtk::CheckButton* check(Check c) const;
  Gtk::Button* button(Button b) const;

  Gtk::Application& app_;
  Gtk::ApplicationWindow& window_;
  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Statusbar* statusbar_ = nullptr;
  guint status_context_ = 0;
  Gtk::Button* arm_warn_ = nullptr;
  Gtk::Spinner* spinner_ = nullptr;
  std::unique_ptr<Gtk::Popover> arm_popover_;
  std::unique_ptr<Gtk::MessageDialog> notice_;
  sigc::connection notice_timeout_;
  bool permanent_ = false;
  const WindowDock* dock_ = nullptr;
};
