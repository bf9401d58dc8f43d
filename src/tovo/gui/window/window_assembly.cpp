// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_assembly.hpp"

#include <clocale>
#include <cstdlib>

#include "base/build_info.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"
#include "core/app/exit_handler.hpp"
#include "core/app/map_zoom.hpp"
#include "core/connection/protocol_choice.hpp"
#include "core/dbus/tovo_server_owner.hpp"
#include "core/desktop/power_state.hpp"
#include "core/panels/flight_source.hpp"
#include "core/speech/speech.hpp"
#include "core/startup/bounded_probe.hpp"
#include "core/startup/window_setup.hpp"
#include "desktop/network_manager_proxy.hpp"
#include "gui/dialogs/log_file_chooser.hpp"
#include "gui/map/map_seeder.hpp"
#include "gui/map/safe_home_dialog.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "gui/widgets/mono_font.hpp"
#include "gui/widgets/ui_objects.hpp"
#include "gui/window/device_combo.hpp"
#include "gui/window/dialog_parts.hpp"
#include "gui/window/map_dialogs.hpp"
#include "gui/window/window_actions.hpp"
#include "gui/window/window_dock.hpp"
#include "gui/window/window_menus.hpp"
#include "link/discovery/dev_manager.hpp"
#include "link/mqtt/tovo_mqtt.hpp"
#include "mapsources/champlain/tovo_map_source.hpp"
#include "mapsources/json_map_def.hpp"

namespace {

// NetworkManager and UPower answer on the system bus; a host without one must not hold up
// the start.
constexpr int kDesktopBusTimeoutMs = 2000;

// Null stands for an unknown id as well as for an object of another type. The builder keeps
// ownership, so results stored in members depend on `builder_` holding its objects.
template <class W>
W* take(const Glib::RefPtr<Gtk::Builder>& builder, const char* id) {
  return dynamic_cast<W*>(builder->get_object(id).get());
}

// True when the option value shares at least one bit with the flag, so several debug topics can be
// enabled together.
bool debug(const cli::Options& o, TOVODEBUG_FLAGS flag) {
  return (static_cast<uint32_t>(o.debug_flags) & static_cast<uint32_t>(flag)) != 0;
}

bool on_path(const std::string& program) {
  if (!Glib::find_program_in_path(program).empty()) return true;
  TovoLog::message("Failed to find \"%s\" on PATH\n", program.c_str());
  return false;
}

}  // namespace

// Just stores its arguments. The core, the window and the parts are made by `build`, so until then
// `core_` is null and the destructor has to allow for that.
WindowAssembly::WindowAssembly(Gtk::Application& app, Glib::RefPtr<Gtk::Builder> builder,
                               cli::Options options, activation::Display display)
    : app_(app),
      builder_(std::move(builder)),
      options_(std::move(options)),
      display_(std::move(display)) {}

// Takes the window apart in dependency order. Widget signals are cut first, so no handler runs
// against a half-removed object. After that, each borrowed pointer is cleared in its holder before
// the object behind it is destroyed. What is left goes with the members.
WindowAssembly::~WindowAssembly() {
  for (auto& c : handlers_) c.disconnect();
  if (core_) core_->replays().set_log_chooser(nullptr);
  // The main view and the mission list both hold pointers into the dock, so they let go before it
  // is reset.
  if (main_view_) main_view_->set_dock(nullptr);
  if (auto* lb = dynamic_cast<gui::ListBox*>(list_box_.part.get())) lb->set_dock_helper(nullptr);
  dock_.reset();
  // The actions keep a plain pointer to the map dialogs, which therefore has to be cleared before
  // they go.
  if (actions_) actions_->set_map_dialogs(nullptr);
  map_dialogs_.reset();
  actions_.reset();
  // The map's controls are connected to its view, which goes before them; the players
  // leave the core first.
  map_controls_.reset();
  video_windows_.reset();
  exit_handler::keep_logger(nullptr);
  if (core_) {
    core_->set_server(nullptr);
    core_->set_power_state(nullptr);
    // The mirror is built on the core's own device chooser and has to go while the core still
    // exists.
    device_mirror_.reset();
    core_->set_dev_manager(nullptr);
    // The overlays' layers go while the map they lie on is still there, and so do the
    // craft's: the core made it on this map and would free it after the map is gone.
    core_->overlays().remove_all();
    core_->neighbours().set_craft(nullptr);
    // Last of the core's clean-up: every pointer lent by `hand_over(true)` is nulled before the
    // parts themselves are destroyed, so the core cannot reach one that is gone.
    hand_over(false);
  }
  server_owner_.reset();
  // The provider is attached to the whole screen, not to the window, so it would stay in force
  // after the window. `css_` is set only when a style sheet was loaded.
  if (css_) Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), css_);
}

// The order is a chain of dependencies. The splash exists before steps that write to it, the map
// before the layers and dialogs placed on it, and the actions before those that register with
// them. A missing main window is the one failure that stops the build; the core has been made by
// then, but no window part has.
bool WindowAssembly::build() {
  start_values();
  log_libraries();
  read_settings();
  probe_outside_programs();
  mission_file_writing();
  if (!take_main_window()) return false;
  make_splash();
  choose_speech();
  locale_layout_and_config_dir();
  interval_beeps_and_rings();
  environment_values();
  network_and_atstart();
  read_map_sources();
  take_window_widgets();
  menus_header_bar_and_quit();
  make_dialogs();
  make_replay_dialogs();
  make_map_embed_and_gps_status();
  make_safe_homes_and_places();
  window_actions();
  load_style_sheet();
  make_panels();
  make_map_layers();
  audio_status();
  choose_map_source();
  accelerators();
  make_mission_list();
  make_gps_panel_and_paned();
  make_markers();
  make_editor_tools();
  take_status_widgets();
  about_dialog();
  make_links();
  take_link_widgets();
  start_position();
  map_dialogs();
  connect_main_link();
  voltage_levels();
  start_tick_and_pack_panes();
  size_window();
  show_main_window();
  own_bus_name();
  connect_option();
  mag_sanity();
  power_and_notifications();
  video_sources();
  return true;
}

