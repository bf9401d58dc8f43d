// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_parts.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/app/window_tables.hpp"
#include "core/connection/video_devices.hpp"
#include "core/media/gst_monitor.hpp"
#include "core/startup/window_setup.hpp"
#include "gui/dialogs/bbox_dialog.hpp"
#include "gui/dialogs/kml_dialogs.hpp"
#include "gui/dialogs/nav_config_windows.hpp"
#include "gui/dialogs/otx_dialog.hpp"
#include "gui/dialogs/prefs_dialog.hpp"
#include "gui/dialogs/set_pos_dialog.hpp"
#include "gui/dialogs/switch_dialog.hpp"
#include "gui/dialogs/tovo_splash.hpp"
#include "gui/map/fake_home.hpp"
#include "gui/map/gcs_icon.hpp"
#include "gui/map/measure_layer.hpp"
#include "gui/map/radar_view.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/editor_tools.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "gui/mission_editor/mdialog.hpp"
#include "gui/mission_editor/mission_pix.hpp"
#include "gui/window/dialog_parts.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/tovo_settings.hpp"
#include "gui/map/map_seeder.hpp"
#include "gui/map/place_edit.hpp"
#include "gui/map/safe_home_dialog.hpp"
#include "gui/panels/art_win.hpp"
#include "gui/panels/dirn_box_panel.hpp"
#include "gui/panels/flight_box_panel.hpp"
#include "gui/panels/gps_info_panel.hpp"
#include "gui/panels/gps_status_dialog.hpp"
#include "gui/panels/lay_man.hpp"
#include "gui/panels/link_panels.hpp"
#include "gui/panels/nav_status_panel.hpp"
#include "gui/panels/sticks_window.hpp"
#include "gui/panels/vario_box_panel.hpp"
#include "gui/window/placeholders/part_placeholder.hpp"

