// SPDX-License-Identifier: GPL-3.0-or-later
// gui::PlaceEdit: "Edit Stored Places", the window where the user adds, renames,
// re-positions, zooms to and deletes stored places, taking positions from the map view. On
// "OK" the rows become the places (names stripped, blank ones dropped), the file is written
// and "places-changed" is emitted. Closing only hides it. Its widgets are made when it is
// first used: most sessions never open it. Main loop only.
#pragma once

#include <champlain/champlain.h>
#include <gtkmm.h>

#include <memory>

#include "core/places/places.hpp"
#include "gui/window/window_parts.hpp"

namespace gui {

class PlaceEdit : public window_parts::Part {
 public:
  PlaceEdit(Gtk::Window& parent, ChamplainView* view, Places& places);
  ~PlaceEdit() override;

  // Refills the list from the loaded places and shows the window.
  void show();
  void hide() {
    if (ui_) ui_->window.hide();
  }
  void insert(const Places::PosItem& p);
  void load_places();

  sigc::signal<void()>& signal_places_changed() { return changed_; }

  // For the tests.
  bool made() const { return ui_ != nullptr; }
  Gtk::Window& window() { return ui().window; }
  Gtk::TreeView& view() { return ui().tree; }
  Gtk::Menu& menu() { return ui().menu; }
  Gtk::MenuItem& menu_title() { return *ui().title; }
  Gtk::Button& add_button() { return ui().add; }
  Gtk::Button& ok_button() { return ui().ok; }
  std::vector<Places::PosItem> rows() const;
  // The right button on the view at (x, y) of its bin window: true when the menu opened.
  bool on_button3(GdkEventButton* event);

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Gtk::TreeModelColumn<Glib::ustring> name;
    Gtk::TreeModelColumn<double> lat;
    Gtk::TreeModelColumn<double> lon;
    Gtk::TreeModelColumn<int> zoom;
    Columns() { add(name), add(lat), add(lon), add(zoom); }
  };
  struct Ui {
    Gtk::Window window;
    Gtk::Grid grid;
    Gtk::ScrolledWindow scroll;
    Gtk::TreeView tree;
    Glib::RefPtr<Gtk::ListStore> store;
    Gtk::Box hbox{Gtk::ORIENTATION_HORIZONTAL, 5};
    Gtk::ButtonBox buttons{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button add, ok{"OK"};
    Gtk::Menu menu;
    Gtk::MenuItem* title = nullptr;
    Gtk::TreeRowReference menu_row;
  };
  Ui& ui();
  void build(Ui& ui);
  void on_ok();

  Gtk::Window& parent_;
  ChamplainView* view_;
  Places& places_;
  Columns cols_;
  std::unique_ptr<Ui> ui_;
  sigc::signal<void()> changed_;
};

}  // namespace gui
