// SPDX-License-Identifier: GPL-3.0-or-later
// gui::ListBox: the mission editor of the main window. It holds the edited mission as the
// rows of a list store (the eleven ListBoxWY_Columns, ACTION as an int), shows them in a tree
// view that edits cells in place, and owns the editor's context menu and the marker menu
// that a waypoint marker on the map pops up.
//
// It implements the core's ListBox. The rules (numbering, type changes, deletion, typed
// values, titles, menu sensitivity) are the GTK-free wp_rows; this class copies the store's
// rows out, lets them decide and writes the result back, rebuilding through an import as the
// editor always has. A point's number is its 1-based position among the rows with an action:
// rows are found by it, never by reading IDX back.
//
// The map markers (gui::TOVOMarkers) are connected once they exist (connect_markers); until
// then the rows change without markers. The menu items of the bulk commands, the altitude
// modes and the terrain analysis open the window's EditorTools (set_tools); they stay
// insensitive without them.
// Main loop only.
#pragma once

#include <gtkmm.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/tovo_core.hpp"
#include "core/editor/mission_stats.hpp"
#include "core/editor/wp_rows.hpp"
#include "core/neighbours/list_box.hpp"
#include "gui/mission_editor/preview_flight.hpp"
#include "gui/mission_editor/wp_pop_edit.hpp"

class TovoDockHelper;

namespace gui {

class EditorTools;
class TOVOMarkers;

class ListBox : public ::ListBox {
 public:
  struct Columns : Gtk::TreeModel::ColumnRecord {
    Columns() {
      add(idx);
      add(type);
      add(lat);
      add(lon);
      add(alt);
      add(int1);
      add(int2);
      add(int3);
      add(flag);
      add(action);
      add(tip);
    }
    Gtk::TreeModelColumn<Glib::ustring> idx;
    Gtk::TreeModelColumn<Glib::ustring> type;
    Gtk::TreeModelColumn<double> lat;
    Gtk::TreeModelColumn<double> lon;
    Gtk::TreeModelColumn<int> alt;
    Gtk::TreeModelColumn<double> int1;
    Gtk::TreeModelColumn<double> int2;
    Gtk::TreeModelColumn<int> int3;
    Gtk::TreeModelColumn<int> flag;
    Gtk::TreeModelColumn<int> action;  // an MSPAction value
    Gtk::TreeModelColumn<Glib::ustring> tip;
  };

  // The leg speed starts at the setting default-nav-speed; the marker menu is built here,
  // the view and the context menu by create_view.
  explicit ListBox(TovoCore& core);
  ~ListBox() override;
  ListBox(const ListBox&) = delete;
  ListBox& operator=(const ListBox&) = delete;

  // ---- the core's interface ----
  void calc_mission() override { calc_mission(0.0); }
  std::optional<MissionDist> calc_mission_dist() override;
  void clear_mission() override;
  int get_lastid() const override { return lastid_; }
  void import_mission(const Mission& mission, bool autoland) override;
  void insert_item(MSPAction action, double lat, double lon) override;
  // Stops a preview flight and joins its thread.
  void quit() override { preview_.quit(); }
  void raise_wp(int number) override;
  void reset_fake_home() override;
  void set_fake_home_pos(double lat, double lon) override;
  void set_fake_home(double lat, double lon) override;
  void unset_fake_home() override;
  Mission to_mission() const override;
  void set_mission_speed(double speed) override { mission_speed_ = speed; }
  void toggle_fake_home() override;
  void update_fby_wp(double lat, double lon) override;

