// SPDX-License-Identifier: GPL-3.0-or-later
// gui::PlaceEdit: "Edit Stored Places", the window where the user adds, renames,
// re-positions, zooms to and deletes stored places, taking positions from the map view. On
// "OK" the rows become the places (names stripped, blank ones dropped), the file is written
// and "places-changed" is emitted. Closing only hides it. Main loop only.
#pragma once

#include <champlain/champlain.h>
#include <gtkmm.h>

#include "core/places/places.hpp"
#include "gui/window/window_parts.hpp"

namespace gui {

class PlaceEdit : public window_parts::Part {
 public:
  PlaceEdit(Gtk::Window& parent, ChamplainView* view, Places& places);
  ~PlaceEdit() override;

  // Refills the list from the loaded places and shows the window.
  void show();
  void hide() { window_.hide(); }
  void insert(const Places::PosItem& p);
  void load_places();

  sigc::signal<void()>& signal_places_changed() { return changed_; }

  // For the tests.
  Gtk::Window& window() { return window_; }
  Gtk::TreeView& view() { return tree_; }
  Gtk::Menu& menu() { return menu_; }
  Gtk::MenuItem& menu_title() { return *title_; }
  Gtk::Button& add_button() { return add_; }
  Gtk::Button& ok_button() { return ok_; }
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
  void on_ok();

  ChamplainView* view_;
  Places& places_;
  Gtk::Window window_;
  Gtk::Grid grid_;
  Gtk::ScrolledWindow scroll_;
  Gtk::TreeView tree_;
  Columns cols_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::Box hbox_{Gtk::ORIENTATION_HORIZONTAL, 5};
  Gtk::ButtonBox buttons_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button add_, ok_{"OK"};
  Gtk::Menu menu_;
  Gtk::MenuItem* title_ = nullptr;
  Gtk::TreeRowReference menu_row_;
  sigc::signal<void()> changed_;
};

}  // namespace gui
