// SPDX-License-Identifier: GPL-3.0-or-later
// KmlOverlay: one KML or KMZ file drawn over the map.
//
// The core makes one per file through MapView::new_kml_overlay, keeps it only when the file
// loaded, and removes it from the map when the user asks; the list of loaded overlays is the
// core's.
//
// Signals the core handles: none.
#pragma once

#include <string>
#include <string_view>

class KmlOverlay {
 public:
  virtual ~KmlOverlay() = default;

  // Loads the file (a KMZ is unpacked first) and draws its placemarks; false on failure.
  virtual bool load_overlay(std::string_view file) = 0;
  // Removes the overlay's layers from the map.
  virtual void remove_overlay() = 0;
  // The file loaded.
  virtual std::string get_filename() const = 0;
};

class NullKmlOverlay : public KmlOverlay {
 public:
  bool load_overlay(std::string_view) override { return false; }
  void remove_overlay() override {}
  std::string get_filename() const override { return {}; }
};
