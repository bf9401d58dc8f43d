// SPDX-License-Identifier: GPL-3.0-or-later
// gui::RadarView: the traffic list window "Radar Data". One row per target (position,
// altitude, course, speed, status, time last seen, range and bearing from home), red while
// the target is in alert, with the alert sound; a summary line counts the targets, and the
// buttons centre the map on the traffic and hide or show the traffic markers.
//
// It implements the core's RadarView; the rules (alert, cells, summary) are radar_rows'.
// Rows are found through an index by identity, and the summary's counts are kept as rows
// change, so an update costs the same with 5 targets or 500. The list is kept from the
// start; the window is made when first needed, then only ever shown and hidden. Main loop
// only.
#pragma once

#include <gtkmm.h>
#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/app/tovo_host.hpp"
#include "core/neighbours/radar_view.hpp"
#include "core/radar/radar_rows.hpp"

namespace gui {

class RadarView : public ::RadarView {
 public:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns();
    Gtk::TreeModelColumn<Glib::ustring> name;
    Gtk::TreeModelColumn<double> lat, lon;
    Gtk::TreeModelColumn<Glib::ustring> alt, course, speed, status, last;
    Gtk::TreeModelColumn<unsigned> range, bearing, alert, id;
  };

  // `host` tells whether a home is known and plays the alert sound; `now` gives the Unix
  // seconds of a report (the system clock unless a test gives its own).
  RadarView(Gtk::Window& parent, TovoHost& host, std::function<int64_t()> now = {});
  ~RadarView() override;

  // ---- the core's interface ----
  void update(RadarPlot& r, bool verbose) override;
  void remove(const RadarPlot& r) override;
  void show_or_hide() override;

  // "vis-change" (visible) and "zoom-to-swarm" (latitude, longitude).
  sigc::signal<void(bool)>& signal_vis_change() { return vis_change_; }
  sigc::signal<void(double, double)>& signal_zoom_to_swarm() { return zoom_to_swarm_; }

  // ---- read back by the tests ----
  Gtk::Window& window() { return ui().window; }
  const Columns& columns() const { return cols_; }
  Glib::RefPtr<Gtk::ListStore> store() const { return store_; }
  Gtk::TreeView& tree() { return ui().view; }
  Gtk::Label& summary() { return ui().summary; }
  Gtk::Button& button(size_t i) { return *ui().buttons[i]; }
  // The row of that identity, if listed.
  std::optional<Gtk::TreeIter> row_of(uint32_t id) const;

 private:
  struct Ui {
    Gtk::Label summary;
    Gtk::Window window;
    Gtk::TreeView view;
    Gtk::ScrolledWindow scroll;
    Gtk::Grid grid;
    Gtk::Box bottom{Gtk::ORIENTATION_HORIZONTAL, 5};
    Gtk::ButtonBox button_box{Gtk::ORIENTATION_HORIZONTAL};
    std::array<Gtk::Button*, 3> buttons{};
  };

  // Most sessions see no traffic: the window is made on first use.
  Ui& ui();
  void build(Ui& ui);
  void refresh_summary();
  void on_swarm();
  void on_visibility();
  void cell_look(Gtk::CellRenderer* cell, const Gtk::TreeIter& it, int column);

  TovoHost& host_;
  std::function<int64_t()> now_;
  Gtk::Window& parent_;
  Columns cols_;
  Glib::RefPtr<Gtk::ListStore> store_;
  std::unique_ptr<Ui> ui_;
  bool shown_ = false;
  int64_t last_beep_ = 0;
  bool symbols_hidden_ = false;  // the remembered value each press emits and inverts
  std::unordered_map<uint32_t, Gtk::TreeIter> rows_;
  radar_rows::RowTally tally_;
  sigc::signal<void(bool)> vis_change_;
  sigc::signal<void(double, double)> zoom_to_swarm_;
};

}  // namespace gui
