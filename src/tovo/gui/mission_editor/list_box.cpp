// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/list_box.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "base/tovo_log.hpp"
#include "core/editor/ev_cache.hpp"
#include "core/editor/mission_stats.hpp"
#include "gui/map/fake_home.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/editor_tools.hpp"
#include "gui/widgets/tovo_dock_helper.hpp"

namespace gui {

namespace {

using C = ListBoxWY_Columns;

// The mission's own bit in the home's user mask, held while the imported mission has a home. Other
// users' bits must survive when it is set or cleared.
constexpr uint32_t kMissionUser = static_cast<uint32_t>(FakeHomeUSERS::Mission);

}  // namespace

// Builds the store, the model behind the type combo and the marker menu; the view and the list's
// own menu come from create_view(). The preview gets a function for the map view, so the view is
// looked up when needed and not at construction.
ListBox::ListBox(TovoCore& core)
    : core_(core),
      preview_([this]() -> MapView& { return core_.neighbours().map_view(); },
               [this](PreviewFlight::Phase) { update_preview_items(); }) {
  store_ = Gtk::ListStore::create(cols_);
  mission_speed_ = core_.settings().get_nav_speed();
  type_record_.add(type_name_);
  type_model_ = Gtk::ListStore::create(type_record_);
  // The names of actions 1 to 8, in that order, are the choices offered in the Type column.
  for (int a = 1; a <= 8; ++a) (*type_model_->append())[type_name_] = msp::get_wpname(a);

  // The marker menu: its first entry is its title.
  marker_title_ = add_item(
      marker_menu_, marker_items_, "WP: 0", [] {}, false);
  marker_menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  add_item(marker_menu_, marker_items_, "Edit WP", [this] { pop_menu_edit(); });
  marker_menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  add_item(marker_menu_, marker_items_, "Delete", [this] { pop_menu_delete(); });
  marker_menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  add_item(
      marker_menu_, marker_items_, "Preview Mission", [this] { toggle_mission_preview_state(); },
      false);
  add_item(
      marker_menu_, marker_items_, "Terrain Analysis",
      [this] {
        if (tools_) tools_->terrain_mission();
      },
      false);
  marker_menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  add_item(marker_menu_, marker_items_, "Mission Editor", [this] { toggle_editor_state(); });
  add_item(marker_menu_, marker_items_, "Clear Mission", [this] { clear_mission(); });
  marker_menu_.show_all();

  // Drag and drop in the view deletes the dragged row after inserting its copy; the store
  // is renumbered from an idle call, once GTK has finished with it.
  store_->signal_row_deleted().connect([this](const Gtk::TreePath&) {
    // Clearing the store also reports deleted rows. Without the flag each import would schedule a
    // renumbering, which is itself an import, and the list would rebuild itself forever.
    if (!purge_) schedule_renumber();
  });
  store_->signal_rows_reordered().connect(
      [this](const Gtk::TreePath&, const Gtk::TreeIter&, int*) { schedule_renumber(); });
  // Remembered for restore_serstate(), which must not put back a state saved before the loss.
  link_lost_ = core_.link().signal_serial_lost().connect([this] { link_changed_ = true; });
  // Another distance unit or default speed shows at once; the stored leg speed stays.
  settings_update_ =
      core_.settings().signal_settings_update().connect([this](const std::string& key) {
        if (key == "display-distance" || key == "default-nav-speed") calc_mission();
      });
}

// The idle calls, and the signals of the link, settings and markers, all reach back into this
// object, so they are cut before its members go.
ListBox::~ListBox() {
  renumber_idle_.disconnect();
  calc_idle_.disconnect();
  wp_moved_.disconnect();
  link_lost_.disconnect();
  settings_update_.disconnect();
}

// The label given here stays the item's key in the map even if the visible label changes later:
// "Preview Mission" still finds the item while it reads "Stop preview".
Gtk::MenuItem* ListBox::add_item(Gtk::Menu& menu, std::map<std::string, Gtk::MenuItem*>& items,
                                 const char* label, sigc::slot<void()> action, bool sensitive) {
  auto* item = Gtk::make_managed<Gtk::MenuItem>(label);
  item->signal_activate().connect(action);
  item->set_sensitive(sensitive);
  menu.append(*item);
  items[label] = item;
  return item;
}

// Null for an unknown label, and for every label until create_view() has filled the menu.
Gtk::MenuItem* ListBox::tote_item(const std::string& label) const {
  auto it = tote_items_.find(label);
  return it == tote_items_.end() ? nullptr : it->second;
}

Gtk::MenuItem* ListBox::marker_item(const std::string& label) const {
  auto it = marker_items_.find(label);
  return it == marker_items_.end() ? nullptr : it->second;
}

// ---- rows ----

WpRow ListBox::row_at(size_t index) const {
  // An index past the end gives back this default row, not an error.
  WpRow r;
  auto it = iter_at(index);
  if (!it) return r;
  const auto& row = *it;
  r.idx = Glib::ustring(row[cols_.idx]);
  r.type = Glib::ustring(row[cols_.type]);
  r.lat = row[cols_.lat];
  r.lon = row[cols_.lon];
  r.alt = row[cols_.alt];
  r.int1 = row[cols_.int1];
  r.int2 = row[cols_.int2];
  r.int3 = row[cols_.int3];
  r.flag = row[cols_.flag];
  r.action = static_cast<MSPAction>(static_cast<int>(row[cols_.action]));
  // An empty text in the store stands for "no tip"; write_row() makes the reverse change, so a row
  // survives the round trip.
  const Glib::ustring tip = row[cols_.tip];
  if (!tip.empty()) r.tip = tip;
  return r;
}

// A snapshot: changing the returned rows does not touch the store. The editing methods change such
// a copy, then write it back or import it.
std::vector<WpRow> ListBox::rows() const {
  std::vector<WpRow> out;
  const size_t n = store_->children().size();
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(row_at(i));
  return out;
}

Gtk::TreeIter ListBox::iter_at(size_t index) const {
  auto children = store_->children();
  // Past the end the iterator tests false, which callers have to check before using it.
  if (index >= children.size()) return {};
  return children[static_cast<unsigned>(index)];
}

// The list has no nested rows, so the first number of the path is the row's index. The iterator
// must be valid.
size_t ListBox::index_of(const Gtk::TreeIter& iter) const {
  return static_cast<size_t>(store_->get_path(iter)[0]);
}

void ListBox::write_row(const Gtk::TreeIter& it, const WpRow& r) {
  auto row = *it;
  row[cols_.idx] = r.idx;
  row[cols_.type] = r.type;
  row[cols_.lat] = r.lat;
  row[cols_.lon] = r.lon;
  row[cols_.alt] = r.alt;
  row[cols_.int1] = r.int1;
  row[cols_.int2] = r.int2;
  row[cols_.int3] = r.int3;
  row[cols_.flag] = r.flag;
  row[cols_.action] = static_cast<int>(r.action);
  row[cols_.tip] = r.tip.value_or("");
}

void ListBox::append_row(const WpRow& r) { write_row(store_->append(), r); }

// Emits only on a real change, and after the member is set, so listeners read the new value.
void ListBox::set_lastid(int lastid) {
  if (lastid == lastid_) return;
  lastid_ = lastid;
  lastid_changed_.emit();
}

void ListBox::set_have_rth(bool have) {
  if (have == have_rth_) return;
  have_rth_ = have;
  have_rth_changed_.emit();
}

// Empties the store with purge_ raised, so that the row-deleted handler does not take this for a
// drag. The flag must be lowered again, or later drags would never be renumbered.
void ListBox::purge() {
  purge_ = true;
  store_->clear();
  purge_ = false;
}

// Works on the rows it is given and not on the store, so that edited rows can be turned into a
// mission before they are shown. View and home are taken from the map as it is now.
Mission ListBox::mission_of(const std::vector<WpRow>& rows) const {
  Mission m;
  auto items = wp_rows::to_items(rows);
  const auto& map = core_.neighbours().map_view();
  // The zoom is stored unsigned; a negative one would otherwise wrap round to a huge number.
  m.zoom = static_cast<uint32_t>(std::max(0, map.get_zoom()));
  const auto centre = map.get_centre();
  m.cy = centre.lat;
  m.cx = centre.lon;
  const auto& home = core_.neighbours().fake_home();
  // A home goes into the mission only when it has a position and somebody uses it. A hidden
  // leftover position is not saved.
  if (home.get_has_loc() && home.get_usedby() != 0) {
    m.homey = home.get_xlat();
    m.homex = home.get_xlon();
  }
  // Counted before the items are moved away; in the other order the count could come out as 0.
  m.npoints = static_cast<uint32_t>(items.size());
  m.set_ways(std::move(items));
  return m;
}

Mission ListBox::to_mission() const { return mission_of(rows()); }

// The way for edits that move, add or remove points: the full import renumbers the rows and
// rebuilds the markers and the elevation cache.
void ListBox::apply_rows(const std::vector<WpRow>& rows) {
  import_mission(mission_of(rows), false);
}

// The mission is built completely before the import clears the store, so the rows can be read back
// from it.
void ListBox::renumber_steps() { import_mission(to_mission(), false); }

void ListBox::schedule_renumber() {
  // One drag or a run of deletions may report several changes; while a call is waiting, further
  // ones join it. Returning false removes the idle source, after which a new one can be scheduled.
  if (renumber_idle_.connected()) return;
  renumber_idle_ = Glib::signal_idle().connect([this] {
    renumber_steps();
    return false;
  });
}

// Replaces the whole list with a mission: it clears the old state, lets wp_rows work out the rows,
// then fills the store, home, elevation cache and markers from the result. Iterators and the
// selection from before are void afterwards. ms must not depend on the store, which is emptied
// first.
void ListBox::import_mission(const Mission& ms, bool autoland) {
  // The list is cleared as by Clear Mission, less its statistics: the import schedules them.
  purge();
  if (markers_) markers_->remove_all();
  set_have_rth(false);
  set_lastid(0);
  auto& home = core_.neighbours().fake_home();
  // Drops the mission's claim on the old home. The marker is hidden only if no one else, such as
  // the altitude-mode dialog, still uses it.
  home.set_usedby(home.get_usedby() & ~kMissionUser);
  unset_fake_home();
  EvCache::clear();

  auto r = wp_rows::import_mission(ms, autoland);
  for (int i = 0; i < r.autolanded; ++i) TovoLog::message("Setting autoland for RTH\n");
  if (r.rth_lands && markers_) markers_->set_rth_icon(true);
  for (const auto& row : r.rows) append_row(row);
  set_lastid(r.lastid);
  if (r.have_rth) set_have_rth(true);
  // Puts in a placeholder for each point before elevations are asked for below, so that every one
  // already has an entry in the cache.
  for (int index : r.elev_indices) EvCache::append(index, EvCache::UNAVAILABLE);
  if (r.home) {
    home.set_usedby(home.get_usedby() | kMissionUser);
    home.set_fake_home(r.home->lat, r.home->lon);
    home.show_fake_home(true);
  }
  if (!r.elev_points.empty()) EvCache::update_all_wp_elevations(r.elev_points);
  // Runs after the rows are in the store, since the markers are made from the list.
  if (markers_) markers_->add_list_store();
  // A pending calculation is replaced, so several imports in a row end in one. The last argument
  // is the idle priority, not a delay.
  calc_idle_.disconnect();
  calc_idle_ = Glib::signal_idle().connect(
      [this] {
        calc_mission();
        return false;
      },
      200);
}

// Unlike the import, this computes the statistics at once, so the label and the preview items show
// the empty list on return.
void ListBox::clear_mission() {
  purge();
  if (markers_) markers_->remove_all();
  set_have_rth(false);
  set_lastid(0);
  calc_mission();
  auto& home = core_.neighbours().fake_home();
  home.set_usedby(home.get_usedby() & ~kMissionUser);
  unset_fake_home();
}

void ListBox::insert_item(MSPAction action, double lat, double lon) {
  WpRow r;
  r.action = action;
  r.type = msp::get_wpname(action);
  r.lat = lat;
  r.lon = lon;
  r.alt = static_cast<int>(core_.settings().get_altitude());
  // The id count rises for an RTH too, but its number stays blank. With lastid_ at 3, a waypoint
  // becomes "4", while an RTH sets lastid_ to 4 and shows nothing.
  set_lastid(lastid_ + 1);
  if (action != MSPAction::RTH) r.idx = std::to_string(lastid_);
  append_row(r);
  if (markers_) {
    // A point with a place of its own gets one new marker. Other actions alter how existing
    // markers are drawn or linked, so all are rebuilt.
    if (wp_rows::is_geographic(action) || action == MSPAction::UNASSIGNED)
      markers_->add_single_element(store_->children().size() - 1, false);
    else
      markers_->add_list_store();
  }
}

bool ListBox::validate_mission(const std::vector<MissionItem>& items) const {
  return wp_rows::validate_mission(rows(), items);
}

// next_row_for() may add a row to the local copy when no suitable one follows. Just in that case,
// seen by the changed size, is the new row inserted in the store too and the id count taken over.
size_t ListBox::get_next_iter_for(MSPAction act, size_t index) {
  auto rs = rows();
  int lastid = lastid_;
  const size_t before = rs.size();
  const size_t at = wp_rows::next_row_for(rs, act, index, lastid);
  if (rs.size() != before) {
    write_row(store_->insert(iter_at(at)), rs[at]);
    set_lastid(lastid);
  }
  return at;
}

std::optional<int> ListBox::try_delete_for(MSPAction act, size_t index) const {
  return wp_rows::try_delete_for(rows(), act, index);
}

// ---- markers ----

bool ListBox::wp_has_rth(size_t row) const {
  // The addition is on the left side, so an empty store or the last row gives false without any
  // subtraction below zero.
  return row + 1 < store_->children().size() && row_at(row + 1).is(MSPAction::RTH);
}

std::optional<std::string> ListBox::get_marker_tip(int number) const {
  std::optional<int> elevation;
  // A point whose elevation is not known leaves the optional empty, and the tip is made without
  // it.
  if (int e = 0; EvCache::get_elev(number, e)) elevation = e;
  return mission_stats::marker_tip(rows(), number, elevation, shown_mission_home());
}

// Notes which marker was clicked; pop_marker_menu() opens the menu later, and pop_menu_delete()
// uses the same number.
void ListBox::set_popup_needed(int number) {
  popup_no_ = number;
  popup_wanted_ = true;
}

// Changes the row in place and reports whether it did, so the caller knows if the marker needs
// redrawing. Rows of another type are left alone.
bool ListBox::set_row_waypoint_if_unassigned(size_t row) {
  auto it = iter_at(row);
  if (!it || (*it)[cols_.action] != static_cast<int>(MSPAction::UNASSIGNED)) return false;
  (*it)[cols_.type] = msp::get_wpname(MSPAction::WAYPOINT);
  (*it)[cols_.action] = static_cast<int>(MSPAction::WAYPOINT);
  return true;
}

// Runs the mission dry and stores the leg texts in the rows' tips. rs must match the store row by
// row, because results are written by index.
mission_stats::DryRun ListBox::run_statistics(const std::vector<WpRow>& rs, double extra) {
  // A speed of 0 means none is stored yet, so the setting is taken and kept from here on.
  if (mission_speed_ == 0) mission_speed_ = core_.settings().get_nav_speed();
  auto run = mission_stats::dry_run(rs, mission_speed_, extra);
  if (run.previewer) previewer_ = run.previewer;
  // Without measured legs there are no texts to store, and the tips and the id count stay as they
  // were.
  if (!run.measured) return run;
  // The rows' iterators once: a leg must not walk the store to find its row.
  std::vector<Gtk::TreeIter> its;
  its.reserve(rs.size());
  for (auto it = store_->children().begin(); it; ++it) its.push_back(it);
  // Only texts that changed are written: every write is a change of its row, which ends a
  // cell edit under way there.
  for (const auto& [row, text] : run.tips) {
    if (row < its.size()) {
      const Glib::ustring now = (*its[row])[cols_.tip];
      if (now.raw() != text) (*its[row])[cols_.tip] = text;
    } else
      std::fprintf(stderr, "invalid iter for %d\n", static_cast<int>(row));
  }
  // The count now equals the number of rows, whatever earlier insertions left in it.
  set_lastid(static_cast<int>(rs.size()));
  return run;
}

std::optional<ListBox::MissionDist> ListBox::calc_mission_dist() {
  const auto run = run_statistics(rows(), 0.0);
  if (!run.ok) return std::nullopt;
  return MissionDist{run.dist, run.loiter, run.time};
}

// Refreshes whatever depends on the whole list: the label, the leg texts and which menu items can
// be used. An empty list skips the dry run and still updates the rest.
void ListBox::calc_mission(double extra) {
  const auto rs = rows();
  const std::string text = rs.empty() ? mission_stats::label(true, {})
                                      : mission_stats::label(false, run_statistics(rs, extra));
  if (mission_label_) mission_label_->set_text(text);
  // A preview needs at least two rows; a single point has no leg to fly.
  previewable_ = rs.size() >= 2;
  update_preview_items();
  update_tool_items(rs.size());
}

void ListBox::update_preview_items() {
  using P = PreviewFlight::Phase;
  const P phase = preview_.phase();
  // Both menus offer the preview and have to agree. The list's item is null until create_view()
  // has run, hence the check in the loop.
  for (Gtk::MenuItem* item : {tote_item("Preview Mission"), marker_item("Preview Mission")}) {
    if (!item) continue;
    // A finished flight keeps "Stop preview", insensitive, until its craft goes.
    item->set_label(phase == P::IDLE ? "Preview Mission" : "Stop preview");
    // Sensitive in flight, to stop it, and when idle with enough rows: idle with one row is
    // insensitive, idle with two is not.
    item->set_sensitive(phase == P::FLYING || (phase == P::IDLE && previewable_));
  }
}

void ListBox::toggle_mission_preview_state() {
  Gtk::MenuItem* item = tote_item("Preview Mission");
  // Other callers than the menu reach this too, so a state that bars the item bars them as well.
  if (item && !item->get_sensitive()) return;
  std::optional<HomePos> home;
  if (auto h = shown_mission_home()) home = HomePos{h->lat, h->lon, true};
  std::optional<bool> is_mr;
  // Type 0 means the craft type is not known; is_mr then stays empty, so the preview is not told a
  // wrong kind.
  if (const int type = core_.get_mrtype(); type != 0) is_mr = Craft::is_mr(type);
  preview_.toggle(to_mission(), home, is_mr);
}

int ListBox::misc_icon_size() const { return core_.settings().get_misciconsize(); }

// The home as the user sees it in use: a position that nobody claims counts as no home.
std::optional<geo::Position> ListBox::shown_mission_home() const {
  const auto& home = core_.neighbours().fake_home();
  if (!home.get_has_loc() || home.get_usedby() == 0) return std::nullopt;
  return geo::Position{home.get_xlat(), home.get_xlon()};
}

void ListBox::connect_markers(TOVOMarkers* markers) {
  // Cut first, so that a replaced marker layer cannot go on moving rows. Passing null just
  // detaches the list.
  wp_moved_.disconnect();
  markers_ = markers;
  if (markers_)
    wp_moved_ = markers_->signal_wp_moved().connect(sigc::mem_fun(*this, &ListBox::on_wp_moved));
}

// Follows a marker being dragged by writing its position straight into the row, without an import
// that would destroy the marker in hand. The elevation is asked for only at the end of the drag,
// not for each step.
void ListBox::on_wp_moved(int number, double lat, double lon, bool final) {
  if (auto r = wp_rows::row_for_number(rows(), number)) {
    auto it = iter_at(*r);
    (*it)[cols_.lat] = lat;
    (*it)[cols_.lon] = lon;
  }
  core_.update_pointer_pos(lat, lon);
  if (final) EvCache::update_single_elevation(number, lat, lon);
}

// ---- the mission home ----

void ListBox::set_fake_home(double lat, double lon) {
  auto& home = core_.neighbours().fake_home();
  // 0, 0 stands for "no position given". A home already within the view, edges included, stays
  // where it is; otherwise it is put in the centre, where the user can see it.
  if (lat == 0 && lon == 0) {
    const auto c = core_.neighbours().map_view().get_centre();
    const auto b = core_.neighbours().map_view().get_bbox();
    const bool inside = home.get_has_loc() && home.get_xlat() >= b.bottom &&
                        home.get_xlat() <= b.top && home.get_xlon() >= b.left &&
                        home.get_xlon() <= b.right;
    if (!inside) home.set_fake_home(c.lat, c.lon);
  } else {
    home.set_fake_home(lat, lon);
  }
  home.show_fake_home(true);
}

void ListBox::set_fake_home_pos(double lat, double lon) {
  core_.neighbours().fake_home().set_fake_home(lat, lon);
}

void ListBox::unset_fake_home() {
  auto& home = core_.neighbours().fake_home();
  // Callers clear their own bit first. While any bit is left the marker stays on the map.
  if (home.get_usedby() == 0) home.show_fake_home(false);
}

void ListBox::reset_fake_home() {
  unset_fake_home();
  // A hidden marker forgets where it was, so the next showing starts from the view.
  if (auto* marker = dynamic_cast<FakeHome*>(&core_.neighbours().fake_home()))
    marker->reset_fake_home();
}

// ---- deletion and type changes ----

void ListBox::delete_id_list(const std::vector<int>& ids) {
  // Numbers, not row indices, are passed on, and the result goes through a full import, so the
  // remaining points are numbered afresh.
  apply_rows(wp_rows::delete_ids(rows(), ids));
}

void ListBox::menu_delete() {
  const auto rs = rows();
  std::vector<int> ids;
  for (const auto& ref : list_selected_refs(true))
    ids.push_back(wp_rows::number_of(rs, static_cast<size_t>(ref.get_path()[0])));
  // One JUMP target among the ids refuses the whole deletion; no part of the selection is removed.
  // The check runs on the rows before any change.
  if (auto n = wp_rows::refused_deletion(rs, ids)) {
    char text[96];
    std::snprintf(text, sizeof text, "Cowardly refusing to delete JUMP target  WP %d", *n);
    core_.warning_box(text, MessageType::ERROR, 60);
    return;
  }
  delete_id_list(ids);
  calc_mission();
}

// Makes the clicked point the sole selection, then takes the ordinary path, so the JUMP target
// rule holds here as well.
void ListBox::pop_menu_delete() {
  auto target = wp_rows::pop_delete_target(rows(), popup_no_);
  if (!target) return;
  set_selection(iter_at(*target));
  menu_delete();
}

void ListBox::update_marker_type(const Gtk::TreeIter& iter, const Glib::ustring& typ) {
  auto rs = rows();
  // The map centre is passed along so that a type which needs a position can be given one when the
  // row has none.
  const auto change = wp_rows::update_type(rs, index_of(iter), typ.raw(),
                                           core_.neighbours().map_view().get_centre());
  // Stops before the import, which would needlessly rebuild the markers and drop the selection.
  if (change == wp_rows::TypeChange::None) return;
  if (change == wp_rows::TypeChange::RthAdded) set_have_rth(true);
  apply_rows(rs);
}

// ---- the view ----

void ListBox::save_serstate() {
  // Parks the serial state while a cell is edited and remembers what restore_serstate() compares
  // with. The change flag is reset here, so only a loss during this edit counts.
  saved_state_ = core_.get_serstate();
  saved_available_ = core_.link().get_available();
  link_changed_ = false;
  core_.set_serstate(TOVOSERSTATE::NONE);
}

void ListBox::restore_serstate() {
  // A link that went away or came up during the edit has a state of its own by now.
  if (link_changed_ || core_.link().get_available() != saved_available_) return;
  core_.set_serstate(saved_state_);
}

// Adds a column whose text is made from the row whenever a cell is drawn, so a change in the store
// needs no second copy of the text. An editable column holds the serial state from the start of an
// edit to its end or cancellation.
void ListBox::add_text_column(const char* title, C col, bool editable) {
  auto* cell = Gtk::make_managed<Gtk::CellRendererText>();
  auto* column = Gtk::make_managed<Gtk::TreeViewColumn>(title, *cell);
  column->set_resizable(true);
  // append_column() returns the number of columns, so one less is this column's index;
  // view_columns_ relies on that order.
  const int n = view_.append_column(*column) - 1;
  view_columns_[static_cast<size_t>(n)] = column;
  const bool dms = core_.settings().get_dms();
  column->set_cell_data_func(
      *cell, [this, cell, col, dms](Gtk::CellRenderer*, const Gtk::TreeIter& it) {
        // The id is shown as stored, without building a whole row first.
        if (col == C::IDX) {
          cell->property_text() = Glib::ustring((*it)[cols_.idx]);
          return;
        }
        cell->property_text() = wp_rows::display_text(row_at(index_of(it)), col, dms);
      });
  if (!editable) return;
  cell->property_editable() = true;
  cell->signal_editing_started().connect(
      [this](Gtk::CellEditable*, const Glib::ustring&) { save_serstate(); });
  cell->signal_editing_canceled().connect([this] { restore_serstate(); });
  cell->signal_edited().connect([this, col](const Glib::ustring& path, const Glib::ustring& text) {
    restore_serstate();
    list_validate(path, text, col);
  });
}

// Builds the columns, their edit handlers and the list's menu; call it once, before anything opens
// that menu. Column order matters: ID is 0, Type 1, the six value columns 2 to 7 and FBH 8, and
// these positions are used again when titles change.
void ListBox::create_view() {
  view_.set_model(store_);
  view_.set_tooltip_column(static_cast<int>(C::TIP));
  view_.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE);
  view_.set_headers_visible(true);
  // GTK carries out a drag by itself as an insertion and a deletion; the row-deleted handler set
  // up in the constructor then renumbers the rows.
  view_.set_reorderable(true);

