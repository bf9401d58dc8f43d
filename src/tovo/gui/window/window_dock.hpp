// SPDX-License-Identifier: GPL-3.0-or-later
// WindowDock: the dock of the main window and its ten status panels.
//
// The dock and its bar go into the window's dock box; one item per panel (the names, icons
// and order of window_tables) holds the panel's widget, or a note while the panel is still
// to come. The layout manager, made for the dock before the items are added, applies the
// saved arrangement or the shipped one; without either all but the mission list are
// iconified and the layout is saved. The mission list's item can float in a window of its
// own (TovoDockHelper). Each panel's action is enabled exactly when it can be shown; the
// core asks here whether a panel is shown. Main loop only.
#pragma once

#include <gdl/gdl.h>
#include <gtkmm.h>

#include <array>
#include <functional>
#include <memory>

#include "core/neighbours/lay_man.hpp"
#include "core/neighbours/main_window.hpp"
#include "gui/widgets/tovo_dock_helper.hpp"

class WindowDock {
 public:
  static constexpr size_t kItems = 10;
  using Contents = std::array<Gtk::Widget*, kItems>;

  struct Options {
    bool text_style = false;  // the bar shows names (the dock fallback)
    bool debug_icons = false;
    bool tote_floating = false;
  };

  WindowDock(Gtk::Box& box, Options options);
  ~WindowDock();
  WindowDock(const WindowDock&) = delete;
  WindowDock& operator=(const WindowDock&) = delete;

  // Makes the dock and its bar in the box (once); the layouts are made for it.
  GdlDock* create();
  // Makes the items around the contents, loads the layout (or sets up the first start's)
  // and follows the dock's layout changes. `menu_state` enables and disables actions.
  void build(const Contents& contents, LayMan& layouts, MainWindow& menu_state,
             Gtk::Window& main_window);

  // The dock action: shows a closed item (iconified when asked) and updates its action.
  void show_dock_id(unsigned index, bool iconify);
  void update_dockmenu(unsigned index);
  void set_dock_menu_status();
  bool closed(unsigned index) const;
  bool iconified(unsigned index) const;
  // The panel is shown: its item is not closed.
  bool item_visible(MainWindow::DockItem item) const;

  GdlDock* dock() const { return dock_; }
  GdlDockItem* item(unsigned index) const { return items_[index]; }
  TovoDockHelper* helper() const { return helper_.get(); }
  // The flight view asks to check its size once the layout shows it.
  void set_flight_view_check(std::function<void()> check) { flight_check_ = std::move(check); }
  // The mission list's item: its F3 in the float window, and its hiding.
  sigc::signal<void()>& signal_tote_menu_key() { return tote_menu_key_; }
  sigc::signal<void()>& signal_tote_hidden() { return tote_hidden_; }

 private:
  static void on_layout_changed(GdlDockMaster*, gpointer self);
  static void on_item_hide(GtkWidget*, gpointer self);

  Gtk::Box& box_;
  Options options_;
  GdlDock* dock_ = nullptr;
  GtkWidget* bar_ = nullptr;
  std::array<GdlDockItem*, kItems> items_{};
  MainWindow* menu_state_ = nullptr;
  std::unique_ptr<TovoDockHelper> helper_;
  std::function<void()> flight_check_;
  gulong layout_handler_ = 0;
  sigc::signal<void()> tote_menu_key_, tote_hidden_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