namespace window_parts {

namespace {

// Makes the window's parts: a factory constructs a concrete object and returns it as an interface
// the caller owns, with a bare widget pointer beside it where there is something to pack.
// Factories that join two parts cast the interfaces back to their gui types with dynamic_cast;
// where a cast fails, they return a placeholder or leave the parts unconnected. This sets an
// order: the map and the mission list come first, then the markers and the home marker, then the
// editor tools and the mission snapshot that use them. Several parts keep references to the core,
// the map view or the camera list, which must outlive them.
template <class Null>
std::unique_ptr<Null> placeholder() {
  return std::make_unique<PartPlaceholder<Null>>();
}

// A placeholder and its empty widget, as a panel of the dock.
template <class Interface, class Null, class Widget = Gtk::Box>
Shown<Interface, Widget> shown_placeholder() {
  auto p = std::make_unique<PartPlaceholder<Null, Widget>>();
  // The address is taken before the move. Moving the unique_ptr does not move the object, so the
  // pointer stays valid for as long as the part lives.
  Widget* w = &p->widget();
  return {std::move(p), w};
}

}  // namespace

std::unique_ptr<Splash> splash() { return std::make_unique<dialog_parts::SplashWindow>(); }

std::unique_ptr<Part> map_seeder(const Builder& builder, Gtk::Window& window) {
  return std::make_unique<gui::MapSeeder>(builder, window);
}

std::unique_ptr<Part> map_source_dialog(const Builder& builder, Gtk::Window& window) {
  return std::make_unique<gui::MapSourceDialog>(builder, window);
}

std::unique_ptr<Dialog> set_pos_dialog(const Builder& builder, Gtk::Window& window,
                                       TovoCore& core) {
  return std::make_unique<dialog_parts::SetPos>(builder, window, core);
}

std::unique_ptr<NavConfig> nav_config(const Builder& builder, Gtk::Window& window, TovoCore& core) {
  // The qualified name matters: a plain nav_config() call here would find this function itself.
  return dialog_parts::nav_config(builder, window, core);
}

std::unique_ptr<GPSStatus> gps_status(const Builder& builder, Gtk::Window& window) {
  return std::make_unique<GPSStatusDialog>(builder, window);
}

std::unique_ptr<SwitchDialog> switch_dialog(const Builder& builder, Gtk::Window& window) {
  return std::make_unique<gui::SwitchDialog>(builder, window);
}

std::unique_ptr<Dialog> prefs_dialog(const Builder& builder, Gtk::Window& window, TovoCore& core) {
  return std::make_unique<dialog_parts::Prefs>(builder, window, core);
}

Shown<ArtWin> art_win(bool invert_roll) {
  // Without loaded settings the size is 32.
  const int size = tovo_conf ? tovo_conf->get_ahsize() : 32;
  auto p = std::make_unique<gui::ArtWin>(invert_roll, size);
  Gtk::Box* w = p->box();
  return {std::move(p), w};
}

std::unique_ptr<OdoView> odo_view(const Builder& builder, Gtk::Window& window,
                                  unsigned stats_timeout) {
  return std::make_unique<gui::OdoView>(builder, window, stats_timeout);
}

NavStatusShown nav_status(const Builder& builder, bool bearing_is_reciprocal,
                          std::shared_ptr<VCol> levels, std::shared_ptr<AnnounceState> state,
                          Logger* logger) {
  // The panel and the battery monitor are two widgets of one object.
  auto p = std::make_unique<NavStatusPanel>(builder, std::move(levels), bearing_is_reciprocal,
                                            std::move(state), logger);
  // Both widget pointers are read before the part is moved into the result. They belong to the one
  // panel object, so dropping the part invalidates both, even if the window has packed them in
  // different dock items.
  NavStatusShown s;
  s.grid = p->grid();
  s.volt_box = p->volt_box();
  s.part = std::move(p);
  return s;
}

Shown<RadioStatus> radio_status(const Builder& builder) {
  auto p = std::make_unique<gui::RadioStatus>(builder);
  Gtk::Box* w = p->box();
  return {std::move(p), w};
}

Shown<TelemetryStats, Gtk::Grid> telemetry_stats(const Builder& builder) {
  auto p = std::make_unique<gui::TelemetryStats>(builder);
  Gtk::Grid* w = p->grid();
  return {std::move(p), w};
}

Shown<FlightBox> flight_box(const Builder& builder, Gtk::Window& window, FlightSource source) {
  auto p = std::make_unique<FlightBoxPanel>(builder, window, std::move(source));
  Gtk::Box* w = p->vbox();
  return {std::move(p), w};
}

Shown<DirnBox> dirn_box(const Builder& builder, bool horizontal, FlightSource source) {
  auto p = std::make_unique<DirnBoxPanel>(builder, horizontal, std::move(source));
  Gtk::Box* w = &p->box();
  return {std::move(p), w};
}

Shown<VarioBox> vario_box() {
  auto p = std::make_unique<VarioBoxPanel>();
  Gtk::Box* w = &p->box();
  return {std::move(p), w};
}

// The panel takes a grid the caller already has, so only the part is returned and no widget beside
// it.
std::unique_ptr<GPSInfoView> gps_info(Gtk::Grid& grid, double delta_minspeed) {
  return std::make_unique<GPSInfoPanel>(grid, delta_minspeed);
}

std::unique_ptr<SticksStickWindow> sticks(Gtk::Window& window, int show_sticks) {
  return std::make_unique<gui::SticksStickWindow>(&window, show_sticks);
}

std::unique_ptr<LayMan> lay_man(GdlDock* dock, const std::string& config_dir,
                                const std::string& layout) {
  // The item count comes from the dock table, so a row added there reaches the layout manager
  // without a change here.
  return std::make_unique<gui::LayMan>(dock, config_dir, layout,
                                       static_cast<int>(window_tables::kDockItems.size()));
}

std::unique_ptr<BBoxDialog> bbox_dialog(const Builder& builder, Gtk::Window& window,
                                        const std::optional<std::string>& decoder,
                                        const std::optional<std::string>& log_dir,
                                        const FakeOffsets& offsets, const BBoxHooks& hooks) {
  // With no decoder configured the program name "blackbox_decode" is used. The log directory is
  // handed on as an optional, so the dialog can tell that none was given.
  auto d = std::make_unique<gui::BBoxDialog>(
      builder, &window, decoder.value_or("blackbox_decode"), log_dir,
      bbox_search::Offset{offsets.dlat, offsets.dlon, offsets.faking});
  d->set_tz_tools(hooks.geouser, hooks.zone_command);
  // Each handler is connected only when it is set, because calling an empty std::function throws.
  if (hooks.new_pos) d->signal_new_pos().connect(hooks.new_pos);
  if (hooks.rescale) d->signal_rescale().connect(hooks.rescale);
  if (hooks.videofile) d->signal_videofile().connect(hooks.videofile);
  return d;
}

std::unique_ptr<VideoPlayer> video_player(Gtk::Window&, const std::string&) {
  return placeholder<NullVideoPlayer>();
}

std::unique_ptr<OTXDialog> otx_dialog(const Builder& builder, Gtk::Window& window, int,
                                      bool trailcast) {
  return std::make_unique<gui::OTXDialog>(builder, &window, std::nullopt, trailcast);
}

Shown<MapEmbed, Gtk::Widget> map_view() {
  auto m = std::make_unique<MapEmbed>();
  Gtk::Widget* w = &m->widget();
  // The embed asks for no size of its own; until the pane divider follows the window's
  // size, this keeps the pane from closing over the map.
  w->set_size_request(200, 200);
  return {std::move(m), w};
}

std::unique_ptr<SafeHomeDialog> safe_home_dialog(Gtk::Window& window, TovoCore& core,
                                                 MapEmbed& map) {
  // The dialog works on the safe-home table inside the core's mission transfer, not on one of its
  // own. Its request handlers hold the core by reference, so the core must outlive the dialog.
  auto d =
      std::make_unique<gui::SafeHomeDialog>(window, core.mission_transfer().safe_homes().table());
  // The view and both request handlers are in place before the homes named by the setting are
  // loaded at the end.
  d->set_view(map.view());
  d->signal_request_safehomes().connect(
      [&core](uint8_t first, uint8_t last) { core.on_request_safehomes(first, last); });
  d->signal_notify_publish_request().connect([&core] { core.on_notify_publish_request(); });
  const auto setting = core.settings().get_load_safehomes();
  // Homes are loaded only when the setting parses; the result carries both the file and whether to
  // display them. Otherwise the dialog is returned with the table as it was.
  if (auto load = window_setup::parse_load_safehome(setting.value_or(""))) {
    d->load_homes(load->file, load->display);
  }
  return d;
}

std::unique_ptr<RadarView> radar_view(Gtk::Window& window, TovoHost& host, MapView& view) {
  auto r = std::make_unique<gui::RadarView>(window, host);
  // The handler keeps a reference to the view, so the view must outlive the traffic window.
  r->signal_zoom_to_swarm().connect([&view](double lat, double lon) { view.centre_on(lat, lon); });
  return r;
}

std::unique_ptr<Part> place_editor(Gtk::Window& window, TovoCore& core, MapEmbed& map) {
  return std::make_unique<gui::PlaceEdit>(window, map.view(), core.places());
}

std::unique_ptr<Measuring> measure_layer(Gtk::Window& window, MapView& view) {
  // Adapts the map's measuring layer to the Measuring interface. The layer may be null, when the
  // view is not a MapEmbed or create() gives nothing; active() is then false and toggle_state()
  // does nothing, so callers need no check.
  struct Layer : Measuring {
    std::unique_ptr<gui::MeasureLayer> layer;
    bool active() const override { return layer && layer->is_active(); }
    void toggle_state(int x, int y) override {
      if (layer) layer->toggle_state(x, y);
    }
  };
  auto p = std::make_unique<Layer>();
  if (auto* embed = dynamic_cast<MapEmbed*>(&view))
    p->layer = gui::MeasureLayer::create(&window, embed->view());
  return p;
}

std::unique_ptr<TOVOMarkers> markers(ListBox& list, MapEmbed& view,
                                     const std::optional<std::string>& spotlight) {
  auto* editor = dynamic_cast<gui::ListBox*>(&list);
  // A spotlight colour that is not set is passed as null. The C string belongs to the caller's
  // optional and is good only while that lives.
  std::unique_ptr<gui::TOVOMarkers> m =
      gui::TOVOMarkers::create(editor, view.view(), spotlight ? spotlight->c_str() : nullptr);
  // When no markers can be made, the placeholder is returned and the list is not connected to it.
  if (!m) return placeholder<NullTOVOMarkers>();
  // The list gets a bare pointer, while ownership goes to the caller with the return below.
  editor->connect_markers(m.get());
  return m;
}

void connect_radar_visibility(RadarView& radar, TOVOMarkers& markers) {
  auto* r = dynamic_cast<gui::RadarView*>(&radar);
  auto* m = dynamic_cast<gui::TOVOMarkers*>(&markers);
  // When either side is a placeholder nothing is connected. The handler keeps a bare pointer to
  // the markers, so they must live for as long as the traffic window can emit the signal.
  if (r && m)
    r->signal_vis_change().connect([m](bool visible) { m->rader_layer_visible(visible); });
}

void require_traffic_images(TOVOMarkers& markers) {
  auto* m = dynamic_cast<gui::TOVOMarkers*>(&markers);
  // Placeholder markers fail the cast and so do not end the program; only real markers without
  // their images do.
  if (m && !m->traffic_images_loaded()) {
    std::fputs("Failed to load icons\n", stderr);
    std::exit(127);
  }
}

std::unique_ptr<GCSIcon> gcs_icon(MapView& view, Timers& timers) {
  auto* embed = dynamic_cast<MapEmbed*>(&view);
  std::unique_ptr<GCSIcon> icon;
  // The icon stays null in two cases, a view that is not a MapEmbed and a create() that gives
  // nothing; the test below turns both into the placeholder.
  if (embed) icon = gui::GCSIcon::create(embed->mission_home_layer().hmlayer(), timers);
  if (!icon) return placeholder<NullGCSIcon>();
  return icon;
}

std::unique_ptr<FakeHome> fake_home(MapView& view) {
  auto* embed = dynamic_cast<MapEmbed*>(&view);
  // The marker needs the mission home layer, which is reached only through a MapEmbed.
  // editor_tools() later recognises the placeholder by its failed cast.
  if (!embed) return placeholder<NullFakeHome>();
  return std::make_unique<gui::FakeHome>(embed->mission_home_layer().hmlayer());
}

std::unique_ptr<KmlDialogs> overlay_list(Gtk::Window& window, OverlayList& overlays,
                                         bool have_unzip,
                                         const std::optional<std::string>& kml_path) {
  return std::make_unique<KmlDialogs>(window, overlays, have_unzip, kml_path);
}

namespace {
// Lets the window hold the camera monitor as a Part, so the monitor lives exactly as long as the
// part does.
struct VideoMonitor : Part {
  GstMonitor monitor;
};
}  // namespace

std::unique_ptr<Part> video_monitor(VideoDevices& devices) {
  auto part = std::make_unique<VideoMonitor>();
  // Connected before the monitor is set up, so a camera reported during the setup already reaches
  // the list. The list is held by reference and must outlive the part.
  part->monitor.signal_source_changed().connect(
      [&devices](std::string_view action, const GstMonitor::VideoDev& d) {
        devices.source_changed(action, d.name, d.path);
      });
  // A failed setup is only logged. The part is returned all the same, so the caller needs no
  // separate case for a machine without cameras.
  if (!part->monitor.setup_device_monitor())
    TovoLog::message("GST: no camera provider to monitor\n");
  return part;
}

Shown<ListBox, Gtk::Widget> list_box(TovoCore& core, const Builder& builder) {
  auto p = std::make_unique<gui::ListBox>(core);
  // The view is created before the label is set and before view() is read for the result.
  p->create_view();
  // The cast gives null when the builder has no "missionlab" or it is not a label.
  p->set_mission_label(dynamic_cast<Gtk::Label*>(builder->get_object("missionlab").get()));
  Gtk::Widget* w = &p->view();
  return {std::move(p), w};
}

namespace {
// Ties the editor tools to the mission list for the life of this part. The list must outlive it,
// because the destructor still calls the list.
struct Tools : Part {
  gui::ListBox& list;
  gui::EditorTools tools;
  Tools(TovoCore& core, gui::ListBox& l, gui::FakeHome& home, MapEmbed& map, const Builder& builder,
        Gtk::Window& window)
      : list(l), tools(core, l, home, map.view(), builder, &window) {
    // The constructor body runs after the members are made, so the list is given tools that are
    // complete.
    list.set_tools(&tools);
  }
  // The destructor body runs before the members are destroyed, so the list drops its pointer while
  // the tools still exist.
  ~Tools() override { list.set_tools(nullptr); }
};
}  // namespace

std::unique_ptr<Part> editor_tools(TovoCore& core, ListBox& list, FakeHome& home, MapView& view,
                                   const Builder& builder, Gtk::Window& window) {
  auto* editor = dynamic_cast<gui::ListBox*>(&list);
  auto* marker = dynamic_cast<gui::FakeHome*>(&home);
  auto* embed = dynamic_cast<MapEmbed*>(&view);
  // The tools need the real list, the real home marker and the real map together. If any one is a
  // placeholder, an empty part is returned and the list is given no tools.
  if (!editor || !marker || !embed) return placeholder<Part>();
  return std::make_unique<Tools>(core, *editor, *marker, *embed, builder, window);
}

std::unique_ptr<MissionPix> mission_pix(MapView& view, TOVOMarkers& markers) {
  auto* embed = dynamic_cast<MapEmbed*>(&view);
  auto* m = dynamic_cast<gui::TOVOMarkers*>(&markers);
  // A snapshot needs both the map and the real markers, so a placeholder for either gives a
  // placeholder here too.
  if (!embed || !m) return placeholder<NullMissionPix>();
  return std::make_unique<gui::MissionPix>(embed->embed(), *m);
}

std::unique_ptr<MDialog> mdialog(Gtk::Window& window) {
  return std::make_unique<gui::MDialog>(window);
}

}  // namespace window_parts