  add_text_column("ID", C::IDX, false);

  auto* combo = Gtk::make_managed<Gtk::CellRendererCombo>();
  auto* type_col = Gtk::make_managed<Gtk::TreeViewColumn>("Type", *combo);
  type_col->set_resizable(true);
  view_columns_[1] = type_col;
  view_.append_column(*type_col);
  type_col->add_attribute(combo->property_text(), cols_.type);
  combo->property_model() = type_model_;
  combo->property_text_column() = 0;
  combo->property_has_entry() = false;
  combo->property_editable() = true;
  combo->signal_editing_started().connect(
      [this](Gtk::CellEditable*, const Glib::ustring&) { save_serstate(); });
  combo->signal_editing_canceled().connect([this] { restore_serstate(); });
  combo->signal_edited().connect([this](const Glib::ustring& path, const Glib::ustring& text) {
    // The type change runs first: the new rows are there before the link is given back.
    if (auto it = store_->get_iter(path)) update_marker_type(it, text);
    restore_serstate();
  });

  add_text_column("Lat.", C::LAT, true);
  add_text_column("Lon.", C::LON, true);
  add_text_column("Alt.", C::ALT, true);
  add_text_column("P1", C::INT1, true);
  add_text_column("P2", C::INT2, true);
  add_text_column("P3", C::INT3, true);

