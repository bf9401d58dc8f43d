// SPDX-License-Identifier: GPL-3.0-or-later
// OverlayList: the KML overlays lying on the map, in the order they were loaded.
//
// An overlay is made on the map view (MapView::new_kml_overlay) for each file and kept only
// when its file loaded; a file already shown is not loaded again. The load and remove
// dialogs, the files named on a command line and the display reset all use this one list.
// After each change the action "kml-remove" is made sensitive only while overlays remain.
// Main loop only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/neighbours/kml_overlay.hpp"
#include "core/startup/pending_files.hpp"

class Neighbours;

class OverlayList {
 public:
  explicit OverlayList(Neighbours& neighbours) : neighbours_(neighbours) {}
  ~OverlayList();
  OverlayList(const OverlayList&) = delete;
  OverlayList& operator=(const OverlayList&) = delete;

  // Loads the file as a new overlay unless one shows it already; false when it could not
  // be loaded (the list is then unchanged).
  bool try_load(const std::string& file);
  // An overlay shows exactly this file name.
  bool is_loaded(const std::string& file) const;
  // The overlays' file names, in list order.
  std::vector<std::string> files() const;
  // Takes the overlays showing these files off the map and out of the list.
  void remove(const std::vector<std::string>& files);
  // Every overlay off the map.
  void remove_all();
  bool empty() const { return overlays_.empty(); }

 private:
  void changed();

  Neighbours& neighbours_;
  std::vector<std::unique_ptr<KmlOverlay>> overlays_;
};

// The overlay half of opening the files a command line named: overlays go to the list, the
// indicator flash to `flash`; everything else to the handler it wraps.
class OverlayFileHandler : public cli::PendingFileHandler {
 public:
  OverlayFileHandler(OverlayList& overlays, std::function<void()> flash,
                     cli::PendingFileHandler& others)
      : overlays_(overlays), flash_(std::move(flash)), others_(others) {}

  void open_mission_file(const std::string& path) override { others_.open_mission_file(path); }
  bool load_overlay(const std::string& path) override { return overlays_.try_load(path); }
  void flash_overlay_indicator() override {
    if (flash_) flash_();
  }
  void replay_session_log(const std::string& path) override { others_.replay_session_log(path); }
  void replay_blackbox(const std::string& path) override { others_.replay_blackbox(path); }
  void replay_transmitter_log(const std::string& path) override {
    others_.replay_transmitter_log(path);
  }

 private:
  OverlayList& overlays_;
  std::function<void()> flash_;
  cli::PendingFileHandler& others_;
};