// The core is made with this window: its state record holds every start value.
void WindowAssembly::start_values() {
  // Everything after this reads its settings and writes its start values through the core, so it
  // is made first.
  core_ = std::make_unique<TovoCore>(options_, timers_, tovo_conf);
  exit_handler::keep_logger(&core_->logger());
  core_->state().setup.wayland = display_.wayland;
  core_->state().setup.display_name = display_.name;
}

void WindowAssembly::log_libraries() {
  auto glib = window_setup::glib_check(glib_major_version, glib_minor_version, glib_micro_version);
  TovoLog::message("%s", glib.line.c_str());
  core_->state().setup.dock_fallback = glib.dock_fallback;
  TovoLog::message("MQTT enabled via the \"%s\" library\n", TovoMQTT::provider().c_str());
  // USB serial ports and Bluetooth serial devices; the core's device chooser follows them.
  dev_manager_ = DevManager::create(DevMask::USB | DevMask::BT);
  core_->state().status.hw_status[0] = 1;
}

void WindowAssembly::read_settings() {
  auto& s = core_->settings();
  if (debug(options_, TOVODEBUG_FLAGS::RADAR))
    TovoLog::message("RADAR: Maximum Altitude set to: %u\n", s.get_max_radar_altitude());
  bool held = false;
  // `held` reports that the setting was cut down: a value of 300, for instance, is logged and used
  // as 255.
  core_->state().ident.max_wps = window_setup::max_wps(s.get_max_wps(), &held);
  if (held) TovoLog::message("max-wps %u is above 255, using 255\n", s.get_max_wps());
}

// Finds out which optional programs are present and turns that into feature flags. A program that
// is on the path but gives no usable answer is logged with its reason, and the start carries on
// without the feature.
void WindowAssembly::probe_outside_programs() {
  auto& s = core_->settings();
  auto& setup = core_->state().setup;
  const std::string decoder = s.get_blackbox_decode().value_or("blackbox_decode");
  bool decoder_ok = false;
  if (on_path(decoder)) {
    std::string why;
    if (auto help = probe::app_status(decoder, &why)) {
      // Being on the path is not enough: the decoder must also answer, and its help text must show
      // that it is recent enough.
      decoder_ok = window_setup::decoder_usable(*help);
      if (!decoder_ok) TovoLog::message("\"%s\" too old, replay disabled\n", decoder.c_str());
    } else {
      TovoLog::message("%s %s\n", decoder.c_str(), why.c_str());
    }
  }
  const bool gnuplot = on_path("gnuplot");
  const bool plot = on_path("tovo-plot-elevations");
  setup.unzip = on_path("unzip");
  if (on_path("trailcast")) {
    std::string why;
    if (auto help = probe::app_status("trailcast", &why)) {
      setup.trailcast = true;
      auto t = window_setup::trailcast_check(*help);
      setup.sticks_replay = t.recent;
      TovoLog::message("%s", t.line.c_str());
    } else {
      TovoLog::message("trailcast %s\n", why.c_str());
    }
  }
  setup.mavlogdump = on_path("mavlogdump.py");
  // Comes after the trailcast check on purpose: this setting switches stick replay off even where
  // the installed program would support it.
  if (s.get_show_sticks() == 1) setup.sticks_replay = false;
  // Replay needs both programs, one to decode the log and the other to play it. With either
  // missing the flag stays false.
  setup.bbox_replay = decoder_ok && setup.trailcast;
  core_->set_x_plot_elevations_rb(gnuplot && plot);
}

void WindowAssembly::mission_file_writing() {
  auto& s = core_->settings();
  xml_options_.uc = s.get_ucmissiontags();
  xml_options_.meta = s.get_missionmetatag();
  // Setting the variable is what counts; its value is not looked at, so even "0" turns this on.
  xml_options_.ugly = g_getenv("CFG_UGLY_XML") != nullptr;
  core_->state().window.pos_is_centre = s.get_pos_is_centre();
}

// Takes ownership of the top-level window, which the builder leaves to its caller, and registers
// it with the application. The view and the quit sequence are made here because both need the
// window. The quit hooks look members up when they run, not now.
bool WindowAssembly::take_main_window() {
  Gtk::ApplicationWindow* w = nullptr;
  builder_->get_widget("window1", w);
  if (!w) return false;
  window_.reset(w);
  app_.add_window(*window_);
  main_view_ = std::make_unique<MainWindowView>(app_, *window_, builder_);
  main_view_->set_permanent_warnings(options_.perma_warn);
  quit_ = std::make_unique<QuitSequence>(
      *core_,
      QuitSequence::Hooks{
          .check_mission_clean =
              [this](auto answer) {
                // Turns the mission set's two callbacks into one yes-or-no answer: the first
                // reports that quitting may go on, the second that it may not.
                core_->mission_set().check_mission_clean([answer] { answer(true); }, true,
                                                         [answer] { answer(false); });
              },
          .tote_floating =
              [this] { return dock_ && dock_->helper() && dock_->helper()->get_floating(); },
          .remove_window =
              [this] {
                window_->hide();
                // A GTK application ends its run once its last window is removed, so this is the
                // step that really ends the program.
                app_.remove_window(*window_);
              },
      });
  return true;
}

// The object is made even when it will not be shown, because later steps set its text without
// testing for it. On Wayland it appears only when the variable is set.
void WindowAssembly::make_splash() {
  splash_ = window_parts::splash();
  if (g_getenv("TOVO_SPLASH") || !display_.wayland) splash_->show();
}