  auto* toggle = Gtk::make_managed<Gtk::CellRendererToggle>();
  toggle->property_active() = false;
  auto* fbh = Gtk::make_managed<Gtk::TreeViewColumn>("FBH", *toggle);
  fbh->set_resizable(true);
  view_columns_[8] = fbh;
  view_.append_column(*fbh);
  fbh->set_cell_data_func(*toggle, [this, toggle](Gtk::CellRenderer*, const Gtk::TreeIter& it) {
    const auto a = static_cast<MSPAction>(static_cast<int>((*it)[cols_.action]));
    // Only these three types can be tied to the home. For other rows the box is hidden, so it
    // cannot be toggled.
    const bool shown =
        a == MSPAction::WAYPOINT || a == MSPAction::POSHOLD_TIME || a == MSPAction::LAND;
    toggle->property_visible() = shown;
    toggle->property_sensitive() = shown;
    toggle->property_active() = (*it)[cols_.flag] != 0;
  });
  toggle->signal_toggled().connect([this](const Glib::ustring& path) { toggle_fbh(path); });

  view_.get_selection()->signal_changed().connect([this] { update_selected_cols(); });
  // The false at the end connects ahead of GTK's own handler, and true for a right click ends the
  // event there. Otherwise that click would reduce a multiple selection to one row before the menu
  // opened.
  view_.signal_button_press_event().connect(
      [this](GdkEventButton* e) {
        if (e->type != GDK_BUTTON_PRESS || e->button != 3) return false;
        show_tote_popup(e);
        return true;
      },
      false);

