// SPDX-License-Identifier: GPL-3.0-or-later
// The safe homes on the map and in the "Safehomes" dialog. gui::SafeHomeMarkers draws the
// eight labels "⏏#n" on a layer of their own; gui::SafeHomeDialog shows the core's
// SafeHomeTable in a list with the labels, edits it (toggle, drag, clear, the two menus),
// loads and saves safe-home files and asks the core for the exchange with the controller.
// Every change of an entry goes through the table's home_changed signal, so a row and its
// label are updated in one place. Main loop only.
#pragma once

#include <champlain/champlain.h>
#include <gtkmm.h>

#include <array>
#include <string>

#include "core/neighbours/safe_home_dialog.hpp"
#include "core/places/safe_home_table.hpp"

namespace gui {

class SafeHomeMarkers {
 public:
  explicit SafeHomeMarkers(ChamplainView* view);
  ~SafeHomeMarkers();
  SafeHomeMarkers(const SafeHomeMarkers&) = delete;
  SafeHomeMarkers& operator=(const SafeHomeMarkers&) = delete;

  void show_safe_home(int index, const SafeHome& h);
  void hide_safe_home(int index);
  void set_safe_colour(int index, bool enabled);
  void set_interactive(bool on);

  bool shown(int index) const { return onlayer_[index]; }
  ChamplainLabel* label(int index) const { return labels_[index]; }
  ChamplainMarkerLayer* layer() const { return layer_; }

  // (index, latitude, longitude) at each drag motion; (index) for the right button on a
  // draggable label.
  sigc::signal<void(int, double, double)>& signal_safept_move() { return move_; }
  sigc::signal<void(int)>& signal_safept_need_menu() { return need_menu_; }

 private:
  ChamplainView* view_;
  ChamplainMarkerLayer* layer_ = nullptr;
  std::array<ChamplainLabel*, kSafeHomesMax> labels_{};
  std::array<bool, kSafeHomesMax> onlayer_{};
  std::array<bool, kSafeHomesMax> connected_{};
  sigc::signal<void(int, double, double)> move_;
  sigc::signal<void(int)> need_menu_;
};

class SafeHomeDialog : public ::SafeHomeDialog {
 public:
  SafeHomeDialog(Gtk::Window& parent, SafeHomeTable& table);
  ~SafeHomeDialog() override;

  // ---- the core's interface ----
  SafeHome get_home(int index) const override;
  void online_change(uint32_t fc_version) override;
  void receive_safehome(int index, const SafeHome& home) override;

  // ---- the window's side ----
  void set_view(ChamplainView* view);
  void show();
  // Reads `path` (the current file from now on); with display, draws the set homes and
  // turns "Persistent map display" on.
  void load_homes(const std::string& path, bool display);
  // The marker menu for the label whose right button was pressed, at the pointer.
  void pop_menu(GdkEventButton* event);

  // (first, last): read entries first..last from the controller.
  sigc::signal<void(uint8_t, uint8_t)>& signal_request_safehomes() { return request_; }
  // Write the eight entries to the controller.
  sigc::signal<void()>& signal_notify_publish_request() { return publish_; }

  // For the tests. The dialog's widgets are made when first needed.
  Gtk::Dialog& dialog() { return ui().dialog; }
  Gtk::Switch& persistent() { return ui().persistent; }
  Gtk::TreeView& view() { return ui().tree; }
  SafeHomeMarkers* markers() const { return markers_.get(); }
  Glib::RefPtr<Gio::SimpleActionGroup> actions() const { return group_; }
  Gtk::Menu& row_menu() { return ui().row_menu; }
  Gtk::Menu& marker_menu() { return ui().marker_menu; }
  int pending_menu() const { return pending_menu_; }
  bool visible() const { return visible_; }
  // The row menu of `index` at the pointer (the right button on a single selected row).
  void pop_row_menu(int index, GdkEvent* event);
  // The "Enabled" toggle of row `index`, as a click on it does.
  void toggle_enabled(int index);
  // Saves into `path` (the current file from now on); false, with a notice, when that fails.
  bool save_homes(const std::string& path);

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Gtk::TreeModelColumn<int> id;
    Gtk::TreeModelColumn<bool> enabled;
    Gtk::TreeModelColumn<double> lat;
    Gtk::TreeModelColumn<double> lon;
    Columns() { add(id), add(enabled), add(lat), add(lon); }
  };

  // The dialog and its menus: most sessions never open them, so they are made on first use.
  struct Ui {
    Gtk::Dialog dialog;
    Gtk::HeaderBar header;
    Gtk::MenuButton menu_button;
    Gtk::Label persistent_label{"Persistent map display"};
    Gtk::Switch persistent;
    Gtk::TreeView tree;
    Gtk::Menu row_menu, marker_menu;
  };

  Ui& ui();
  void build(Ui& ui);
  // "Persistent map display", read from its switch once the dialog is made.
  bool persistent_on() const { return ui_ ? ui_->persistent.get_active() : persistent_; }
  void set_persistent(bool on);
  void on_home_changed(size_t index, const SafeHome& h);
  void draw(int index, const SafeHome& h);
  void display_homes(bool on);
  void close();
  void file_chooser(bool save);

  Gtk::Window& parent_;
  SafeHomeTable& table_;
  Columns cols_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Glib::RefPtr<Gio::SimpleActionGroup> group_;
  Glib::RefPtr<Gio::SimpleAction> loadfc_, savefc_;
  std::unique_ptr<Ui> ui_;
  bool persistent_ = false;
  int row_menu_index_ = -1;
  int marker_menu_index_ = -1;
  std::unique_ptr<SafeHomeMarkers> markers_;
  ChamplainView* view_ = nullptr;
  bool visible_ = false;
  int pending_menu_ = -1;
  std::unique_ptr<Gtk::FileChooserDialog> chooser_;
  sigc::connection changed_;
  sigc::signal<void(uint8_t, uint8_t)> request_;
  sigc::signal<void()> publish_;
};

}  // namespace gui