  // ---- the store ----
  const Columns& columns() const { return cols_; }
  Glib::RefPtr<Gtk::ListStore> store() const { return store_; }
  std::vector<WpRow> rows() const;
  // The store's row at an index, as a WpRow.
  WpRow row_at(size_t index) const;
  // The iterator of the row at an index (invalid beyond the end).
  Gtk::TreeIter iter_at(size_t index) const;
  size_t index_of(const Gtk::TreeIter& iter) const;
  // Writes back the rows that differ from the store's (same count; no renumbering).
  void write_rows(const std::vector<WpRow>& rows);
  // Rebuilds the store from rows, through a mission, as every renumbering does.
  void apply_rows(const std::vector<WpRow>& rows);
  // The selected rows' indices, in order.
  std::vector<size_t> selected_indices() const;
  void set_lastid(int lastid);
  bool get_have_rth() const override { return have_rth_; }
  void set_have_rth(bool have);
  double get_mission_speed() const { return mission_speed_; }
  sigc::signal<void()>& signal_lastid_changed() { return lastid_changed_; }
  sigc::signal<void()>& signal_have_rth_changed() { return have_rth_changed_; }

  // ---- what the markers ask ----
  // The row after `row` exists and is an RTH row.
  bool wp_has_rth(size_t row) const;
  // The hover text of a waypoint marker; none when no row has that number.
  std::optional<std::string> get_marker_tip(int number) const;
  // The marker menu is wanted for that point.
  void set_popup_needed(int number);
  // A marker dragged from a row without an action makes it a WAYPOINT; true when it did.
  bool set_row_waypoint_if_unassigned(size_t row);
  // The statistics with the extra legs (nautical miles) the markers measured: the rows' leg
  // texts and the mission-statistics label.
  void calc_mission(double extra);
  // "Edit WP" of the marker menu: the point and its modifier rows in a WPPopEdit; the
  // dialog's answer (its response id) applied back to the rows.
  void pop_menu_edit();
  void iter_from_ei(int id);
  WPPopEdit* edit_dialog() const { return edit_ ? edit_->dialog.get() : nullptr; }
  // "Preview Mission": flies the preview craft, or stops the flight under way.
  void toggle_mission_preview_state() override;
  PreviewFlight& preview() { return preview_; }
  // The previewer of the last statistics run (null before the first with two points).
  std::shared_ptr<MissionPreviewer> previewer() const { return previewer_; }
  int misc_icon_size() const;
  // The mission home's position while the mission home is in use.
  std::optional<geo::Position> shown_mission_home() const;

  // ---- editing ----
  // Connects the markers' "wp-moved"; markers that go disconnect themselves, and the editor
  // must outlive them.
  void connect_markers(TOVOMarkers* markers);
  TOVOMarkers* connected_markers() const { return markers_; }
  void renumber_steps();
  void delete_id_list(const std::vector<int>& ids);
  void menu_delete();
  void pop_menu_delete();
  void update_marker_type(const Gtk::TreeIter& iter, const Glib::ustring& typ);
  bool validate_mission(const std::vector<MissionItem>& items) const;
  // The modifier row of kind act for the row at index (found or made), and the number of an
  // existing one.
  size_t get_next_iter_for(MSPAction act, size_t index);
  std::optional<int> try_delete_for(MSPAction act, size_t index) const;

  // ---- the view and menus ----
  // Builds the tree view, its columns and the context menu.
  void create_view();
  Gtk::TreeView& view() { return view_; }
  Gtk::TreeViewColumn* view_column(int i) const { return view_columns_[static_cast<size_t>(i)]; }
  void show_tote_popup(GdkEventButton* e);
  bool pop_marker_menu(GdkEventButton* e);
  void set_selection(const Gtk::TreeIter& iter);
  void unset_selection();
  void raise_iter_wp(const Gtk::TreeIter& iter, bool ring);
  std::vector<Gtk::TreeRowReference> list_selected_refs(bool reverse) const;
  void show_item(std::string_view dir);
  void menu_insert();
  void list_validate(const Glib::ustring& path, const Glib::ustring& text, ListBoxWY_Columns col);
  void update_selected_cols();
  void toggle_editor_state();
  // The mission-list dock item and the mission-statistics label, from the window.
  void set_dock_helper(TovoDockHelper* helper) { dock_ = helper; }
  void set_mission_label(Gtk::Label* label) { mission_label_ = label; }
  // The dialogs of the bulk commands, the altitude modes and the terrain analysis (null
  // when they go).
  void set_tools(EditorTools* tools);
  EditorTools* tools() const { return tools_; }