  add_item(tote_menu_, tote_items_, "Move Up", [this] { show_item("Up"); });
  add_item(tote_menu_, tote_items_, "Move Down", [this] { show_item("Down"); });
  add_item(tote_menu_, tote_items_, "Delete (Selection)", [this] { menu_delete(); });
  add_item(tote_menu_, tote_items_, "Insert", [this] { menu_insert(); });
  // The tools' items: each does nothing while the window has no tools for the list.
  using Tool = std::function<void(EditorTools&)>;
  // Wraps an item that needs the tools. They are looked up at the click, not now, as they come
  // later than the view; until then the item is insensitive.
  auto tool = [this](const char* label, Tool f) {
    add_item(
        tote_menu_, tote_items_, label,
        [this, f] {
          if (tools_) f(*tools_);
        },
        false);
  };
  tool("Set altitudes (Selection)", [](EditorTools& t) { t.set_alts(true); });
  tool("Set zero value altitudes (Selection)", [](EditorTools& t) { t.set_alts(false); });
  tool("Set leg speeds (Selection)", [](EditorTools& t) { t.set_speeds(true); });
  tool("Set zero leg speeds (Selection)", [](EditorTools& t) { t.set_speeds(false); });
  tool("Add shape", [](EditorTools& t) { t.add_shapes(); });
  tool("Delta Location Update (Selection)", [](EditorTools& t) { t.do_deltas(); });
  tool("Convert Altitudes (selection, inet)", [](EditorTools& t) { t.cvt_alt_mode(); });
  tool("Update LAND offset (selected, inet)", [](EditorTools& t) { t.land_set_mode(); });
  add_item(tote_menu_, tote_items_, "Clear Mission", [this] { clear_mission(); });
  add_item(tote_menu_, tote_items_, "Clear Mission Home", [this] {
    auto& home = core_.neighbours().fake_home();
    // Takes away only the mission's claim, so a home still used by a dialog stays visible.
    home.set_usedby(home.get_usedby() & ~kMissionUser);
    unset_fake_home();
    EvCache::set_elev(EvCache::HOME, EvCache::UNAVAILABLE);
  });
  tool("Terrain Analysis", [](EditorTools& t) { t.terrain_mission(); });
  tool("Replicate Waypoints", [](EditorTools& t) { t.replicate_mission(); });
  add_item(
      tote_menu_, tote_items_, "Preview Mission", [this] { toggle_mission_preview_state(); },
      false);
  tote_menu_.show_all();
}