// An external voice command replaces the built-in speech choice altogether, so the state's api
// value is then left as it was.
void WindowAssembly::choose_speech() {
  if (!options_.voice_command.empty()) {
    TovoLog::message("Using external speech api [%s]\n", options_.voice_command.c_str());
    return;
  }
  const int api = speech::api_from_name(core_->settings().get_speech_api().value_or(""));
  core_->state().speech.api = static_cast<TOVOSPEAKER_API>(api);
  // The number doubles as an index into the name table, so `api_from_name` has to return a valid
  // entry for any text, including the empty one used when the setting is absent.
  TovoLog::message("Using speech api %d [%s]\n", api,
                   speech::TOVO_SPEAKERS[static_cast<size_t>(api)]);
  splash_->set_text("Enabling speech api");
  speech::set_api(api);
}

void WindowAssembly::locale_layout_and_config_dir() {
  auto& s = core_->settings();
  // For English the number format is fixed to the C locale, so decimals are written with a point
  // whatever the system's locale says.
  if (s.get_uilang() == std::optional<std::string>("en")) std::setlocale(LC_NUMERIC, "C");
  auto& setup = core_->state().setup;
  setup.layout = options_.layout;
  // The command line comes first; the stored default layout fills in only when no layout was given
  // there.
  if (setup.layout.empty() && s.get_deflayout()) setup.layout = *s.get_deflayout();
  config_dir_ = Glib::build_filename(Glib::get_user_config_dir(), "tovo");
  // Readable by the owner alone. A directory that already exists is no error, and its permissions
  // are not altered.
  g_mkdir_with_parents(config_dir_.c_str(), 0700);
}

void WindowAssembly::interval_beeps_and_rings() {
  auto& s = core_->settings();
  auto& setup = core_->state().setup;
  // Stored in units of 100: a setting of 1500 becomes 15.
  setup.gps_intvl_ticks = s.get_gpsintvl() / 100;
  core_->check_media_player();
  // When the option is absent or cannot be parsed, count and interval keep the values they had.
  if (auto rings = window_setup::parse_rings(options_.rings)) {
    setup.ring_count = rings->first;
    setup.ring_interval = rings->second;
  }
}

void WindowAssembly::environment_values() {
  auto& setup = core_->state().setup;
  setup.ignore_sats = g_getenv("TOVO_IGNORE_SATS") != nullptr;
  if (const char* off = g_getenv("TOVO_POS_OFFSET")) {
    // Text that cannot be parsed leaves the offsets untouched. They are needed later by the replay
    // dialog and by `start_position`, so this step has to run before both.
    if (auto o = window_setup::parse_pos_offset(off)) {
      setup.offsets = *o;
      TovoLog::message("Faking %f %f\n", o->dlat, o->dlon);
    }
  }
}

void WindowAssembly::network_and_atstart() {
  auto& s = core_->settings();
  if (!s.get_ignore_nm() && !options_.offline) {
    network_ = NetworkManagerProxy::create(kDesktopBusTimeoutMs);
    // The state is read once and not acted on, so the start does not wait for it.
    if (network_) network_->request_state();
  }
  // The user's command is started without waiting for it. No error object is passed, so a command
  // that fails to start does not disturb the build.
  if (auto cmd = s.get_atstart(); cmd && !cmd->empty()) {
    g_spawn_command_line_async(cmd->c_str(), nullptr);
  }
}

void WindowAssembly::read_map_sources() {
  TovoLog::message("Get map preference\n");
  splash_->set_text("Setting up map sources");
  std::optional<std::string> file;
  // A setting that names a file which cannot be found leaves `file` empty, and the definitions are
  // still read without it.
  if (auto name = core_->settings().get_map_sources(); name && !name->empty())
    file = TovoUtils::find_conf_file(*name);
  map_defs_ = std::make_unique<JsonMapDef>();
  // Shared with the exit handler before the sources are read, so the handler already has the list
  // if the program ends during the reading.
  exit_handler::keep_proxy_pids(map_defs_->shared_pids());
  map_sources_ = map_defs_->read_json_sources(file, options_.offline);
}

// These three are kept in members because several later steps use them. Each may be null and is
// tested at its use.
void WindowAssembly::take_window_widgets() {
  device_combo_ = take<Gtk::ComboBoxText>(builder_, "comboboxtext1");
  arm_warn_ = take<Gtk::Button>(builder_, "arm_warn");
  wp_edit_button_ = take<Gtk::ToggleButton>(builder_, "wp_edit_button");
  window_->set_icon_name("tovo_icon");
  if (arm_warn_)
    handlers_.push_back(
        arm_warn_->signal_clicked().connect([this] { core_->on_arm_warn_clicked(); }));
}

void WindowAssembly::menus_header_bar_and_quit() {
  window_menus::menu_bar_and_header_bar(app_, *window_, builder_, core_->state().setup);
  // The action belongs to the application, which may outlive this object (it is let go as
  // the application is finalised), so it reaches the sequence only while this lives.
  auto quit = Gio::SimpleAction::create("quit");
  quit->signal_activate().connect(
      [this, alive = std::weak_ptr<bool>(alive_)](const Glib::VariantBase&) {
        if (!alive.expired()) quit_->request(true);
      });
  app_.add_action(quit);
  window_->signal_delete_event().connect([this](GdkEventAny*) {
    // Closing the window only asks to quit. Returning true stops GTK from destroying it, since the
    // sequence may be refused over an unsaved mission; on success the sequence removes the window
    // itself.
    quit_->request(false);
    return true;
  });
  // Shown on the mask a new link has, and connected only then: until the user chooses, a
  // connection keeps --no-poll.
  if (auto* proto = take<Gtk::ComboBoxText>(builder_, "dev_proto_combo")) {
    proto->set_active_id(protocol_choice::kStartId);
    handlers_.push_back(proto->signal_changed().connect([this, proto] {
      if (auto mask = protocol_choice::parse_id(proto->get_active_id().raw()))
        core_->set_pmask_poller(*mask);
    }));
  }
  map_seeder_ = window_parts::map_seeder(builder_, *window_);
}