  Gtk::Menu& tote_menu() { return tote_menu_; }
  Gtk::Menu& marker_menu() { return marker_menu_; }
  // A menu item by its label; null when there is none.
  Gtk::MenuItem* tote_item(const std::string& label) const;
  Gtk::MenuItem* marker_item(const std::string& label) const;
  bool popup_wanted() const { return popup_wanted_; }

 private:
  void write_row(const Gtk::TreeIter& it, const WpRow& row);
  void append_row(const WpRow& row);
  Mission mission_of(const std::vector<WpRow>& rows) const;
  void purge();
  void schedule_renumber();
  void update_preview_items();
  // The dry run over rs: leg texts into the store, the last id, the editor's previewer.
  mission_stats::DryRun run_statistics(const std::vector<WpRow>& rs, double extra);
  void on_wp_moved(int number, double lat, double lon, bool final);
  // The menu items that open the tools, and their sensitivity from the statistics.
  void add_tool_items();
  void update_tool_items(size_t rows);
  // The saved link state of an edit: taken when editing starts, given back when it ends,
  // unless the link was lost or opened meanwhile (a new link keeps its own state).
  void save_serstate();
  void restore_serstate();
  void add_text_column(const char* title, ListBoxWY_Columns col, bool editable);
  void toggle_fbh(const Glib::ustring& path);
  Gtk::MenuItem* add_item(Gtk::Menu& menu, std::map<std::string, Gtk::MenuItem*>& items,
                          const char* label, sigc::slot<void()> action, bool sensitive = true);

  TovoCore& core_;
  Columns cols_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::TreeView view_;
  std::array<Gtk::TreeViewColumn*, 9> view_columns_{};
  Glib::RefPtr<Gtk::ListStore> type_model_;
  Gtk::TreeModelColumn<Glib::ustring> type_name_;
  Gtk::TreeModel::ColumnRecord type_record_;
  Gtk::Menu tote_menu_;
  Gtk::Menu marker_menu_;
  std::map<std::string, Gtk::MenuItem*> tote_items_;
  std::map<std::string, Gtk::MenuItem*> marker_items_;
  Gtk::MenuItem* marker_title_ = nullptr;
  TOVOMarkers* markers_ = nullptr;
  EditorTools* tools_ = nullptr;
  sigc::connection wp_moved_;
  TovoDockHelper* dock_ = nullptr;
  Gtk::Label* mission_label_ = nullptr;

  bool popup_wanted_ = false;
  int popup_no_ = 0;
  bool purge_ = false;
  sigc::connection renumber_idle_;
  sigc::connection calc_idle_;
  int lastid_ = 0;
  bool have_rth_ = false;
  double mission_speed_ = 0.0;
  std::shared_ptr<MissionPreviewer> previewer_;
  bool previewable_ = false;
  // One edit: the row, the item as handed over, the item the dialog fills, the dialog.
  struct EditRun {
    size_t row = 0;
    EditItem handed;
    EditItem item;
    std::unique_ptr<WPPopEdit> dialog;
  };
  std::optional<EditRun> edit_;
  sigc::signal<void()> lastid_changed_;
  sigc::signal<void()> have_rth_changed_;

  TOVOSERSTATE saved_state_ = TOVOSERSTATE::NONE;
  bool saved_available_ = false;
  bool link_changed_ = false;
  sigc::connection link_lost_;
  sigc::connection settings_update_;
  // Last: it goes first, stopping and joining a flight while the rest still exists.
  PreviewFlight preview_;
};

}  // namespace gui