void ListBox::toggle_fbh(const Glib::ustring& path) {
  auto it = store_->get_iter(path);
  if (!it) return;
  const size_t index = index_of(it);
  // Taken before the renumbering, which voids the iterator; the marker is looked up by this number
  // afterwards.
  const int number = wp_rows::number_of(rows(), index);
  const bool was_on = (*it)[cols_.flag] != 0;
  if (!was_on) {
    (*it)[cols_.flag] = static_cast<int>(MissionItem::FLAG_HOME);
    // Without a mission home the point keeps its place (not 0°N 0°E) until one is set.
    const auto& home = core_.neighbours().fake_home();
    if (home.get_has_loc()) {
      (*it)[cols_.lat] = home.get_xlat();
      (*it)[cols_.lon] = home.get_xlon();
    }
    // The import rebuilds the rows and markers, so the point is drawn at the home. The iterator
    // must not be used after it.
    renumber_steps();
    return;
  }
  (*it)[cols_.flag] = 0;
  renumber_steps();
  if (!markers_) return;
  // The markers of fly-by-home points all stand on the mission home: the one turned off
  // comes to the top so that it can be taken away.
  if (auto* m = markers_->get_marker_for_idx(number))
    if (ClutterActor* parent = clutter_actor_get_parent(CLUTTER_ACTOR(m)))
      clutter_actor_set_child_above_sibling(parent, CLUTTER_ACTOR(m), nullptr);
}

