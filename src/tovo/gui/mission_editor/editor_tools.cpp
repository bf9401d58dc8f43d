// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/editor_tools.hpp"

#include <algorithm>

#include "base/pos_format.hpp"
#include "core/app/tovo_core.hpp"
#include "core/editor/alt_modes.hpp"
#include "core/editor/bulk_edits.hpp"
#include "core/http/bing_elevations.hpp"
#include "gui/map/fake_home.hpp"
#include "gui/mission_editor/list_box.hpp"

namespace gui {

namespace {

// One bit in the home's user mask. It is set with | and cleared with & ~, so that other users of
// the home, such as the mission itself, keep theirs.
constexpr uint32_t kElevMode = static_cast<uint32_t>(FakeHomeUSERS::ElevMode);

// The same points in the same modes (the leg texts may have been rewritten meanwhile).
bool same_points(const std::vector<WpRow>& a, const std::vector<WpRow>& b) {
  // The four-iterator form also compares lengths, so an added or removed row counts as a change.
  // idx, int1, flag and tip are not compared; an edit to just those does not stop a reply from
  // being applied.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WpRow& x, const WpRow& y) {
    return x.action == y.action && x.lat == y.lat && x.lon == y.lon && x.alt == y.alt &&
           x.int2 == y.int2 && x.int3 == y.int3;
  });
}

}  // namespace

// The dialogs are declared before terrain_, which takes references to two of them, so they are
// built first and destroyed last. The body ties each dialog's answer to a change of the list: the
// handlers edit a copy of the rows and hand it back only if the bulk_edits rule reports a change.
EditorTools::EditorTools(TovoCore& core, ListBox& list, FakeHome& home, ChamplainView* view,
                         const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent)
    : core_(core),
      list_(list),
      home_(home),
      speed_(builder, parent),
      alt_(builder, parent),
      rep_(builder, parent),
      delta_(builder, parent),
      shape_(builder, parent),
      home_dialog_(builder, parent),
      alt_mode_(builder, parent),
      terrain_(list, home, home_dialog_, alt_mode_, view, [this](const std::string& markup) {
        core_.warning_box(markup, MessageType::ERROR, 60);
      }) {
  conns_.push_back(alt_.signal_get_value().connect([this](double alt, bool all) {
    auto rows = list_.rows();
    if (bulk_edits::set_alts(rows, list_.selected_indices(), alt, all)) list_.write_rows(rows);
  }));
  conns_.push_back(speed_.signal_get_value().connect([this](double speed, bool all) {
    auto rows = list_.rows();
    if (!bulk_edits::set_speeds(rows, list_.selected_indices(), speed, all)) return;
    list_.write_rows(rows);
    // Leg speeds affect the flight time, so the statistics are computed again.
    list_.calc_mission();
  }));
  conns_.push_back(delta_.signal_get_values().connect([this](double dlat, double dlon, int dalt) {
    auto rows = list_.rows();
    // Moved points go through apply_rows(), which imports the whole list again and so rebuilds the
    // markers. The selection is lost with the old rows.
    if (bulk_edits::shift(rows, list_.selected_indices(), dlat, dlon, dalt)) list_.apply_rows(rows);
  }));
  conns_.push_back(shape_.signal_get_values().connect(
      [this](const std::vector<ShapeDialog::ShapePoint>& points, int) {
        // The points are appended as ordinary waypoints at the default altitude, after the last
        // row and not next to the centre's row. Statistics wait until all are in.
        for (const auto& p : points) list_.insert_item(MSPAction::WAYPOINT, p.lat, p.lon);
        list_.calc_mission();
      }));
  conns_.push_back(
      rep_.signal_get_values().connect([this](unsigned start, unsigned end, unsigned count) {
        // No result means the range could not be replicated, and the list stays as it is.
        if (auto rows = bulk_edits::replicate(list_.rows(), start, end, count))
          list_.apply_rows(*rows);
      }));
  conns_.push_back(
      alt_mode_.signal_complete().connect([this](ListBoxALTMODES mode, int reference, int value) {
        bing_complete(mode, reference, value);
      }));
  // Fly-by-home points follow the mission home while it is dragged (the dialogs' position
  // texts and the home's elevation are the terrain analysis' handler).
  conns_.push_back(home_.signal_fake_move().connect(
      [this](double lat, double lon) { list_.update_fby_wp(lat, lon); }));
}

// The signals belong to dialogs and a home that can still fire, so they are cut here. Elevation
// replies under way check whether alive_ has expired, which happens when the members are destroyed
// after this body.
EditorTools::~EditorTools() {
  *alive_ = false;
  for (auto& c : conns_) c.disconnect();
}

void EditorTools::set_alts(bool all) { alt_.get_alt(all); }

