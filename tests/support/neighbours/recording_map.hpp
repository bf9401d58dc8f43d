// SPDX-License-Identifier: GPL-3.0-or-later
// Recording fakes of the map's objects: Craft, TOVOMarkers, GCSIcon, KmlOverlay, RadarView,
// SafeHomeDialog.
//
// Each call goes to the shared NeighbourLog; getters give back the public fields a test
// sets.
#pragma once

#include <array>

#include "core/neighbours/craft.hpp"
#include "core/neighbours/gcs_icon.hpp"
#include "core/neighbours/kml_overlay.hpp"
#include "core/neighbours/radar_view.hpp"
#include "core/neighbours/safe_home_dialog.hpp"
#include "core/neighbours/tovo_markers.hpp"
#include "neighbour_log.hpp"

// Stands in for the map's objects in tests: a method passes its name and arguments to rec, and the
// test then reads the shared log. A few calls also keep state: set_lat_lon, load_overlay and
// receive_safehome store what they were given, and the matching getters return it. The remove,
// hide and clear calls are logged and do not undo anything stored earlier. Getters log too, so
// reads appear in the log in order with the writes. The log given to a constructor must outlive
// the fake, since later calls write to it.
class RecordingCraft : public Craft, protected Recorder {
 public:
  explicit RecordingCraft(NeighbourLog& log) : Recorder(log, "Craft") {}

  geo::Position pos;  // also where set_lat_lon moved it

  void adjust_z_order() override { rec("adjust_z_order"); }
  geo::Position get_pos() const override {
    rec("get_pos");
    return pos;
  }
  void init_trail() override { rec("init_trail"); }
  void park() override { rec("park"); }
  void remove_marker() override { rec("remove_marker"); }
  void remove_special(uint32_t bits) override { rec("remove_special", bits); }
  void set_icon(CraftVehicles vehicle) override { rec("set_icon", vehicle); }
  // The heading is logged but not kept in pos. After set_lat_lon(50.9, -1.5, 90) the log call has
  // all three numbers, while get_pos returns 50.9, -1.5.
  void set_lat_lon(double lat, double lon, double heading) override {
    rec("set_lat_lon", lat, lon, heading);
    pos = {lat, lon};
  }
  void set_normal() override { rec("set_normal"); }
  void special_wp(CraftSpecial kind, double lat, double lon) override {
    rec("special_wp", kind, lat, lon);
  }
};

class RecordingTOVOMarkers : public TOVOMarkers, protected Recorder {
 public:
  explicit RecordingTOVOMarkers(NeighbourLog& log) : Recorder(log, "TOVOMarkers") {}

  void add_home_point(double lat, double lon) override { rec("add_home_point", lat, lon); }
  void add_list_store() override { rec("add_list_store"); }
  void clear_ring() override { rec("clear_ring"); }
  void initiate_rings(double lat, double lon, int count, double spacing,
                      std::string_view colour) override {
    rec("initiate_rings", lat, lon, count, spacing, colour);
  }
  void negate_home() override { rec("negate_home"); }
  void negate_ipos() override { rec("negate_ipos"); }
  void remove_radar(const RadarPlot& plot) override { rec("remove_radar", plot); }
  void remove_rings() override { rec("remove_rings"); }
  void set_radar_hidden(const RadarPlot& plot) override { rec("set_radar_hidden", plot); }
  void set_radar_stale(const RadarPlot& plot) override { rec("set_radar_stale", plot); }
  void update_ipos(double lat, double lon) override { rec("update_ipos", lat, lon); }
  void update_radar(RadarPlot& plot) override { rec("update_radar", plot); }
};

class RecordingGCSIcon : public GCSIcon, protected Recorder {
 public:
  explicit RecordingGCSIcon(NeighbourLog& log) : Recorder(log, "GCSIcon") {}

  // Empty until a test assigns it, so get_location reports no position by default.
  // default_location does not fill it in: it logs the pair and leaves this field alone.
  std::optional<geo::Position> location;

  std::optional<geo::Position> get_location() const override {
    rec("get_location");
    return location;
  }
  void set_visible(bool visible) override { rec("set_visible", visible); }
  void default_location(double lat, double lon) override { rec("default_location", lat, lon); }
};

class RecordingKmlOverlay : public KmlOverlay, protected Recorder {
 public:
  // In load_ok(load_ok) the outer name is the field and the inner one the parameter.
  // RecordingMapView passes its kml_load_ok here, so changing that flag later affects new overlays
  // and not this one.
  explicit RecordingKmlOverlay(NeighbourLog& log, bool load_ok = true)
      : Recorder(log, "KmlOverlay"), load_ok(load_ok) {}

  bool load_ok;          // what load_overlay answers
  std::string filename;  // set by a load that succeeded

  bool load_overlay(std::string_view file) override {
    rec("load_overlay", Path{file});
    // Copies the view into an owned string, so the name survives the caller's buffer. A refused
    // load keeps the earlier name: after a good load of a.kml, then load_ok = false and a load of
    // b.kml, get_filename still gives a.kml.
    if (load_ok) filename = file;
    return load_ok;
  }
  // Leaves filename set, so get_filename still returns the last loaded name after a removal.
  void remove_overlay() override { rec("remove_overlay"); }
  std::string get_filename() const override {
    rec("get_filename");
    return filename;
  }
};

class RecordingRadarView : public RadarView, protected Recorder {
 public:
  explicit RecordingRadarView(NeighbourLog& log) : Recorder(log, "RadarView") {}

  void update(RadarPlot& plot, bool verbose) override { rec("update", plot, verbose); }
  void remove(const RadarPlot& plot) override { rec("remove", plot); }
  void show_or_hide() override { rec("show_or_hide"); }
};

class RecordingSafeHomeDialog : public SafeHomeDialog, protected Recorder {
 public:
  explicit RecordingSafeHomeDialog(NeighbourLog& log) : Recorder(log, "SafeHomeDialog") {}

  std::array<SafeHome, kSafeHomesMax> homes{};  // also what receive_safehome stored

  SafeHome get_home(int index) const override {
    rec("get_home", index);
    // An index outside the array yields a default SafeHome instead of an out-of-range read, and
    // the request is logged either way. An index of -1 stops at the sign test, before the cast to
    // the unsigned type of size().
    return index >= 0 && size_t(index) < homes.size() ? homes[size_t(index)] : SafeHome{};
  }
  void online_change(uint32_t fc_version) override { rec("online_change", fc_version); }
  void receive_safehome(int index, const SafeHome& home) override {
    rec("receive_safehome", index, home);
    // A bad index is logged above but stored nowhere, so homes stays as it was.
    if (index >= 0 && size_t(index) < homes.size()) homes[size_t(index)] = home;
  }
};