// The position dialog made here is used without a null test in `make_map_layers`, so the factory
// has to return an object.
void WindowAssembly::make_dialogs() {
  map_source_dialog_ = window_parts::map_source_dialog(builder_, *window_);
  set_pos_dialog_ = window_parts::set_pos_dialog(builder_, *window_, *core_);
  nav_config_ = window_parts::nav_config(builder_, *window_, *core_);
}

// The replay dialogs reach the core through callbacks rather than holding it. The position and
// rescale callbacks forward to the core's replays, and a video file goes through
// `open_replay_video`.
void WindowAssembly::make_replay_dialogs() {
  auto& s = core_->settings();
  window_parts::BBoxHooks hooks{
      .geouser = s.get_geouser(),
      .zone_command = s.get_zone_detect(),
      .new_pos = [this](double lat, double lon) { core_->replays().on_bbox_new_pos(lat, lon); },
      .rescale = [this](double left, double bottom, double right,
                        double top) { core_->replays().on_bbox_rescale(left, bottom, right, top); },
      .videofile = [this](const std::string& file) { open_replay_video(file); },
  };
  bbox_dialog_ = window_parts::bbox_dialog(builder_, *window_, s.get_blackbox_decode(),
                                           s.get_logpath(), core_->state().setup.offsets, hooks);
  otx_dialog_ = window_parts::otx_dialog(builder_, *window_, 0, core_->state().setup.trailcast);
}

// A new video replaces the last one; the core starts it at arming and pauses it with the
// replay.
void WindowAssembly::open_replay_video(const std::string& file) {
  // The core decides first whether the file is to be played and under which address. The player
  // windows are made in the last build step, so a file chosen before that reaches the core but
  // opens nothing.
  auto uri = core_->replays().on_bbox_videofile(file);
  if (!uri || !video_windows_) return;
  // The players' window part hands the player to the core and attaches it to the replay.
  video_windows_->open_replay_video(*uri);
}

void WindowAssembly::make_map_embed_and_gps_status() {
  // From here on other parts take `*map_.part` by reference, so the map has to exist before the
  // safe homes, radar, place editor and markers.
  map_ = window_parts::map_view();
  gps_status_ = window_parts::gps_status(builder_, *window_);
}

void WindowAssembly::make_safe_homes_and_places() {
  safe_home_dialog_ = window_parts::safe_home_dialog(*window_, *core_, *map_.part);
  core_->places().get_places();
}

// Makes the actions once the core's start state has been filled in, since their enabled flags are
// taken from it. The accelerators follow in a separate step.
void WindowAssembly::window_actions() {
  actions_ = std::make_unique<WindowActions>(*core_, *window_, builder_, options_);
  actions_->make_actions();
  connect_dialog_actions();
  // The shortcuts window is made as "keys" first opens it.
  actions_->set_window_maker("keys", [this]() -> Gtk::Window* {
    // The shortcuts objects were held back when the UI files were loaded and are added now. A null
    // result is not cached by the actions, so the next request tries again.
    if (!ui_objects::ensure(builder_, "tovosc.ui", {"scwindow"})) return nullptr;
    return window_menus::shortcuts_window(*window_, builder_);
  });
  log_chooser_ = std::make_unique<gui::LogFileChooser>(window_.get());
  // Lent as a raw pointer; the destructor takes it back before the chooser is destroyed.
  core_->replays().set_log_chooser(log_chooser_.get());
}

// Looked up when the action runs: the preferences are made later, with the map sources
// they list.
void WindowAssembly::connect_dialog_actions() {
  actions_->set_dialog_action("prefs", [this] {
    if (prefs_dialog_) prefs_dialog_->run();
  });
  actions_->set_dialog_action("centre-on", [this] {
    if (set_pos_dialog_) set_pos_dialog_->run();
  });
  actions_->set_dialog_action("defloc", [this] {
    if (set_pos_dialog_) dialog_parts::reload_places(*set_pos_dialog_);
  });
}

// The style sheet is optional. Without one the method returns quietly, while one that cannot be
// parsed is reported on standard error and the start goes on. In both cases `css_` stays null.
void WindowAssembly::load_style_sheet() {
  auto path = TovoUtils::find_conf_file("vcols.css");
  if (!path) return;
  TovoLog::message("Loaded %s\n", path->c_str());
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_path(*path);
  } catch (const Glib::Error& e) {
    std::fprintf(stderr, "context %s\n", e.what().c_str());
    return;
  }
  css_ = provider;
  // User priority ranks above the theme's and the application's own styles, so rules in this file
  // win over them.
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css_,
                                             GTK_STYLE_PROVIDER_PRIORITY_USER);
}

