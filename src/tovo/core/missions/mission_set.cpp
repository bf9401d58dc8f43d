// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/mission_set.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/missions/multi_m.hpp"
#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"

namespace {

// Holds the set of missions being edited and keeps it in step with the list editor, the chooser,
// the map and the navigation status. Files, text from outside and waypoint arrays fill missions_,
// and active_ picks the one shown in the editor. Edits live in the list box until
// store_editor_mission() or get_mission_data() copies them back. snapshot_ is the set as last
// loaded, saved or cleared, and is_clean() compares against it. guard_ keeps a chooser change from
// writing the editor's old content over a freshly filled set.
bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool is_json(const std::string& path) { return ends_with(path, ".json"); }

// The coordinates of these items do not count as places on the map, so centre_mission() leaves
// them out of its box.
bool no_position(const MissionItem& it) {
  return it.is(MSPAction::JUMP) || it.is(MSPAction::SET_HEAD) || it.is(MSPAction::RTH);
}

std::optional<std::vector<Mission>> read_file(const std::string& path) {
  return is_json(path) ? json_io::read_json_file(path) : xml_io::read_xml_file(path);
}

// The highest zoom at which the box fits the map as it is shown now.
int guess_zoom(const MapView& map, double dlat, double dlon) {
  const auto box = map.get_bbox();
  const int zoom = map.get_zoom();
  const double vw = std::fabs(box.right - box.left), vh = std::fabs(box.top - box.bottom);
  // A single point, or points in one line along an axis, gives a box without width or height. The
  // logarithms below need positive spans, so the current zoom is kept, but at least 1.
  if (vw <= 0 || vh <= 0 || dlat <= 0 || dlon <= 0) return zoom > 0 ? zoom : 1;
  // One zoom level halves the span shown. A view 0.4 degrees wide at zoom 10 and a box 0.1 wide
  // give 10 + log2(4) = 12. The smaller result of the two axes wins and is rounded down, so that
  // the box fits both ways.
  const double zx = zoom + std::log2(vw / dlon), zy = zoom + std::log2(vh / dlat);
  return std::clamp(static_cast<int>(std::floor(std::min(zx, zy))), 1, 20);
}

}  // namespace

void MissionSet::set_nm_pts(uint8_t n) {
  nm_pts_ = n;
  core_.neighbours().nav_status().set_nm_pts(n);
}

void MissionSet::set_have_rth(bool rth) {
  have_rth_ = rth;
  core_.neighbours().nav_status().set_have_rth(rth);
}

uint32_t MissionSet::point_count() const { return multi_m::mission_point_count(missions_); }

// The comparison goes by position, so the same missions in another order count as a change.
bool MissionSet::is_clean() const {
  if (missions_.size() != snapshot_.size()) return false;
  for (size_t i = 0; i < missions_.size(); ++i) {
    if (!missions_[i].is_equal(snapshot_[i])) return false;
  }
  return true;
}

// The snapshot is made of clones, so later edits in missions_ do not reach it.
void MissionSet::refresh_snapshot() {
  snapshot_.clear();
  for (const auto& m : missions_) snapshot_.push_back(Mission::new_clone(m));
}

// The snapshot is left alone here, so a set that differs from it counts as unsaved.
void MissionSet::set_missions(std::vector<Mission> missions) {
  missions_ = std::move(missions);
  if (active_ >= missions_.size()) active_ = 0;
}

bool MissionSet::autoland() const {
  return core_.settings().get_rth_autoland() && Craft::is_mr(core_.get_mrtype());
}

void MissionSet::update_title(const std::string& path) {
  gchar* base = g_path_get_basename(path.c_str());
  core_.neighbours().main_window().set_title(std::string("tovo = ") + base);
  g_free(base);
}

// The index check also covers an empty set, where there is no slot to write to.
void MissionSet::store_editor_mission() {
  if (active_ < missions_.size()) missions_[active_] = core_.neighbours().list_box().to_mission();
}

// ---- files ----

