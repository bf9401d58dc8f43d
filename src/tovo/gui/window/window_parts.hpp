// SPDX-License-Identifier: GPL-3.0-or-later
// window_parts: one factory for each object of the mission editor, the map, the panels and
// dialogs, and the session services that the main window's assembly makes.
//
// A factory takes its assembly step's arguments and returns the core's interface for the
// object (window_parts::Part for objects the core never calls) and, for a dock panel or the
// map, the top widget the window packs; the returned object owns that widget. Until an
// object's issue lands its factory returns a placeholder (gui/window/placeholders/); the
// issue then replaces only the factory's body, so the assembly does not change. Main loop.
#pragma once

#include <gdl/gdl.h>
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/neighbours/neighbours.hpp"
#include "core/panels/flight_data.hpp"
#include "core/speech/announce_state.hpp"
#include "gui/map/map_embed.hpp"
#include "telemetry/telem_records.hpp"
#include "telemetry/vcol.hpp"

class KmlDialogs;
class Logger;
class OverlayList;
class Timers;
class TovoCore;
class TovoHost;
class VideoDevices;

namespace window_parts {

// An object the window holds for its life and the core never calls.
class Part {
 public:
  virtual ~Part() = default;
};

// The splash window, shown while the window is built.
class Splash : public Part {
 public:
  virtual void show() = 0;
  // Shows the text at once, handling every pending event to draw it.
  virtual void set_text(std::string_view text) = 0;
  // Shows the text when the main loop next runs, handling nothing now.
  virtual void set_text_later(std::string_view text) = 0;
};

// A dialog that a window action shows.
class Dialog : public Part {
 public:
  virtual void run() = 0;
};

// A neighbour with the widget that shows it.
template <class Interface, class Widget = Gtk::Box>
struct Shown {
  std::unique_ptr<Interface> part;
  Widget* widget = nullptr;
};

using Builder = Glib::RefPtr<Gtk::Builder>;
// The values the flight and direction views draw, taken when they redraw.
using FlightSource = std::function<FlightData()>;

// ---- Status panels, dialogs and speech ----
std::unique_ptr<Splash> splash();
std::unique_ptr<Part> map_seeder(const Builder& builder, Gtk::Window& window);
std::unique_ptr<Part> map_source_dialog(const Builder& builder, Gtk::Window& window);
// Its answers move the core's map view.
std::unique_ptr<Dialog> set_pos_dialog(const Builder& builder, Gtk::Window& window, TovoCore& core);
// Apply sends the edited record through the core; a refusal is a notice of the window.
std::unique_ptr<NavConfig> nav_config(const Builder& builder, Gtk::Window& window, TovoCore& core);
std::unique_ptr<GPSStatus> gps_status(const Builder& builder, Gtk::Window& window);
std::unique_ptr<SwitchDialog> switch_dialog(const Builder& builder, Gtk::Window& window);
// Shows the core's settings; OK writes them and rebuilds the device choice. The map combo
// lists the map sources registered with the map library.
std::unique_ptr<Dialog> prefs_dialog(const Builder& builder, Gtk::Window& window, TovoCore& core);
Shown<ArtWin> art_win(bool invert_roll);
std::unique_ptr<OdoView> odo_view(const Builder& builder, Gtk::Window& window,
                                  unsigned stats_timeout);
struct NavStatusShown {
  std::unique_ptr<NavStatus> part;
  Gtk::Grid* grid = nullptr;     // the navigation status panel
  Gtk::Box* volt_box = nullptr;  // the battery monitor panel
};
// The panel keeps the announcement values in `state` and logs through `logger` (may be null).
NavStatusShown nav_status(const Builder& builder, bool bearing_is_reciprocal,
                          std::shared_ptr<VCol> levels, std::shared_ptr<AnnounceState> state,
                          Logger* logger);
Shown<RadioStatus> radio_status(const Builder& builder);
Shown<TelemetryStats, Gtk::Grid> telemetry_stats(const Builder& builder);
Shown<FlightBox> flight_box(const Builder& builder, Gtk::Window& window, FlightSource source);
Shown<DirnBox> dirn_box(const Builder& builder, bool horizontal, FlightSource source);
Shown<VarioBox> vario_box();
std::unique_ptr<GPSInfoView> gps_info(Gtk::Grid& grid, double delta_minspeed);
std::unique_ptr<SticksStickWindow> sticks(Gtk::Window& window, int show_sticks);
// The dock layouts in `config_dir` under `layout`; null `dock` until the dock exists.
// The dock's layouts in `config_dir`, for the dock just made and before its items are added.
std::unique_ptr<LayMan> lay_man(GdlDock* dock, const std::string& config_dir,
                                const std::string& layout);

// ---- Session log, replay and desktop services ----
// What the blackbox chooser is given besides its step's arguments: the time-zone tools
// (settings geouser and zone-detect) and the handlers of its "new-pos", "rescale" and
// "videofile".
struct BBoxHooks {
  std::optional<std::string> geouser, zone_command;
  std::function<void(double lat, double lon)> new_pos;
  std::function<void(double left, double bottom, double right, double top)> rescale;
  std::function<void(const std::string& file)> videofile;
};
std::unique_ptr<BBoxDialog> bbox_dialog(const Builder& builder, Gtk::Window& window,
                                        const std::optional<std::string>& decoder,
                                        const std::optional<std::string>& log_path,
                                        const FakeOffsets& offsets, const BBoxHooks& hooks);
// The video window beside a blackbox replay, playing `uri` from a paused start.
std::unique_ptr<VideoPlayer> video_player(Gtk::Window& window, const std::string& uri);
std::unique_ptr<OTXDialog> otx_dialog(const Builder& builder, Gtk::Window& window, int kind,
                                      bool trailcast);

// ---- Map display and overlays ----
// The map embed and its view, showing no source yet (the map sources choose one).
Shown<MapEmbed, Gtk::Widget> map_view();
// The dialog over the core's safe-home table with its labels on `map`, its exchange
// requests going to the core, and the setting load-safehome read.
std::unique_ptr<SafeHomeDialog> safe_home_dialog(Gtk::Window& window, TovoCore& core,
                                                 MapEmbed& map);
// The traffic window; its "zoom-to-swarm" centres `view`, the alert and home come from `host`.
std::unique_ptr<RadarView> radar_view(Gtk::Window& window, TovoHost& host, MapView& view);
// "Edit Stored Places" over the core's places and the window's map.
std::unique_ptr<Part> place_editor(Gtk::Window& window, TovoCore& core, MapEmbed& map);
// The distance-measuring layer as the window's key and the map's clicks reach it.
class Measuring : public Part {
 public:
  virtual bool active() const = 0;
  // Starts a measurement at view pixel (x, y), or shows the result of the one under way.
  virtual void toggle_state(int x, int y) = 0;
};
std::unique_ptr<Measuring> measure_layer(Gtk::Window& window, MapView& view);
// The mission's markers on the map, for the mission list made by list_box(); the selection
// ring in the colour `spotlight`.
std::unique_ptr<TOVOMarkers> markers(ListBox& list, MapEmbed& view,
                                     const std::optional<std::string>& spotlight);
// The traffic window's "vis-change" shows and hides the markers' traffic layer.
void connect_radar_visibility(RadarView& radar, TOVOMarkers& markers);
// Ends the program ("Failed to load icons", status 127) when the traffic images are missing.
void require_traffic_images(TOVOMarkers& markers);
// The ground-station icon in the mission home's layer; gpsd's retry runs on `timers`.
std::unique_ptr<GCSIcon> gcs_icon(MapView& view, Timers& timers);
// The mission home marker in the mission home's layer.
std::unique_ptr<FakeHome> fake_home(MapView& view);
// The KML load and remove dialogs on the core's overlay list; KMZ files are offered only
// with unzip; the load dialog starts in `kml_path`.
std::unique_ptr<KmlDialogs> overlay_list(Gtk::Window& window, OverlayList& overlays,
                                         bool have_unzip,
                                         const std::optional<std::string>& kml_path);
// The camera monitor, reporting to the core's camera list from now on.
std::unique_ptr<Part> video_monitor(VideoDevices& devices);

// ---- Mission editing ----
// The mission list and its view; its statistics go to the builder's "missionlab".
Shown<ListBox, Gtk::Widget> list_box(TovoCore& core, const Builder& builder);
// The list's bulk dialogs, altitude-mode dialog and terrain analysis, for the list made by
// list_box() and the mission home made by fake_home(); the list opens them while they live.
std::unique_ptr<Part> editor_tools(TovoCore& core, ListBox& list, FakeHome& home, MapView& view,
                                   const Builder& builder, Gtk::Window& window);
// The snapshot kept beside a saved mission file, taken on the window's map with the list's
// markers.
std::unique_ptr<MissionPix> mission_pix(MapView& view, TOVOMarkers& markers);
// The question which missions of the set to remove.
std::unique_ptr<MDialog> mdialog(Gtk::Window& window);

}  // namespace window_parts