void WindowAssembly::make_panels() {
  auto& s = core_->settings();
  art_win_ = window_parts::art_win(s.get_ah_inv_roll());
  // Set before the panels that follow are made, so they are built with the chosen font setting in
  // place.
  MonoFont::set_fixed(s.get_fixedfont());
  TovoLog::message("Fixed font %s\n", s.get_fixedfont() ? "true" : "false");
  odo_view_ = window_parts::odo_view(builder_, *window_, s.get_stats_timeout());
  nav_status_ = window_parts::nav_status(builder_, s.get_recip(), core_->state().battery.vcol,
                                         core_->announce_state(), &core_->logger());
  radio_status_ = window_parts::radio_status(builder_);
  telemetry_stats_ = window_parts::telemetry_stats(builder_);
  // One function serves both the flight view and the direction box. It takes a fresh reading from
  // the core's announce state at each call, so the panels keep no copy that could go stale.
  auto flight_data = [this] { return flight_source::now(*core_->announce_state()); };
  flight_box_ = window_parts::flight_box(builder_, *window_, flight_data);
  dirn_box_ = window_parts::dirn_box(builder_, s.get_horizontal_dbox(), flight_data);
  vario_box_ = window_parts::vario_box();
  radar_view_ = window_parts::radar_view(*window_, *core_, *map_.part);
}

void WindowAssembly::make_map_layers() {
  place_editor_ = window_parts::place_editor(*window_, *core_, *map_.part);
  dialog_parts::connect_places(*set_pos_dialog_, *place_editor_);
}

void WindowAssembly::audio_status() {
  auto& setup = core_->state().setup;
  // The setting can turn the status on but does not turn it off. The panel is told the result
  // either way, so that it starts in step with the state.
  if (core_->settings().get_arming_speak()) setup.audio_status = 1;
  nav_status_.part->set_audio_status(setup.audio_status);
}

void WindowAssembly::choose_map_source() {
  // The preferences list the sources the combo registers.
  fill_map_source_combo();
  prefs_dialog_ = window_parts::prefs_dialog(builder_, *window_, *core_);
  measure_layer_ = window_parts::measure_layer(*window_, *map_.part);
}

// The user's sources join the map library's own in its default factory; the combo lists
// them in the factory's order and shows the one of setting default-map.
void WindowAssembly::fill_map_source_combo() {
  tovo_map_source::register_sources(map_sources_);
  // The library's factory has the sources now, so this list is no longer needed.
  map_sources_.clear();
  std::vector<std::pair<std::string, std::string>> known;
  ChamplainMapSourceFactory* factory = champlain_map_source_factory_dup_default();
  GSList* registered = champlain_map_source_factory_get_registered(factory);
  for (GSList* s = registered; s; s = s->next) {
    auto* desc = CHAMPLAIN_MAP_SOURCE_DESC(s->data);
    const char* id = champlain_map_source_desc_get_id(desc);
    const char* name = champlain_map_source_desc_get_name(desc);
    // The library may return null for either text, and a `std::string` cannot be built from null,
    // so an empty one takes its place.
    known.emplace_back(id ? id : "", name ? name : "");
  }
  // Only the list cells are freed, as the descriptions belong to the factory. The factory
  // reference taken above is given back separately.
  g_slist_free(registered);
  g_object_unref(factory);
  const auto choice = window_setup::choose_map_source(known, core_->settings().get_defmap());
  if (choice.fallback)
    TovoLog::message("gsettings blank default-map, using %s\n", choice.id.c_str());
  map_.part->set_source(choice.id);

  auto* combo = take<Gtk::ComboBox>(builder_, "combobox1");
  if (!combo) return;
  auto store = Gtk::ListStore::create(map_columns_);
  for (const auto& row : choice.rows) {
    auto it = store->append();
    (*it)[map_columns_.id] = row.id;
    (*it)[map_columns_.name] = row.name;
  }
  combo->set_model(store);
  combo->pack_start(map_columns_.name);
  // Set before the handler is connected, so choosing the start row does not switch the map source
  // a second time.
  if (!choice.rows.empty()) combo->set_active(static_cast<int>(choice.active));
  handlers_.push_back(combo->signal_changed().connect([this, combo] {
    auto it = combo->get_active();
    // The iterator is empty when no row is selected, and the map then keeps its source.
    if (it) on_map_source_changed(Glib::ustring((*it)[map_columns_.id]));
  }));
}

// Another source keeps the zoom and the centre where it can; a zoom beyond the new
// source's range is brought inside it and the map is centred again.
void WindowAssembly::on_map_source_changed(const std::string& id) {
  // Zoom and centre are noted before the switch, because changing the source can alter what the
  // map reports.
  const int zoom = map_.part->get_zoom();
  const auto& setup = core_->state().setup;
  const double lat = setup.centre_lat, lon = setup.centre_lon;
  // A source that cannot be set ends the change here, leaving the zoom range and the centre as
  // they were.
  if (!map_.part->set_source(id)) return;
  // The controls are made in `start_position`, so a change before that has no range to update.
  if (map_controls_) map_controls_->set_zoom_range(map_.part->min_zoom(), map_.part->max_zoom());
  if (!map_zoom::check_zoom_sanity(*map_.part, zoom)) map_.part->centre_on(lat, lon);
}

void WindowAssembly::accelerators() { actions_->accelerators(); }

// The list is put inside a scroller, and it is this scroller that later goes into the dock. The
// minimum of 400 pixels keeps the dock from squeezing the list narrower.
void WindowAssembly::make_mission_list() {
  list_box_ = window_parts::list_box(*core_, builder_);
  list_scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  list_scroller_.set_min_content_width(400);
  list_scroller_.add(*list_box_.widget);
}

void WindowAssembly::make_gps_panel_and_paned() {
  if (auto* grid = take<Gtk::Grid>(builder_, "grid1"))
    gps_info_ = window_parts::gps_info(*grid, core_->settings().get_deltaspeed());
  paned_ = take<Gtk::Paned>(builder_, "paned1");
  if (paned_) paned_->set_wide_handle(true);
  // Called even when there is no pane, because the check buttons and the full-screen state need
  // their handlers regardless; the method itself tests for null.
  actions_->widget_handlers(paned_);
}