std::optional<Mission> MissionSet::open_mission_file(const std::string& path, bool append) {
  // Held until the new set is in place. Otherwise the chooser change made by
  // setup_mission_from_mm() would store the old editor content into a slot of the new set.
  guard_ = true;
  auto read = read_file(path);
  // A file that reads well but holds no points is refused too, before the set or the pending index
  // is touched.
  if (!read || multi_m::mission_point_count(*read) == 0) {
    guard_ = false;
    return std::nullopt;
  }
  auto& pending = core_.state().ident.mm_index;
  // Counted now, because appending moves the missions out of *read.
  const uint32_t file_points = multi_m::mission_point_count(*read);
  if (append) {
    // The pending index counts within the file, so it is shifted past the missions already
    // present: with 3 loaded, index 1 becomes 4, the second mission of the file.
    pending += static_cast<int>(missions_.size());
    for (auto& m : *read) missions_.push_back(std::move(m));
    if (missions_.size() > kMaxMissions) {
      char text[160];
      snprintf(text, sizeof text,
               "Mission set count (%d) exceeds firmware maximum of 9.\nYou will not be able to "
               "download the whole set to the FC",
               static_cast<int>(missions_.size()));
      core_.warning_box(text, MessageType::WARNING, 30);
    }
  } else {
    missions_ = std::move(*read);
    // Only a replacing load refreshes the snapshot. After an append it stays behind, so that
    // is_clean() reports the added missions.
    refresh_snapshot();
  }
  const uint32_t limit = core_.state().ident.max_wps;
  if (file_points > limit) {
    char text[160];
    snprintf(text, sizeof text,
             "Total number of WP (%u) exceeds firmware maximum (%u).\nYou will not be able to "
             "download the whole set to the FC",
             file_points, limit);
    core_.warning_box(text, MessageType::WARNING, 30);
  }
  std::optional<Mission> active;
  if (!missions_.empty()) active = setup_mission_from_mm();
  guard_ = false;
  return active;
}

bool MissionSet::load_file(const std::string& path, bool warn, bool append) {
  if (!open_mission_file(path, append)) {
    if (warn) core_.warning_box("Failed to open file", MessageType::WARNING, 0);
    return false;
  }
  current_file_ = path;
  update_title(path);
  return true;
}

// Known endings are kept as they are and others get one appended: "field.txt" becomes
// "field.txt.json" when the setting is "j", else "field.txt.mission".
std::string MissionSet::save_name(const std::string& path) const {
  if (ends_with(path, ".mission") || ends_with(path, ".xml") || ends_with(path, ".json")) {
    return path;
  }
  const auto kind = core_.settings().get_mission_file_type();
  return path + (kind && *kind == "j" ? ".json" : ".mission");
}

// Takes the mission out of the editor, adds distance and times if they can be computed, and writes
// it to the active slot. When active_ points at no mission, it is appended and becomes the active
// one.
Mission MissionSet::get_mission_data() {
  auto& lb = core_.neighbours().list_box();
  Mission m = lb.to_mission();
  if (auto d = lb.calc_mission_dist()) {
    m.distance = d->distance;
    m.fly_time = d->total;
    m.loiter_time = d->loiter;
  }
  if (auto v = core_.settings().get_compat_vers()) m.version = *v;
  editor_points_ = m.get_ways();
  if (active_ < missions_.size()) {
    missions_[active_] = m;
  } else {
    missions_.push_back(m);
    active_ = missions_.size() - 1;
  }
  return m;
}

bool MissionSet::save_mission_file(const std::string& path, uint32_t mask, std::string* error) {
  const std::string name = save_name(path);
  // This also writes the editor's content into missions_, so it must come before the loop that
  // collects what is saved.
  const Mission m = get_mission_data();
  std::vector<Mission> keep;
  for (size_t i = 0; i < missions_.size(); ++i) {
    // A set bit leaves that mission out: mask 6 (binary 110) on a set of three writes only the
    // first. The test against 32 avoids a shift as wide as the mask itself, which is undefined.
    if (i < 32 && (mask & (1u << i))) continue;
    keep.push_back(missions_[i]);
  }
  std::string why;
  bool ok;
  if (is_json(name)) {
    ok = json_io::to_json_file(name, keep, &why);
  } else {
    xml_io::WriteOptions opts;
    opts.uc = core_.settings().get_ucmissiontags();
    opts.meta = core_.settings().get_missionmetatag();
    // The variable only has to exist; its value is not looked at.
    opts.ugly = g_getenv("CFG_UGLY_XML") != nullptr;
    ok = xml_io::to_xml_file(name, keep, opts, &why);
  }
  if (!ok) {
    // The set stays unsaved, so quitting still asks.
    TovoLog::message("Save %s failed: %s\n", name.c_str(), why.c_str());
    core_.warning_box("Failed to save " + name + ":\n" + why, MessageType::ERROR, 0);
    if (error) *error = why;
    return false;
  }
  // Reached only after a successful write, so a failed one keeps the old snapshot, file name and
  // title.
  refresh_snapshot();
  current_file_ = name;
  update_title(name);
  core_.neighbours().mission_pix().get_mission_pix(m, name);
  return true;
}