// Indices in list order, top to bottom. They hold just until the rows change.
std::vector<size_t> ListBox::selected_indices() const {
  std::vector<size_t> out;
  for (const auto& p : view_.get_selection()->get_selected_rows())
    out.push_back(static_cast<size_t>(p[0]));
  return out;
}

// Row references keep following their rows when others are moved or deleted, which plain paths do
// not. Reversed, the list starts with the lowest row.
std::vector<Gtk::TreeRowReference> ListBox::list_selected_refs(bool reverse) const {
  std::vector<Gtk::TreeRowReference> refs;
  for (const auto& p : view_.get_selection()->get_selected_rows()) refs.emplace_back(store_, p);
  if (reverse) std::reverse(refs.begin(), refs.end());
  return refs;
}

// Sets the sensitivity from the selection at the moment of the click. Each lookup is used without
// a null check, so create_view() must have run and the labels must match its own exactly.
void ListBox::show_tote_popup(GdkEventButton* e) {
  const auto rs = rows();
  const auto sel = selected_indices();
  const auto s = wp_rows::menu_sensitivity(rs, sel, core_.neighbours().fake_home().get_usedby());
  tote_item("Move Up")->set_sensitive(s.move_up);
  tote_item("Move Down")->set_sensitive(s.move_down);
  tote_item("Delete (Selection)")->set_sensitive(s.delete_selection);
  tote_item("Insert")->set_sensitive(true);
  tote_item("Clear Mission")->set_sensitive(s.clear_mission);
  tote_item("Clear Mission Home")->set_sensitive(s.clear_home);
  // The tools' items; "Terrain Analysis" and "Replicate Waypoints" follow the statistics.
  const bool t = tools_ != nullptr;
  for (const char* label : {"Set altitudes (Selection)", "Set zero value altitudes (Selection)"})
    tote_item(label)->set_sensitive(t && s.alts);
  for (const char* label : {"Set leg speeds (Selection)", "Set zero leg speeds (Selection)"})
    tote_item(label)->set_sensitive(t && s.speeds);
  tote_item("Add shape")->set_sensitive(t && s.add_shape);
  tote_item("Delta Location Update (Selection)")->set_sensitive(t && s.delta);
  tote_item("Convert Altitudes (selection, inet)")->set_sensitive(t && s.convert_alts);
  tote_item("Update LAND offset (selected, inet)")->set_sensitive(t && s.land_offset);
  tote_menu_.popup_at_pointer(reinterpret_cast<GdkEvent*>(e));
}