// The markers join the mission list to the map, so both have to exist already. The radar view is
// tied to them here because it was made earlier, without markers.
void WindowAssembly::make_markers() {
  markers_ =
      window_parts::markers(*list_box_.part, *map_.part, core_->settings().get_wp_spotlight());
  window_parts::require_traffic_images(*markers_);
  window_parts::connect_radar_visibility(*radar_view_, *markers_);
  gcs_icon_ = window_parts::gcs_icon(*map_.part, core_->timers());
  fake_home_ = window_parts::fake_home(*map_.part);
}

// The list's menu reaches its dialogs and the terrain analysis; a saved mission gets its
// snapshot from the window's map; "mman" asks in the window.
void WindowAssembly::make_editor_tools() {
  editor_tools_ = window_parts::editor_tools(*core_, *list_box_.part, *fake_home_, *map_.part,
                                             builder_, *window_);
  mission_pix_ = window_parts::mission_pix(*map_.part, *markers_);
  mdialog_ = window_parts::mdialog(*window_);
}

void WindowAssembly::take_status_widgets() {
  auto& s = core_->settings();
  auto& setup = core_->state().setup;
  if (auto* audio = take<Gtk::CheckButton>(builder_, "audio_cb")) {
    audio->set_sensitive(true);
    handlers_.push_back(audio->signal_toggled().connect(
        [this, audio] { core_->on_audio_toggled(audio->get_active()); }));
  }
  if (auto* centre = take<Gtk::CheckButton>(builder_, "checkbutton1")) {
    if (s.get_use_legacy_centre_on()) centre->set_label("Centre On");
    // The state is written before the box is set. `widget_handlers` has already connected this box
    // to the core, so a change of its value calls the core at once, and the core then finds the
    // flag in place.
    setup.centre_on = s.get_centreon();
    centre->set_active(setup.centre_on);
  }
  if (auto* follow = take<Gtk::CheckButton>(builder_, "checkbutton2")) {
    setup.follow = s.get_autofollow();
    // The same order applies here. The box is touched only to tick it; a false setting leaves it
    // as the UI file has it.
    if (setup.follow) follow->set_active(true);
  }
  switch_dialog_ = window_parts::switch_dialog(builder_, *window_);
}

// Made as "about" first opens it.
void WindowAssembly::about_dialog() {
  actions_->set_window_maker("about", [this]() -> Gtk::Window* {
    if (!ui_objects::ensure(builder_, "tovo.ui", {"aboutdialog1"})) return nullptr;
    auto* about = take<Gtk::AboutDialog>(builder_, "aboutdialog1");
    if (!about) return nullptr;
    about->set_transient_for(*window_);
    about->set_version(std::string(buildinfo::get_build()) + "\n" + buildinfo::get_id() + "\non " +
                       display_.name + "\n");
    // The dialog is reused, so its close button must hide it; the window's own close is handled
    // where the actions store it.
    about->signal_response().connect([about](int) { about->hide(); });
    return about;
  });
}

// The main link is the core's; the MQTT client and the forwarder come with a connection.
void WindowAssembly::make_links() {
  if (options_.relaxed_msp) {
    TovoLog::message("using \"relaxed\" MSP for main port\n");
    core_->link().set_relaxed(true);
  }
  // The radar links first: the chooser is filled with the device manager's devices and
  // leaves out those a radar link uses.
  core_->radar().setup_radar_devices();
  core_->set_dev_manager(dev_manager_);
  // Without a combo box there is nothing to mirror, and the core's chooser works on its own.
  if (device_combo_)
    device_mirror_ = std::make_unique<DeviceCombo>(*device_combo_, core_->device_chooser());
}

void WindowAssembly::take_link_widgets() {
  if (auto* connect = take<Gtk::Button>(builder_, "button1"))
    handlers_.push_back(connect->signal_clicked().connect([this] { core_->connect_serial(); }));
  // An editable combo has an entry, and pressing Enter there is passed to the core. A combo
  // without an entry gives null and gets no handler.
  if (device_combo_ && device_combo_->get_entry()) {
    handlers_.push_back(device_combo_->get_entry()->signal_activate().connect(
        [this] { core_->on_chooser_activate(); }));
  }
}

// Settles the start centre in three layers: the settings, the faked offset, then the command line.
// A stored latitude of 50.0 with an offset of 0.5 starts at 50.5, but a centre given on the
// command line replaces that result and has no offset added.
void WindowAssembly::start_position() {
  auto& s = core_->settings();
  auto& setup = core_->state().setup;
  setup.centre_lat = s.get_latitude();
  setup.centre_lon = s.get_longitude();
  if (setup.offsets.faking) {
    setup.centre_lat += setup.offsets.dlat;
    setup.centre_lon += setup.offsets.dlon;
  }
  int zoom = static_cast<int>(s.get_zoom());
  if (auto c = window_setup::parse_centre(options_.centre)) {
    setup.centre_lat = c->lat;
    setup.centre_lon = c->lon;
    // The zoom in the option is optional; without it the stored zoom is kept.
    if (c->zoom) zoom = *c->zoom;
  }
  geo::Position centre{setup.centre_lat, setup.centre_lon};
  map_zoom::centre_on(*map_.part, centre, centre.lat, centre.lon);
  // The zoom is applied only when the check accepts it for the present source. The centre is set
  // first, so the map is already in place when it zooms.
  if (map_zoom::check_zoom_sanity(*map_.part, zoom)) map_.part->set_zoom(zoom);
  map_.part->decorate();
  map_glue_ =
      std::make_unique<MapGlue>(core_->state(), core_->neighbours(), *map_.part, core_->settings());
  // The controls take the glue by reference, so the glue has to be made just before them. The
  // destructor resets them explicitly, ahead of the map.
  map_controls_ = std::make_unique<MapControls>(*map_.part, *map_glue_, *window_,
                                                take<Gtk::SpinButton>(builder_, "spinbutton1"),
                                                wp_edit_button_, setup.full_screen);
  map_glue_connections();
  valid_flash_.set_label(take<Gtk::Label>(builder_, "validated"));
  kml_dialogs_ =
      window_parts::overlay_list(*window_, core_->overlays(), setup.unzip, s.get_kmlpath());
}