void MissionSet::menu_save() {
  if (current_file_) {
    save_mission_file(*current_file_, 0);
  } else if (save_as_.empty()) {
    TovoLog::message("No mission file to save to\n");
  } else {
    // Nothing waits for the outcome here, unlike in check_mission_clean(), so the callback is
    // empty.
    save_as_.emit([](bool) {});
  }
}

// ---- the editor ----

void MissionSet::fill_chooser(bool select_last) {
  act_entries_.clear();
  // Labels count from 1 and positions from 0. Two missions give "1", "2" and "New", and position 2
  // then asks for a new mission.
  for (size_t i = 0; i < missions_.size(); ++i) act_entries_.push_back(std::to_string(i + 1));
  if (missions_.size() < kMaxMissions) {
    act_entries_.push_back("New");
  } else {
    TovoLog::message("MM size exceeded\n");
  }
  act_selected_ = select_last ? static_cast<int>(missions_.size()) - 1 : static_cast<int>(active_);
  // Selecting the last entry of an empty set would give -1.
  if (act_selected_ < 0) act_selected_ = 0;
  act_changed_.emit();
}

// Refills the entries and then applies the selection as if it had been chosen. With an empty set,
// position 0 is "New", so the set ends up with one empty mission.
void MissionSet::set_act_mission_combo(bool select_last) {
  fill_chooser(select_last);
  on_act_mission_changed(act_selected_);
}

void MissionSet::on_act_mission_changed(int position) {
  if (position < 0) return;
  // The editor still shows the mission being left, so it is stored before active_ moves on.
  if (!guard_ && !missions_.empty()) store_editor_mission();
  const size_t pos = static_cast<size_t>(position);
  if (pos >= missions_.size()) {
    // "New"
    if (missions_.size() >= kMaxMissions) return;
    // active_ is the index the new mission is about to get. The element is looked up again after
    // emplace_back(), which may move the whole vector.
    active_ = missions_.size();
    missions_.emplace_back();
    instantiate_mission(missions_[active_]);
    fill_chooser(true);
    return;
  }
  active_ = pos;
  if (missions_[pos].size() > 0) {
    instantiate_mission(missions_[pos]);
  } else {
    clear_mission();
  }
}

std::optional<Mission> MissionSet::setup_mission_from_mm() {
  guard_ = true;
  auto& pending = core_.state().ident.mm_index;
  // The pending index is used once and then reset. One outside the set, such as 4 with three
  // missions, falls back to the first.
  active_ = pending >= 0 && static_cast<size_t>(pending) < missions_.size()
                ? static_cast<size_t>(pending)
                : 0;
  set_act_mission_combo(false);
  pending = 0;
  std::optional<Mission> result;
  auto& lb = core_.neighbours().list_box();
  // Looked up only after the chooser call, which can add a mission and so move the elements. An
  // active mission without points gives an empty result.
  if (const Mission* m = active(); m && m->size() > 0) {
    lb.reset_fake_home();
    // The count is a uint8_t: 300 points are reported as 255, where a plain cast would give 44.
    set_nm_pts(static_cast<uint8_t>(std::min<size_t>(m->size(), 255)));
    editor_points_ = m->get_ways();
    // A zero in either coordinate is taken as no home stored with the mission.
    if (m->homey != 0.0 && m->homex != 0.0) {
      auto& fh = core_.neighbours().fake_home();
      // The field holds one bit per user of the fake home, so only the mission's own bit is added,
      // and clear_mission() removes only that one.
      fh.set_usedby(fh.get_usedby() | static_cast<uint32_t>(FakeHomeUSERS::Mission));
      lb.set_fake_home_pos(m->homey, m->homex);
      // Only the copy in editor_points_ gets the home position; the mission in missions_ keeps its
      // own values.
      for (auto& it : editor_points_) {
        if (it.flag == MissionItem::FLAG_HOME) {
          it.lat = m->homey;
          it.lon = m->homex;
        }
      }
    }
    result = *m;
  } else {
    set_nm_pts(kNoPoints);
    set_have_rth(false);
    editor_points_.clear();
  }
  guard_ = false;
  return result;
}