// Opens the menu only for a click noted by set_popup_needed(). False leaves the event to others;
// the request is used up once the menu shows, so a later click elsewhere does not reopen it.
bool ListBox::pop_marker_menu(GdkEventButton* e) {
  if (!popup_wanted_) return false;
  const auto rs = rows();
  auto r = wp_rows::row_for_number(rs, popup_no_);
  if (!r) return false;
  char title[32];
  std::snprintf(title, sizeof title, "WP: %d", wp_rows::number_of(rs, *r));
  marker_title_->set_label(title);
  marker_item("Terrain Analysis")->set_sensitive(tote_item("Terrain Analysis")->get_sensitive());
  marker_menu_.popup_at_pointer(reinterpret_cast<GdkEvent*>(e));
  popup_wanted_ = false;
  return true;
}

void ListBox::set_selection(const Gtk::TreeIter& iter) {
  auto sel = view_.get_selection();
  sel->unselect_all();
  // An invalid iterator simply leaves nothing selected.
  if (iter) sel->select(iter);
}

void ListBox::unset_selection() { view_.get_selection()->unselect_all(); }

// Brings the row's marker above its siblings and, with ring set, puts the ring round it. Rows
// without a marker are passed over.
void ListBox::raise_iter_wp(const Gtk::TreeIter& iter, bool ring) {
  if (!markers_ || !iter) return;
  const auto rs = rows();
  const size_t index = index_of(iter);
  auto* m = markers_->get_marker_for_idx(wp_rows::number_of(rs, index));
  if (!m) return;
  if (ClutterActor* parent = clutter_actor_get_parent(CLUTTER_ACTOR(m)))
    clutter_actor_set_child_above_sibling(parent, CLUTTER_ACTOR(m), nullptr);
  if (!ring) return;
  // An RTH leads to the home, so the ring is drawn there.
  if (rs[index].is(MSPAction::RTH))
    markers_->set_home_ring();
  else
    markers_->set_ring(CHAMPLAIN_MARKER(m));
}