// The menu's map dialogs and the right button on the map.
void WindowAssembly::map_dialogs() {
  // The factories return general interfaces, and the casts find the real dialogs behind them. A
  // part that is not of the expected type becomes null, which `MapDialogs` accepts by leaving that
  // function idle.
  map_dialogs_ = std::make_unique<MapDialogs>(
      *map_.part, MapDialogs::Parts{
                      .source = dynamic_cast<gui::MapSourceDialog*>(map_source_dialog_.get()),
                      .seeder = dynamic_cast<gui::MapSeeder*>(map_seeder_.get()),
                      .safe_homes = dynamic_cast<gui::SafeHomeDialog*>(safe_home_dialog_.get()),
                      .list = dynamic_cast<gui::ListBox*>(list_box_.part.get()),
                      .zoom_spin = take<Gtk::SpinButton>(builder_, "spinbutton1"),
                  });
  actions_->set_map_dialogs(map_dialogs_.get());
}

void WindowAssembly::connect_main_link() {
  core_->link().ipv4_only = options_.force4;
  // A device given on the command line is put at the head of the chooser. `connect_option` starts
  // the link manager later, so the list is complete by then.
  if (!options_.serial_device.empty()) core_->device_chooser().prepend(options_.serial_device);
  if (auto* autocon = take<Gtk::CheckButton>(builder_, "autocon_cb")) {
    handlers_.push_back(autocon->signal_toggled().connect(
        [this, autocon] { core_->on_autocon_toggled(autocon->get_active()); }));
  }
}

void WindowAssembly::voltage_levels() {
  auto value = core_->settings().get_vlevels();
  if (!value) return;
  auto& levels = core_->state().battery.vcol->levels;
  const auto cells = window_setup::parse_vlevels(*value, levels.size());
  // The loop runs over the parsed cells, so the parser must return no more of them than the level
  // count it was given. A text that yields none leaves the built-in levels in place.
  for (size_t i = 0; i < cells.size(); ++i) levels[i].cell = static_cast<float>(cells[i]);
}

void WindowAssembly::start_tick_and_pack_panes() {
  // The last request is marked invalid before the tick starts, so the first tick does not find an
  // unset message there.
  core_->state().msp.last_req = TovoMQI{static_cast<uint32_t>(MSPCmds::INVALID), {}};
  core_->start_tick();
  if (paned_) {
    // Both sides may grow and shrink with the pane. The dock's box goes in while still empty;
    // `make_dock` fills it after the window is shown.
    paned_->pack1(*map_.widget, true, true);
    paned_->pack2(dock_box_, true, true);
  }
  sticks_ = window_parts::sticks(*window_, core_->settings().get_show_sticks());
}

// Full screen takes precedence over the option not to maximise, and maximising is the default.
// When no monitor is reported, the window keeps its own size.
void WindowAssembly::size_window() {
  if (options_.full_screen) {
    window_->fullscreen();
    // Recorded at once rather than on the window-state event, which arrives only after the window
    // is shown.
    core_->state().setup.full_screen = true;
  } else if (options_.dont_maximise) {
    auto display = Gdk::Display::get_default();
    auto monitor = display ? display->get_monitor(0) : Glib::RefPtr<Gdk::Monitor>();
    if (monitor) {
      Gdk::Rectangle r;
      monitor->get_geometry(r);
      auto [w, h] = window_setup::dont_maximise_size(r.get_width(), r.get_height());
      window_->resize(w, h);
    }
  } else {
    window_->maximize();
  }
}

void WindowAssembly::show_main_window() {
  TovoLog::message("Show main window\n");
  // The link and the tick run by now: replies handled here would meet the core before the
  // window's parts are handed to it.
  splash_->set_text_later("Preparing main window");
  const bool auto_wp_edit = core_->settings().get_auto_wp_edit();
  core_->state().setup.auto_wp_edit = auto_wp_edit;
  window_->show_all();
  // `show_all` also reveals widgets meant to stay hidden, so visibility is corrected after it;
  // done earlier, these calls would be undone.
  if (wp_edit_button_) wp_edit_button_->set_visible(!auto_wp_edit);
  if (arm_warn_) arm_warn_->hide();
  if (auto* fs = take<Gtk::MenuButton>(builder_, "fsmenu_button"))
    fs->set_visible(options_.full_screen);
  make_dock();
  // The core gets the parts last, when the window is shown and the dock and layout manager exist.
  hand_over(true);
}

void WindowAssembly::make_dock() {
  const auto& setup = core_->state().setup;
  dock_ = std::make_unique<WindowDock>(dock_box_,
                                       WindowDock::Options{
                                           .text_style = setup.dock_fallback,
                                           .debug_icons = debug(options_, TOVODEBUG_FLAGS::ADHOC),
                                           .tote_floating = core_->settings().get_tote_floating(),
                                       });
  dock_->set_flight_view_check([this] {
    if (!flight_box_.part) return;
    flight_box_.part->check_size();
    flight_box_.part->update(true);
  });
  // The entries go by position, so their order must match what the dock expects. A widget missing
  // from the UI file is passed as null.
  WindowDock::Contents contents = {&list_scroller_,      take<Gtk::Widget>(builder_, "grid1"),
                                   nav_status_.grid,     nav_status_.volt_box,
                                   radio_status_.widget, telemetry_stats_.widget,
                                   art_win_.widget,      flight_box_.widget,
                                   dirn_box_.widget,     vario_box_.widget};
  // The layouts belong to the dock's master, made before the items are added.
  lay_man_ = window_parts::lay_man(dock_->create(), config_dir_, core_->state().setup.layout);
  dock_->build(contents, *lay_man_, *main_view_, *window_);
  main_view_->set_dock(dock_.get());
  actions_->set_dock(dock_.get());
  // F3 in the floating mission list pops its menu; hiding the list clears its selection;
  // "Mission Editor" of the marker menu moves it in and out of its window.
  if (auto* lb = dynamic_cast<gui::ListBox*>(list_box_.part.get())) {
    lb->set_dock_helper(dock_->helper());
    handlers_.push_back(
        dock_->signal_tote_menu_key().connect([lb] { lb->show_tote_popup(nullptr); }));
    handlers_.push_back(dock_->signal_tote_hidden().connect([lb] { lb->unset_selection(); }));
  }
  if (flight_box_.part) flight_box_.part->update(true);
  core_->mavlink_messages().read_rc_settings();
}