void EditorTools::set_speeds(bool all) { speed_.get_speed(all); }

void EditorTools::do_deltas() { delta_.get_deltas(); }

// Without a usable centre in the selection no dialog opens.
void EditorTools::add_shapes() {
  if (auto c = bulk_edits::shape_centre(list_.rows(), list_.selected_indices()))
    shape_.get_points(c->lat, c->lon);
}

// The range comes from the selection and the mission, but the count starts at 0, so the user has
// to enter one.
void EditorTools::replicate_mission() {
  const auto r =
      bulk_edits::replicate_prefill(list_.rows(), list_.selected_indices(), list_.get_have_rth());
  rep_.get_rep(r.start, r.end, 0);
}

void EditorTools::cvt_alt_mode() { open_alt_mode(false); }

void EditorTools::land_set_mode() { open_alt_mode(true); }

void EditorTools::terrain_mission() {
  const auto rows = list_.rows();
  // Looked up afresh at each opening, as the rows may have changed since the last analysis.
  const bool has_land =
      std::any_of(rows.begin(), rows.end(), [](const WpRow& r) { return r.is(MSPAction::LAND); });
  terrain_.terrain_mission(has_land);
}

// Opens the altitude-mode dialog and notes in home_state what bing_complete() must undo. A hidden
// home is shown for the time of the dialog: 0, 0 asks set_fake_home() for a place in view, and
// HOME_SHOWN records the loan. A home already visible belongs to someone else and gets no such
// mark.
void EditorTools::open_alt_mode(bool land) {
  int value = alt_modes::CLEAR_SELECTION;
  if (!home_.is_visible()) {
    list_.set_fake_home(0.0, 0.0);
    home_.set_usedby(home_.get_usedby() | kElevMode);
    value |= alt_modes::HOME_SHOWN;
  }
  alt_mode_.home_state = value;
  // Read after the home may have been placed, so the text shows the position that will be used.
  const std::string where =
      pos_format::pos(home_.get_xlat(), home_.get_xlon(), core_.settings().get_dms());
  // The LAND variant passes -1 in place of a preset mode; the other one derives its preset from
  // the modes found in the selected rows.
  if (land) {
    alt_mode_.edit_alt_modes(-1, where);
    return;
  }
  const auto preset =
      alt_modes::preset(alt_modes::count_modes(list_.rows(), list_.selected_indices()));
  alt_mode_.edit_alt_modes(static_cast<int>(preset), where);
}

void EditorTools::bing_complete(ListBoxALTMODES mode, int reference, int value) {
  // Gives back the home borrowed by open_alt_mode(). The bit goes first, because unset_fake_home()
  // hides the marker only when no user is left.
  if (value & alt_modes::HOME_SHOWN) {
    home_.set_usedby(home_.get_usedby() & ~kElevMode);
    list_.unset_fake_home();
  }
  const bool clear = (value & alt_modes::CLEAR_SELECTION) != 0;
  auto rows = list_.rows();
  const auto selected = list_.selected_indices();
  // A manual reference needs no elevations, so the rows are converted at once and no request is
  // made.
  if (reference == static_cast<int>(ListBoxPOSREF::MANUAL)) {
    if (alt_modes::update_altmode(rows, mode, alt_mode_.get_manual())) list_.write_rows(rows);
    if (clear) list_.unset_selection();
    return;
  }
  const geo::Position home{home_.get_xlat(), home_.get_xlon()};
  const auto points = alt_modes::points_for(rows, reference, home, selected);
  // Nothing to ask for, but the selection is still cleared, as on the other ways out.
  if (points.empty()) {
    if (clear) list_.unset_selection();
    return;
  }
  std::vector<bing_elevations::Point> asked;
  for (const auto& p : points) asked.push_back({p.lat, p.lon});
  // Taken now and carried by the callback, since the dialog may hold another value when the reply
  // comes.
  const int manual = alt_mode_.get_manual();
  ++pending_;
  std::weak_ptr<bool> alive = alive_;
  // The answer is applied to the rows and selection it was asked for: a list that changed
  // meanwhile is left alone.
  bing_elevations::get_elevations(
      asked, -1,
      [this, alive, mode, reference, manual, selected, clear, before = std::move(rows),
       n = points.size()](std::vector<int> reply) {
        // Must stay the first step: once the tools are gone, even the counter below is no longer
        // there to touch.
        if (alive.expired()) return;
        --pending_;
        // The reply is applied to the current rows, not to the remembered copy, so edits that
        // same_points() lets through survive.
        auto now = list_.rows();
        if (same_points(now, before) &&
            alt_modes::apply_reply(now, selected, mode, reference, manual, n, reply))
          list_.write_rows(now);
        if (clear) list_.unset_selection();
      });
}

}  // namespace gui