void ListBox::raise_wp(int n) {
  if (n > 0) {
    if (auto r = wp_rows::row_for_number(rows(), n)) {
      const auto it = iter_at(*r);
      if (row_at(*r).is(MSPAction::RTH)) {
        if (markers_) markers_->set_home_ring();
      } else {
        raise_iter_wp(it, true);
      }
    }
  }
  if (n >= 0) raise_iter_wp(iter_at(static_cast<size_t>(n)), false);
}

// Moves the first selected row by one place; at either end nothing moves. The store reports the
// reordering, and the numbers follow from the idle call.
void ListBox::show_item(std::string_view dir) {
  const auto sel = selected_indices();
  if (!sel.empty()) {
    const size_t i = sel.front();
    const size_t n = store_->children().size();
    if (dir == "Up" && i > 0)
      store_->move(iter_at(i), iter_at(i - 1));
    else if (dir == "Down" && i + 1 < n)
      store_->move(iter_at(i + 1), iter_at(i));
  }
  calc_mission();
}

void ListBox::menu_insert() {
  // A new point starts in the middle of the map, where it is visible and can be dragged.
  const auto c = core_.neighbours().map_view().get_centre();
  insert_item(MSPAction::WAYPOINT, c.lat, c.lon);
  calc_mission();
}

void ListBox::list_validate(const Glib::ustring& path, const Glib::ustring& text, C col) {
  auto it = store_->get_iter(path);
  if (!it) return;
  auto rs = rows();
  const size_t index = index_of(it);
  std::optional<bool> lands;
  // The edit is tried on a copy. A refused text comes back as Dropped and the store keeps its old
  // value; otherwise the one changed row is written back, and the markers are rebuilt only when
  // asked for.
  const auto r = wp_rows::edit_cell(rs, index, col, text.raw(), lastid_, &lands);
  if (lands && markers_) markers_->set_rth_icon(*lands);
  if (r == wp_rows::EditResult::Dropped) return;
  write_row(it, rs[index]);
  if (r == wp_rows::EditResult::Redraw && markers_) markers_->add_list_store();
  calc_mission();
}

void ListBox::update_selected_cols() {
  const auto sel = selected_indices();
  // The meaning of the values depends on the row's type, so the titles follow a single selected
  // row. With none or several selected they stay as they were.
  if (sel.size() == 1) {
    if (auto titles = wp_rows::column_titles(row_at(sel[0]).action))
      for (size_t i = 0; i < 6; ++i) view_columns_[i + 2]->set_title((*titles)[i]);
  }
  // Raised in list order, so of several overlapping markers the last selected row's ends on top.
  for (size_t i : sel) raise_iter_wp(iter_at(i), false);
}

void ListBox::toggle_editor_state() {
  if (!dock_) return;
  // A docked editor is first popped out; after that the same command hides and shows its window by
  // turns.
  if (!dock_->get_floating())
    dock_->pop_out();
  else if (dock_->visible())
    dock_->hide();
  else
    dock_->show();
}

}  // namespace gui
