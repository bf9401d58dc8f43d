// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/map_seeder.hpp"

#include <glib.h>

#include "base/tovo_log.hpp"
#include "core/http/seeder_zooms.hpp"
#include "gui/widgets/builder_widget.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace gui {

// Runs two dialogs from the shared builder: one that seeds map tiles for an area, one that shows a
// map source's details. Each is built on first use, and a build that fails leaves dialog_ null so
// that the next call tries again. For seeding, run_seeder looks the source up here, fills the spin
// buttons and hands area, address and zooms to a TileUtil, whose signals bring counters and
// completion back to the widgets. reset() ends the session and drops the TileUtil; the next run
// makes a new one. If several registered sources share an id, the last one listed is returned.
ChamplainMapSourceDesc* registered_source(const std::string& id) {
  ChamplainMapSourceFactory* f = champlain_map_source_factory_dup_default();
  ChamplainMapSourceDesc* found = nullptr;
  GSList* list = champlain_map_source_factory_get_registered(f);
  for (GSList* l = list; l; l = l->next) {
    auto* d = CHAMPLAIN_MAP_SOURCE_DESC(l->data);
    if (g_strcmp0(champlain_map_source_desc_get_id(d), id.c_str()) == 0) found = d;
  }
  g_slist_free(list);
  g_object_unref(f);
  return found;
}

MapSeeder::MapSeeder(const Glib::RefPtr<Gtk::Builder>& b, Gtk::Window& parent)
    : builder_(b), parent_(parent) {}

bool MapSeeder::build() {
  if (dialog_) return true;
  // The window's start leaves the dialog and its adjustments out of the builder.
  if (!ui_objects::ensure(
          builder_, "tovo.ui",
          {"seeder_dialog", "tile_minzoom_adj", "tile_maxzoom_adj", "tile_age_adj"}))
    return false;
  const auto& b = builder_;
  dialog_ = get_widget<Gtk::Dialog>(b, "seeder_dialog");
  minzoom_ = get_widget<Gtk::SpinButton>(b, "tile_minzoom");
  maxzoom_ = get_widget<Gtk::SpinButton>(b, "tile_maxzoom");
  age_ = get_widget<Gtk::SpinButton>(b, "tile_age");
  stats_ = get_widget<Gtk::Label>(b, "tile_stats");
  start_ = get_widget<Gtk::Button>(b, "tile_start");
  stop_ = get_widget<Gtk::Button>(b, "tile_stop");
  // A set dialog_ means fully built, so it is cleared when any widget is missing. The signals are
  // connected only after this check, which keeps a failed attempt from leaving handlers behind.
  if (!dialog_ || !minzoom_ || !maxzoom_ || !age_ || !stats_ || !start_ || !stop_) {
    dialog_ = nullptr;
    return false;
  }
  dialog_->set_transient_for(parent_);
  widgets_.push_back(minzoom_->signal_value_changed().connect([this] { zooms_changed(true); }));
  widgets_.push_back(maxzoom_->signal_value_changed().connect([this] { zooms_changed(false); }));
  widgets_.push_back(start_->signal_clicked().connect([this] {
    // Start stays disabled until the tile-done signal or the next run enables it, so a second
    // click cannot start the seeding twice. The age is read at this moment, so later edits of it
    // do not affect the run.
    start_->set_sensitive(false);
    ts_->set_delta(static_cast<unsigned>(age_->get_value_as_int()));
    stop_->set_label("Stop");
    ts_->start_seeding();
  }));
  // One button serves as both "Stop" and "Close": under either label it ends the session and hides
  // the dialog.
  widgets_.push_back(stop_->signal_clicked().connect([this] { reset(); }));
  widgets_.push_back(dialog_->signal_delete_event().connect([this](GdkEventAny*) {
    reset();
    // True stops GTK's default handling, which would destroy the dialog that later runs use again.
    return true;
  }));
  return true;
}

MapSeeder::~MapSeeder() {
  for (auto& c : widgets_) c.disconnect();
  label_idle_.disconnect();
  // Stops a seeder that is still running, whose signal handlers hold a pointer to this object.
  reset();
}

void MapSeeder::new_seeder() {
  ts_ = TileUtil::create();
  stats_conn_ = ts_->signal_show_stats().connect([this](TileUtil::TileStats s) { show_stats(s); });
  done_conn_ = ts_->signal_tile_done().connect([this] {
    start_->set_sensitive(true);
    stop_->set_label("Close");
  });
}

void MapSeeder::reset() {
  if (dialog_) dialog_->hide();
  // The connections are cut before the seeder is stopped, so nothing it emits while stopping
  // reaches the widgets. With no seeder the calls have nothing to act on, and reset() may be
  // repeated.
  stats_conn_.disconnect();
  done_conn_.disconnect();
  label_idle_.disconnect();
  if (ts_) ts_->stop();
  ts_.reset();
}

