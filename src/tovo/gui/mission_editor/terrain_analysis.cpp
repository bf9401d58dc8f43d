// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/terrain_analysis.hpp"

#include "base/pos_format.hpp"
#include "base/tovo_settings.hpp"
#include "core/editor/ev_cache.hpp"
#include "core/editor/mission_home.hpp"
#include "core/editor/terrain_run.hpp"

namespace gui {

namespace {

// The mission home can have several users, each with its own bit; this code sets and clears its
// own and leaves the others as they are.
constexpr uint32_t kTerrain = static_cast<uint32_t>(FakeHomeUSERS::Terrain);

std::string formatted(double lat, double lon) {
  return pos_format::pos(lat, lon, tovo_conf ? tovo_conf->get_dms() : false);
}

}  // namespace

TerrainAnalysis::TerrainAnalysis(::ListBox& list, FakeHome& home, FakeHomeDialog& dialog,
                                 AltModeDialog& alt, ChamplainView* view,
                                 std::function<void(const std::string&)> warn)
    : list_(list),
      home_(home),
      dialog_(dialog),
      alt_(alt),
      view_(CHAMPLAIN_VIEW(g_object_ref(view))),
      warn_(std::move(warn)) {
  conns_.push_back(dialog_.signal_ready().connect([this](bool r) { on_ready(r); }));
  conns_.push_back(
      home_.signal_fake_move().connect([this](double lat, double lon) { on_fake_move(lat, lon); }));
}

TerrainAnalysis::~TerrainAnalysis() {
  *alive_ = false;
  for (auto& c : conns_) c.disconnect();
  g_object_unref(view_);
}

geo::Position TerrainAnalysis::centre() const {
  return {champlain_view_get_center_latitude(view_), champlain_view_get_center_longitude(view_)};
}

bool TerrainAnalysis::inside_view(const geo::Position& p) const {
  ChamplainBoundingBox* bb = champlain_view_get_bounding_box(view_);
  const bool in = champlain_bounding_box_covers(bb, p.lat, p.lon);
  // The bounding box is a copy that belongs to the caller.
  champlain_bounding_box_free(bb);
  return in;
}

void TerrainAnalysis::terrain_mission(bool has_land) {
  const geo::Position placed{home_.get_xlat(), home_.get_xlon()};
  const std::string pos = dialog_.get_pos();
  std::optional<std::string> text;
  elev_plot::Defaults defs;
  // The environment and the defaults are consulted just when the dialog holds no position; of the
  // two, the environment goes first and defs.home fills in when it gives nothing.
  if (pos.empty()) {
    defs = elev_plot::read_defaults();
    text = elev_plot::env_home();
    if (!text) text = defs.home;
  }
  const auto c = terrain::choose_home(
      pos, placed, text, [this](const geo::Position& p) { return inside_view(p); }, centre());
  if (c.read_defaults) {
    dialog_.set_margin(elev_plot::to_int(defs.margin));
    // No rth-alt in the defaults leaves the RTH altitude at 0.
    dialog_.set_rthalt(elev_plot::to_int(defs.rth_alt));
  }
  // Without c.place the marker stays where it is, and the dialog text and the marker's visibility
  // are still brought up to date below.
  if (c.place) {
    home_.set_fake_home(c.pos.lat, c.pos.lon);
    home_.set_usedby(home_.get_usedby() | kTerrain);
  }
  dialog_.set_pos(formatted(c.pos.lat, c.pos.lon));
  home_.show_fake_home(true);
  // The probe may answer after this object is gone. alive_ is the sole strong reference, so the
  // weak one expires with the object and the callback leaves before using `this`.
  std::weak_ptr<bool> alive = alive_;
  terrain::probe(has_land, [this, alive](terrain::ProbeResult r) {
    if (alive.expired()) return;
    // The answers only switch controls on. One enabled by an earlier probe stays enabled when a
    // later probe reports false.
    if (r.force_alt) dialog_.set_altmode_sensitive(true);
    if (r.upland) dialog_.set_land_sensitive(true);
  });
  dialog_.unhide();
}

void TerrainAnalysis::remove_plots() {
  report_.reset();
  terrain::remove_plots();
}

void TerrainAnalysis::on_ready(bool run) {
  // Either answer, run or close, first clears the report and plots of the previous run.
  remove_plots();
  if (!run) {
    home_.set_usedby(home_.get_usedby() & ~kTerrain);
    list_.unset_fake_home();
    return;
  }
  terrain::Params p;
  // The position comes from the marker, not from the dialog's text. Text in the entry is read by
  // terrain_mission() at the next opening.
  p.lat = home_.get_xlat();
  p.lon = home_.get_xlon();
  p.margin = dialog_.get_margin();
  p.rth_alt = dialog_.get_rthalt();
  p.replace = dialog_.get_replace();
  p.land = dialog_.get_land();
  p.altmode = dialog_.get_altmode();
  // Counted before the call, so the count is right even if the callback comes from inside run().
  // It drops again for runs that did not start.
  ++running_;
  std::weak_ptr<bool> alive = alive_;
  terrain::run(p, list_.to_mission(), [this, alive](terrain::Outcome o) {
    if (alive.expired()) return;
    --running_;
    if (!o.started) return;
    // A failed run warns and leaves the mission alone even if a revised one came with it. The
    // report below depends on the output lines alone, so it can appear after a failure too.
    if (o.exit_status != 0) {
      warn_(terrain::plot_error_markup(o.last_err));
    } else if (o.revised) {
      list_.import_mission(*o.revised, false);
    }
    if (!o.out_lines.empty()) {
      // Assigning a new view destroys the previous one, so at most one report exists.
      report_ = std::make_unique<ScrollView>("TOVO Altitude Analysis");
      report_->generate_climb_dive(o.out_lines);
    }
  });
}

void TerrainAnalysis::on_fake_move(double lat, double lon) {
  const std::string s = formatted(lat, lon);
  // This text is also what get_pos() returns at the next terrain_mission(), so a dragged home is
  // offered again. The altitude dialog ignores it until it has been built.
  dialog_.set_pos(s);
  alt_.set_location(s);
  EvCache::update_single_elevation(EvCache::HOME, lat, lon);
}

}  // namespace gui