void WindowAssembly::own_bus_name() {
  server_owner_ = std::make_unique<TovoServerOwner>(
      [this](TovoServer& server) { core_->on_server_registered(server); });
  // The splash has had its last text by now and is released here. Steps after this one must not
  // use it.
  splash_.reset();
}

// The forwarder, --connect and --auto-connect.
void WindowAssembly::connect_option() { core_->link_manager().start(); }

void WindowAssembly::mag_sanity() {
  auto value = core_->settings().get_mag_sanity();
  if (!value) return;
  // The check is turned on only when both angle and time can be parsed; otherwise it stays as it
  // was.
  if (auto m = window_setup::parse_mag_sanity(*value)) {
    auto& setup = core_->state().setup;
    setup.mag_angle = m->first;
    setup.mag_time = m->second;
    setup.mag_check = true;
    TovoLog::message("Enabled mag anomaly checking %d⁰, %ds\n", m->first, m->second);
  }
}

void WindowAssembly::power_and_notifications() {
  power_ = std::make_unique<PowerState>(kDesktopBusTimeoutMs);
  // Answered from the main loop; the monitor is this object's, so it never answers later.
  power_->init([this](bool ok) {
    if (!ok) return;
    TovoLog::message("%s\n", power_->show_status().c_str());
    core_->set_power_state(power_.get());
  });
  if (core_->settings().get_manage_power()) {
    TovoLog::message("tovo will manage power and screen saver / idle\n");
    core_->notify();
  }
}

void WindowAssembly::video_sources() {
  video_monitor_ = window_parts::video_monitor(core_->video_devices());
  video_windows_ = std::make_unique<VideoWindows>(*window_, *core_);
  // Called once by hand, now that the map has its start position and the parts have been handed
  // over, so that the glue takes in where the map stands.
  map_glue_->map_moved();
  // Until this call the actions have no map parts, so map keys and the KML and video actions do
  // nothing. It comes last because it needs the video windows made just above.
  actions_->set_map_parts(
      {map_controls_.get(), kml_dialogs_.get(), video_windows_.get(), measure_layer_.get()});
}

// The map's controls reach the position label, the measuring layer and the waypoint
// texts; a changed setting reaches the map glue.
void WindowAssembly::map_glue_connections() {
  map_controls_->set_pointer_handler(
      [this](double lat, double lon) { core_->update_pointer_pos(lat, lon); });
  // The measuring layer is asked at each query, so the controls follow its present state and not
  // the one at start.
  map_controls_->set_measuring([this] { return measure_layer_ && measure_layer_->active(); });
  map_controls_->warn_set_text(true);
  // Kept with the other handlers so that it is cut before the glue it calls is destroyed.
  handlers_.push_back(core_->settings().signal_settings_update().connect(
      [this](const std::string& key) { map_glue_->on_setting_changed(key); }));
}

// One list serves both directions: true lends each part to the core and false nulls the same
// pointers. A part added here is thus withdrawn at shutdown as well. Parts that were not made are
// passed as null. The audio player is a plain member, so its address is given instead of going
// through `pick`.
void WindowAssembly::hand_over(bool give) {
  auto& n = core_->neighbours();
  auto pick = [give](auto& p) { return give ? p.get() : nullptr; };
  n.set_main_window(give ? main_view_.get() : nullptr);
  n.set_nav_config(pick(nav_config_));
  n.set_gps_status(pick(gps_status_));
  n.set_switch_dialog(pick(switch_dialog_));
  n.set_bbox_dialog(pick(bbox_dialog_));
  n.set_otx_dialog(pick(otx_dialog_));
  n.set_video_player(pick(video_player_));
  n.set_safe_home_dialog(pick(safe_home_dialog_));
  n.set_art_win(pick(art_win_.part));
  n.set_odo_view(pick(odo_view_));
  n.set_nav_status(pick(nav_status_.part));
  n.set_radio_status(pick(radio_status_.part));
  n.set_telemetry_stats(pick(telemetry_stats_.part));
  n.set_flight_box(pick(flight_box_.part));
  n.set_dirn_box(pick(dirn_box_.part));
  n.set_vario_box(pick(vario_box_.part));
  n.set_radar_view(pick(radar_view_));
  n.set_map_view(pick(map_.part));
  n.set_list_box(pick(list_box_.part));
  n.set_gps_info_view(pick(gps_info_));
  n.set_tovo_markers(pick(markers_));
  n.set_gcs_icon(pick(gcs_icon_));
  n.set_fake_home(pick(fake_home_));
  n.set_sticks_stick_window(pick(sticks_));
  n.set_audio_player(give ? &audio_player_ : nullptr);
  n.set_lay_man(pick(lay_man_));
  n.set_mission_pix(pick(mission_pix_));
  n.set_mdialog(pick(mdialog_));
}
