// SPDX-License-Identifier: GPL-3.0-or-later
// TovoDockHelper: lets one dock item (the mission editor) live in a window of its own
// beside the main window, and go back into the dock.
//
// While the item is floating it is docked as a floating item and the small dock that
// the docking library makes for it is moved into the helper's own window, which can be
// made transient for the main window. Dragging the item back into the main dock
// iconifies it there; showing it again pops it out only while it is floating.
// Main loop only.
#pragma once

#include <gdl/gdl.h>
#include <gtkmm.h>

#include <memory>
#include <string>

#include "base/gobj.hpp"

class TovoDockHelper : public sigc::trackable {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 320;

  // A helper for the item `_di` of `dock`. Null when an argument is missing.
  static std::unique_ptr<TovoDockHelper> create(GdlDockItem* _di, GdlDock* dock,
                                                const std::string& title, bool floating);
  ~TovoDockHelper();
  TovoDockHelper(const TovoDockHelper&) = delete;
  TovoDockHelper& operator=(const TovoDockHelper&) = delete;

  // Shows the item and the float window.
  void show();
  // Iconifies the item and hides the float window.
  void hide();
  // Moves a floating item into the float window and shows it; nothing while the item is
  // iconified or not floating.
  void pop_out();
  // Makes the float window transient for `w`, kept above other windows or not.
  void transient(Gtk::Window* w, bool above);

  // Whether the item is to live in the float window.
  bool get_floating() const { return floating_; }
  // Whether the item was last shown through the helper.
  bool visible() const { return visible_; }

  // F3 pressed in the float window.
  sigc::signal<void()>& signal_menu_key() { return menu_key_; }

  Gtk::Window& float_window() { return window_; }
  GdlDockItem* item() const { return item_.get(); }

 private:
  TovoDockHelper(GdlDockItem* item, GdlDock* dock, const std::string& title, bool floating);

  bool in_float_window() const;
  void on_drag_end();

  static void on_item_drag_end(GdlDockItem*, gboolean cancelled, gpointer self);
  static gboolean on_f3(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer self);

  gobj::Ref<GdlDockItem> item_;
  gobj::Ref<GdlDock> dock_;
  Gtk::Window window_;
  Glib::RefPtr<Gtk::AccelGroup> accel_;
  bool floating_ = false;
  bool visible_ = false;
  // The item's own show and hide, which call back into the helper; blocked while the
  // helper itself shows or hides the item.
  sigc::connection item_hide_;
  sigc::connection item_show_;
  sigc::signal<void()> menu_key_;
};