void MissionSet::instantiate_mission(Mission& mission) {
  auto& nb = core_.neighbours();
  const auto& st = core_.state();
  // While armed, the rings and trail of the current flight stay on the map.
  if (!st.flight.armed && nb.has_craft()) {
    nb.tovo_markers().remove_rings();
    nb.craft().init_trail();
  }
  auto& win = nb.main_window();
  win.set_label(MainWindow::Label::validated, "");
  nb.list_box().import_mission(mission, autoland());
  set_have_rth(nb.list_box().get_have_rth());
  centre_mission(mission);
  if (st.flight.home_known)
    nb.tovo_markers().add_home_point(st.flight.home.lat, st.flight.home.lon);
  // Callers may pass the stored element itself, which needs no copy. This comes after
  // centre_mission(), so that a copied mission carries its box, centre and zoom.
  if (active_ < missions_.size() && &missions_[active_] != &mission) missions_[active_] = mission;
  win.set_label(MainWindow::Label::validated, "✔");
}

void MissionSet::clear_mission() {
  auto& nb = core_.neighbours();
  nb.list_box().clear_mission();
  // The editor is already empty here, so an empty mission lands in the active slot, while the
  // other missions of the set stay. The snapshot follows, so the cleared set counts as saved.
  store_editor_mission();
  refresh_snapshot();
  current_file_.reset();
  set_nm_pts(kNoPoints);
  set_have_rth(false);
  auto& fh = nb.fake_home();
  fh.set_usedby(fh.get_usedby() & ~static_cast<uint32_t>(FakeHomeUSERS::Mission));
  nb.list_box().reset_fake_home();
}

void MissionSet::clear_mission_and_list() {
  clear_mission();
  core_.mission_transfer().clear_list();
}

void MissionSet::centre_mission(Mission& mission) {
  // The start values lie outside the range of latitudes and longitudes, so the first item with a
  // position replaces all four.
  double maxy = -999, miny = 999, maxx = -999, minx = 999;
  bool any = false;
  for (const auto& it : mission.ways()) {
    if (no_position(it)) continue;
    any = true;
    maxy = std::max(maxy, it.lat);
    miny = std::min(miny, it.lat);
    maxx = std::max(maxx, it.lon);
    minx = std::min(minx, it.lon);
  }
  // With no positions at all, the map and the mission's stored box stay as they were.
  if (!any) return;
  mission.maxy = maxy;
  mission.miny = miny;
  mission.maxx = maxx;
  mission.minx = minx;
  mission.cy = (maxy + miny) / 2;
  mission.cx = (maxx + minx) / 2;
  auto& map = core_.neighbours().map_view();
  // The map is centred first, because guess_zoom() works from the box the map shows.
  map.centre_on(mission.cy, mission.cx);
  const int zoom = guess_zoom(map, maxy - miny, maxx - minx);
  mission.zoom = static_cast<uint32_t>(zoom);
  map.set_zoom(zoom);
}

// Set bits mark the missions to drop: mask 5 (binary 101) on a set of four keeps the second and
// the fourth. The first one kept becomes active.
void MissionSet::mm_regenerate(uint32_t mask) {
  std::vector<Mission> keep;
  for (size_t i = 0; i < missions_.size(); ++i) {
    if (i < 32 && (mask & (1u << i))) continue;
    keep.push_back(std::move(missions_[i]));
  }
  core_.state().ident.mm_index = 0;
  missions_ = std::move(keep);
  active_ = 0;
  core_.neighbours().list_box().clear_mission();
  setup_mission_from_mm();
}

void MissionSet::remove_missions() {
  core_.neighbours().mdialog().run(missions_, "Remove Segments from Mission",
                                   [this](std::optional<uint32_t> mask) {
                                     // No mask means the dialog was given up, and the set stays
                                     // untouched.
                                     if (mask) mm_regenerate(*mask);
                                   });
}

// May return before either function has run: with unsaved changes the decision comes later, from
// the dialog's callback. This object must still exist then.
void MissionSet::check_mission_clean(std::function<void()> then, bool with_cancel,
                                     std::function<void()> abandoned) {
  // Edits still in the list box would otherwise be missed by the comparison.
  if (!missions_.empty()) store_editor_mission();
  if (is_clean()) {
    if (then) then();
    return;
  }
  // The continuation replaces or drops the set, so it runs only once the user let the
  // changes go or they are saved; a save that was cancelled or failed abandons it.
  auto go_on = [then = std::move(then), abandoned = std::move(abandoned)](bool proceed) {
    if (proceed) {
      if (then) then();
    } else if (abandoned) {
      abandoned();
    }
  };
  core_.neighbours().dirty_dialog().run(
      with_cancel, [this, go_on = std::move(go_on)](std::optional<DirtyDialog::Choice> c) {
        if (!c) {
          go_on(false);
        } else if (*c == DirtyDialog::Choice::DONT_SAVE) {
          go_on(true);
        } else if (current_file_) {
          go_on(save_mission_file(*current_file_, 0));
        } else if (save_as_.empty()) {
          TovoLog::message("No mission file to save to\n");
          go_on(false);
        } else {
          // The save-as handler has to call go_on with the outcome; until it does, neither
          // continuation runs.
          save_as_.emit(go_on);
        }
      });
}