// Each call logs its line, but the label may skip some: a waiting update is dropped for the newer
// one. Three calls before the loop is next idle give three log lines and one label change, to the
// third text.
void MapSeeder::show_stats(const TileUtil::TileStats& s) {
  gchar* text =
      g_strdup_printf("Tiles: %u / Skip: %u / DL: %u / Err: %u", s.tiles, s.skip, s.dl, s.err);
  last_stats_ = text;
  g_free(text);
  TovoLog::message("%s\n", last_stats_.c_str());
  // The label follows from the main loop with a copy of the counters.
  label_idle_.disconnect();
  const std::string copy = last_stats_;
  label_idle_ = Glib::signal_idle().connect(
      [this, copy] {
        stats_->set_text(copy);
        // False removes the idle source after this one run.
        return false;
      },
      200);
}

void MapSeeder::zooms_changed(bool min_changed) {
  // Skips the changes run_seeder makes itself, and those that arrive while there is no seeder to
  // tell.
  if (adjusting_ || !ts_) return;
  seeder_zooms::Range r{minzoom_->get_value_as_int(), maxzoom_->get_value_as_int()};
  const auto snapped =
      min_changed ? seeder_zooms::after_min_changed(r) : seeder_zooms::after_max_changed(r);
  if (snapped.min != r.min || snapped.max != r.max) {
    // Setting the spin back brings this handler again with the values in order.
    (min_changed ? minzoom_ : maxzoom_)->set_value(min_changed ? snapped.min : snapped.max);
    // Returning here keeps the table from being built for values that are out of order.
    return;
  }
  ts_->set_zooms(r.min, r.max);
  show_stats(ts_->build_table());
}

void MapSeeder::run_seeder(const std::string& mapid, int zoom, const ChamplainBoundingBox& bbox) {
  if (!build()) return;
  if (!ts_) new_seeder();
  ChamplainMapSourceDesc* desc = registered_source(mapid);
  const char* uri = desc ? champlain_map_source_desc_get_uri_format(desc) : nullptr;
  // Without a registered source or an address for its tiles there is nothing to fetch, and the
  // dialog is not shown.
  if (!desc || !uri || !*uri) return;
  stop_->set_label("Close");
  start_->set_sensitive(true);
  const int lo = static_cast<int>(champlain_map_source_desc_get_min_zoom_level(desc));
  const int hi = static_cast<int>(champlain_map_source_desc_get_max_zoom_level(desc));
  const auto r = seeder_zooms::initial(zoom, lo, hi);
  // New ranges can clamp the old values, and each change would call zooms_changed with one spin
  // already new and the other still old. The flag holds that off; the zooms are sent once, below.
  adjusting_ = true;
  minzoom_->set_range(lo, hi);
  maxzoom_->set_range(lo, hi);
  maxzoom_->set_value(r.max);
  minzoom_->set_value(r.min);
  age_->set_value(DEFAULT_AGE);
  adjusting_ = false;
  ts_->set_range(bbox.bottom, bbox.left, bbox.top, bbox.right);
  ts_->set_misc(mapid, uri);
  // Read back from the spin buttons, so the seeder gets exactly the levels the dialog shows after
  // any clamping.
  ts_->set_zooms(minzoom_->get_value_as_int(), maxzoom_->get_value_as_int());
  // Building the table yields the counters, so the user sees them before pressing start.
  show_stats(ts_->build_table());
  dialog_->show_all();
}

MapSourceDialog::MapSourceDialog(const Glib::RefPtr<Gtk::Builder>& b, Gtk::Window& parent)
    : builder_(b), parent_(parent) {}

bool MapSourceDialog::build() {
  if (dialog_) return true;
  // Left out of the builder at the window's start, like the seeder's.
  if (!ui_objects::ensure(builder_, "tovo.ui", {"map_source_dialog"})) return false;
  const auto& b = builder_;
  dialog_ = get_widget<Gtk::Dialog>(b, "map_source_dialog");
  name_ = get_widget<Gtk::Label>(b, "map_name");
  id_ = get_widget<Gtk::Label>(b, "map_id");
  minzoom_ = get_widget<Gtk::Label>(b, "map_minzoom");
  maxzoom_ = get_widget<Gtk::Label>(b, "map_maxzoom");
  uri_ = get_widget<Gtk::Label>(b, "map_uri");
  // As in the seeder, dialog_ is cleared so that an incomplete build is not taken for a finished
  // one.
  if (!dialog_ || !name_ || !id_ || !minzoom_ || !maxzoom_ || !uri_) {
    dialog_ = nullptr;
    return false;
  }
  dialog_->set_transient_for(parent_);
  // Whatever the response, the dialog is only hidden, and the next call shows it again.
  response_ = dialog_->signal_response().connect([this](int) { dialog_->hide(); });
  return true;
}

// The dialog belongs to the shared builder and can outlive this object, which the handler points
// to.
MapSourceDialog::~MapSourceDialog() { response_.disconnect(); }

void MapSourceDialog::show_source(const std::string& name, const std::string& id,
                                  const std::string& uri, unsigned minzoom, unsigned maxzoom) {
  // All five labels are written on each call, so nothing of the source shown before remains.
  if (!build()) return;
  name_->set_text(name);
  id_->set_text(id);
  uri_->set_text(uri);
  minzoom_->set_text(std::to_string(minzoom));
  maxzoom_->set_text(std::to_string(maxzoom));
  dialog_->show_all();
}

}  // namespace gui
