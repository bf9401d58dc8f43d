// SPDX-License-Identifier: GPL-3.0-or-later
// The tile seeder dialog ("seeder_dialog") and the map source dialog ("map_source_dialog"),
// over widgets of the main window's UI file. The seeder pre-downloads the tiles of the
// visible area for a range of zoom levels through a TileUtil and shows its counters; it
// is made for each run and dropped when the dialog closes. Neither dialog is made with the
// window: each is added to the builder and taken from it when first shown (none before,
// so `dialog()` is null until then). Main loop only.
#pragma once

#include <champlain/champlain.h>
#include <gtkmm.h>

#include <memory>
#include <string>

#include "core/http/tile_util.hpp"
#include "gui/window/window_parts.hpp"

namespace gui {

// The description registered with the map library's default factory under `id`, or null.
// The factory keeps it for the life of the process.
ChamplainMapSourceDesc* registered_source(const std::string& id);

class MapSeeder : public window_parts::Part {
 public:
  MapSeeder(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent);
  ~MapSeeder() override;

  // Prepares and shows the dialog for the registered source `mapid`, the map's zoom and
  // the visible area; a source that is not registered, or has no URL template, shows
  // nothing.
  void run_seeder(const std::string& mapid, int zoom, const ChamplainBoundingBox& bbox);
  // Hides the dialog, stops the seeder and drops it.
  void reset();

  TileUtil* seeder() const { return ts_.get(); }
  Gtk::Dialog* dialog() const { return dialog_; }
  const std::string& last_stats() const { return last_stats_; }

 private:
  void show_stats(const TileUtil::TileStats& s);
  void zooms_changed(bool min_changed);
  void new_seeder();
  // Takes the dialog's widgets from the builder, adding them first; false, and nothing
  // shown, when they cannot be had.
  bool build();

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  Gtk::Dialog* dialog_ = nullptr;
  Gtk::SpinButton *minzoom_ = nullptr, *maxzoom_ = nullptr, *age_ = nullptr;
  Gtk::Label* stats_ = nullptr;
  Gtk::Button *start_ = nullptr, *stop_ = nullptr;
  static constexpr int DEFAULT_AGE = 30;
  std::shared_ptr<TileUtil> ts_;
  // The seeder's own connections, made once per seeder and cut when it is dropped, so a
  // request still in flight cannot write into a reopened dialog.
  sigc::connection stats_conn_, done_conn_;
  sigc::connection label_idle_;
  std::string last_stats_;
  bool adjusting_ = false;
  std::vector<sigc::connection> widgets_;
};

class MapSourceDialog : public window_parts::Part {
 public:
  MapSourceDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent);
  ~MapSourceDialog() override;
  void show_source(const std::string& name, const std::string& id, const std::string& uri,
                   unsigned minzoom, unsigned maxzoom);
  Gtk::Dialog* dialog() const { return dialog_; }

 private:
  bool build();
  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  Gtk::Dialog* dialog_ = nullptr;
  Gtk::Label *name_ = nullptr, *id_ = nullptr, *minzoom_ = nullptr, *maxzoom_ = nullptr,
             *uri_ = nullptr;
  sigc::connection response_;
};

}  // namespace gui