// Looks for a home item in editor_points_, so that must be filled beforehand. The position set is
// the flight's home, not one stored in the mission.
void MissionSet::check_mission_home() {
  const bool has_h = std::any_of(editor_points_.begin(), editor_points_.end(),
                                 [](const auto& it) { return it.flag == MissionItem::FLAG_HOME; });
  if (!has_h) return;
  auto& nb = core_.neighbours();
  auto& fh = nb.fake_home();
  fh.set_usedby(fh.get_usedby() | static_cast<uint32_t>(FakeHomeUSERS::Mission));
  const auto& home = core_.state().flight.home;
  nb.list_box().set_fake_home_pos(home.lat, home.lon);
}

// ---- outside missions ----

void MissionSet::mqtt_mission(std::span<const MSP_WP> wps, int count) {
  // A negative count becomes 0, and a count larger than the span is cut to its size.
  const size_t n = std::min(wps.size(), static_cast<size_t>(std::max(count, 0)));
  const bool recip = core_.settings().get_recip_head();
  std::vector<MissionItem> items;
  for (size_t i = 0; i < n; ++i) {
    const MSP_WP& w = wps[i];
    MissionItem it;
    it.no = w.wp_no;
    it.action = w.action;
    // The incoming integers are scaled: a lat of 515000000 gives 51.5 degrees, and an alt of 5000
    // gives 50.
    it.lat = w.lat / 1e7;
    it.lon = w.lon / 1e7;
    it.alt = w.alt / 100;
    it.param1 = w.p1;
    // With the setting on, headings are turned round: 270 becomes 90. A -1 is passed through, as
    // it would otherwise turn into 179.
    if (it.is(MSPAction::SET_HEAD) && recip && it.param1 != -1) {
      it.param1 = (it.param1 + 180) % 360;
    }
    it.param2 = w.p2;
    it.param3 = w.p3;
    it.flag = w.flag;
    items.push_back(it);
  }
  // This forgets the current file and takes a snapshot of the emptied set, so a mission with
  // points stored below counts as an unsaved change.
  clear_mission();
  Mission m;
  for (auto& it : items) m.check_wp_sanity(it);
  // A return home counts only as the last item.
  const bool rth = !items.empty() && items.back().is(MSPAction::RTH);
  m.update_meta(items);
  auto& nb = core_.neighbours();
  nb.list_box().import_mission(m, autoland());
  nb.tovo_markers().add_list_store();
  editor_points_ = m.get_ways();
  set_nm_pts(static_cast<uint8_t>(std::min<size_t>(n, 255)));
  set_have_rth(rth);
  check_mission_home();
  if (active_ < missions_.size()) {
    missions_[active_] = std::move(m);
  } else {
    missions_.push_back(std::move(m));
    active_ = missions_.size() - 1;
  }
}

uint32_t MissionSet::set_mission_text(const std::string& text) {
  std::optional<std::vector<Mission>> read =
      !text.empty() && text[0] == '<' ? xml_io::read_xml_string(text) : json_io::from_json(text);
  // An outside set is no file: "menu-save" must not write it over the last one.
  current_file_.reset();
  // Text that cannot be read leaves an empty set; the previous missions are gone either way.
  missions_ = read ? std::move(*read) : std::vector<Mission>{};
  active_ = 0;
  core_.state().ident.mm_index = 0;
  if (missions_.empty()) {
    core_.neighbours().list_box().clear_mission();
    // fill_chooser() emits a signal. Should a listener answer with on_act_mission_changed(), the
    // guard keeps the old editor content out of the new set.
    guard_ = true;
    fill_chooser(false);
    guard_ = false;
    set_nm_pts(kNoPoints);
    set_have_rth(false);
    editor_points_.clear();
    return 0;
  }
  guard_ = true;
  fill_chooser(false);
  guard_ = false;
  instantiate_mission(missions_[0]);
  editor_points_ = missions_[0].get_ways();
  // The answer is the number of points in the first mission, not in the whole set.
  return static_cast<uint32_t>(missions_[0].size());
}

// Returns the number of points in the active mission. On 0 the current file and the title are
// unchanged.
uint32_t MissionSet::load_mission(const std::string& path) {
  auto m = open_mission_file(path, false);
  if (!m) return 0;
  instantiate_mission(missions_[active_]);
  current_file_ = path;
  update_title(path);
  return static_cast<uint32_t>(m->size());
}
