// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_actions.hpp"

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/app/window_tables.hpp"
#include "gui/dialogs/cli_term.hpp"
#include "gui/dialogs/kml_dialogs.hpp"
#include "gui/map/map_controls.hpp"
#include "gui/map/map_embed.hpp"
#include "gui/video/video_windows.hpp"
#include "gui/window/map_dialogs.hpp"
#include "gui/window/window_dock.hpp"
#include "gui/window/window_parts.hpp"

namespace {

// Gives null both for an id the builder does not know and for an object of another type, so
// callers test the result once. The pointer carries no reference of its own: it relies on the
// builder keeping the object.
template <class W>
W* take(const Glib::RefPtr<Gtk::Builder>& builder, const char* id) {
  return dynamic_cast<W*>(builder->get_object(id).get());
}

constexpr unsigned kAudioTestOffMs = 1000;
constexpr unsigned kResizeOffMs = 500;
// The flight view's size check after a resize waits for the layout.
constexpr int kFlightCheckPriority = 200;

}  // namespace

// The mission set's save-as request is passed to the file chooser together with its completion
// callback, which is moved because it is handed on once. The dirty dialog is lent to the core as a
// raw pointer, and the destructor withdraws it.
WindowActions::WindowActions(TovoCore& core, Gtk::ApplicationWindow& window,
                             const Glib::RefPtr<Gtk::Builder>& builder, const cli::Options& options)
    : core_(core),
      window_(window),
      builder_(builder),
      options_(options),
      commands_(core, *this),
      chooser_(core, window),
      dirty_(&window) {
  handlers_.push_back(core_.mission_set().signal_save_as().connect(
      [this](MissionSet::SaveDone done) { chooser_.save(std::move(done)); }));
  core_.neighbours().set_dirty_dialog(&dirty_);
}

// Windows are cached by action name, so the maker runs again only while it has given no window.
// The delete handler sits before the default one and returns true, which stops GTK from destroying
// the window whose pointer `made_` keeps.
Gtk::Window* WindowActions::made_window(std::string_view action) {
  if (auto it = made_.find(action); it != made_.end()) return it->second;
  auto maker = makers_.find(action);
  Gtk::Window* w = maker != makers_.end() && maker->second ? maker->second() : nullptr;
  if (!w) return nullptr;
  handlers_.push_back(w->signal_delete_event().connect(
      [w](GdkEventAny*) {
        w->hide();
        return true;
      },
      false));
  made_.emplace(std::string(action), w);
  return w;
}

// The window and the core can outlive this object, while the handlers, timers, accelerators and
// actions capture `this`. All are therefore detached here, beginning with the dialog pointer the
// core holds.
WindowActions::~WindowActions() {
  core_.neighbours().set_dirty_dialog(nullptr);
  for (auto& c : handlers_) c.disconnect();
  audio_off_.disconnect();
  resize_off_.disconnect();
  flight_check_.disconnect();
  if (accels_) window_.remove_accel_group(accels_);
  for (const auto& spec : window_tables::kActions) window_.remove_action(std::string(spec.name));
}

void WindowActions::make_actions() {
  for (const auto& spec : window_tables::kActions) {
    const std::string name(spec.name);
    Glib::RefPtr<Gio::SimpleAction> action;
    if (spec.stateful) {
      action = Gio::SimpleAction::create_bool(name, false);
      // The handler captures the action as a raw pointer, since a counted reference held by the
      // action's own signal would keep it alive for good.
      action->signal_change_state().connect([this, a = action.get()](const Glib::VariantBase& v) {
        commands_.locicon(Glib::VariantBase::cast_dynamic<Glib::Variant<bool>>(v).get());
        // Connecting to change-state replaces the default behaviour of storing the new value, so
        // without this call the menu's check mark would not follow.
        a->set_state(v);
      });
    } else {
      action = Gio::SimpleAction::create(name);
      action->signal_activate().connect(
          [this, name](const Glib::VariantBase&) { commands_.activate(name); });
    }
    window_.add_action(action);
    if (spec.name == window_tables::kDisabledWhenMade) action->set_enabled(false);
  }
  auto& st = core_.state();
  // The window is not handed to the core yet: the start states go on the actions directly.
  for (const auto& [name, enabled] :
       window_tables::start_states(st.setup, core_.link().get_available(), st.flight.armed)) {
    auto a =
        Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(window_.lookup_action(std::string(name)));
    // A name in the start table with no action in the window gives null here and is skipped.
    if (a) a->set_enabled(enabled);
  }
}

void WindowActions::accelerators() {
  accels_ = Gtk::AccelGroup::create();
  for (const auto& spec : kAccels) {
    guint key = 0;
    Gdk::ModifierType mods{};
    Gtk::AccelGroup::parse(std::string(spec.key), key, mods);
    struct Data {
      WindowActions* self;
      Accel accel;
    };
    // A lambda without captures turns into the plain C function GTK needs, so the object and the
    // key travel in `Data`. The value returned tells GTK whether the key was used up or should go
    // on to the focused widget.
    auto on_key = +[](GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer p) -> gboolean {
      auto* d = static_cast<Data*>(p);
      return d->self->commands_.key(d->accel);
    };
    // Each closure owns its `Data` and frees it through the notifier when the accelerator group
    // drops the closure. Inside is a plain pointer to this object, which is why the destructor
    // takes the group off the window.
    GClosure* closure = g_cclosure_new(
        G_CALLBACK(on_key), new Data{this, spec.accel},
        +[](gpointer p, GClosure*) { delete static_cast<Data*>(p); });
    gtk_accel_group_connect(accels_->gobj(), key, static_cast<GdkModifierType>(mods),
                            static_cast<GtkAccelFlags>(0), closure);
  }
  window_.add_accel_group(accels_);
}

// Any check button missing from the UI file is passed over. Without a pane the method stops after
// the window-state handler, so neither resizing nor divider drags are followed.
void WindowActions::widget_handlers(Gtk::Paned* paned) {
  if (auto* logger = take<Gtk::CheckButton>(builder_, "logger_cb"))
    handlers_.push_back(logger->signal_toggled().connect(
        [this, logger] { core_.on_logger_toggled(logger->get_active()); }));
  if (auto* centre = take<Gtk::CheckButton>(builder_, "checkbutton1"))
    handlers_.push_back(centre->signal_toggled().connect(
        [this, centre] { core_.on_centre_on_toggled(centre->get_active()); }));
  if (auto* follow = take<Gtk::CheckButton>(builder_, "checkbutton2"))
    handlers_.push_back(follow->signal_toggled().connect(
        [this, follow] { core_.on_follow_toggled(follow->get_active()); }));
  if (auto* audio = take<Gtk::CheckButton>(builder_, "audio_cb"))
    handlers_.push_back(audio->signal_button_release_event().connect(
        [this](GdkEventButton*) {
          core_.on_audio_button_release();
          return false;
        },
        false));
  handlers_.push_back(window_.signal_window_state_event().connect([this](GdkEventWindowState* e) {
    on_window_state(e);
    return false;
  }));
  if (!paned) return;
  handlers_.push_back(window_.signal_configure_event().connect(
      [this, paned](GdkEventConfigure* e) {
        on_configure(e, *paned);
        return false;
      },
      false));
  // A press on the divider permits the flight view to resize during the drag; the release handler
  // below withdraws that after a delay.
  handlers_.push_back(paned->signal_button_press_event().connect(
      [this](GdkEventButton*) {
        core_.neighbours().flight_box().allow_resize(true);
        return false;
      },
      false));
  handlers_.push_back(paned->signal_button_release_event().connect(
      [this, paned](GdkEventButton* e) {
        // Only the left button stores a new share, and only when `pane_percent` yields one for the
        // present position and limits.
        if (e->button == 1) {
          const int lo = paned->property_min_position(), hi = paned->property_max_position();
          if (auto p = window_tables::pane_percent(paned->get_position(), lo, hi)) {
            core_.settings().set_window_p(*p);
            core_.settings().save_pane();
          }
        }
        // Resizing stays allowed for 500 ms after the release, leaving time for the last layout.
        // Another release within that time replaces the pending timer instead of adding a second.
        resize_off_.disconnect();
        resize_off_ = Glib::signal_timeout().connect(
            [this] {
              core_.neighbours().flight_box().allow_resize(false);
              return false;
            },
            kResizeOffMs);
        return false;
      },
      false));
}

// A new window size puts the divider back at the stored share of the pane and lets the
// flight view fit its font to the new width.
void WindowActions::on_configure(GdkEventConfigure* e, Gtk::Paned& paned) {
  // Configure events also arrive when the window merely moves; comparing sizes keeps a move from
  // resetting the divider. The stored size starts at -1 by -1, so the first event gets through.
  if (e->width == width_ && e->height == height_) return;
  width_ = e->width;
  height_ = e->height;
  paned.set_position(window_tables::pane_position(core_.settings().get_window_p(),
                                                  paned.property_min_position(),
                                                  paned.property_max_position()));
  // A burst of resize events queues a single check. The idle handler returns false, which ends its
  // connection and lets a later resize queue the next one.
  if (flight_check_.connected()) return;
  flight_check_ = Glib::signal_idle().connect(
      [this] {
        core_.neighbours().flight_box().check_size();
        return false;
      },
      kFlightCheckPriority);
}

void WindowActions::on_window_state(GdkEventWindowState* e) {
  // The event also reports maximising, focus and the like, so anything that leaves the full-screen
  // bit unchanged is ignored. What follows records the new state and then shows either the menu
  // bar or the menu button, depending on `fsmenu`.
  if (!(e->changed_mask & GDK_WINDOW_STATE_FULLSCREEN)) return;
  const bool full = (e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  core_.state().setup.full_screen = full;
  if (options_.fsmenu) {
    window_.set_show_menubar(full);
  } else if (auto* fs = take<Gtk::MenuButton>(builder_, "fsmenu_button")) {
    fs->set_visible(full);
  }
}

void WindowActions::toggle_full_screen() {
  if (!parts_.controls) return;
  // Read before the controls act, because the window-state handler rewrites this flag. True means
  // full screen is being left, which is what the floating list needs to know.
  const bool leaving = core_.state().setup.full_screen;
  parts_.controls->toggle_full_screen();
  // The floating mission list stays above the window unless the window fills the screen.
  if (dock_ && dock_->helper()) dock_->helper()->transient(&window_, leaving);
}

void WindowActions::show_dock(unsigned index, bool iconify) {
  if (dock_) dock_->show_dock_id(index, iconify);
}

// With audio off, the box is ticked for the test and cleared 1000 ms later. With audio already on,
// the box is left alone. A second test within that second finds the box ticked, so it plays
// without moving the moment at which the timer clears it.
void WindowActions::audio_test() {
  auto* audio = take<Gtk::CheckButton>(builder_, "audio_cb");
  auto& nav = core_.neighbours().nav_status();
  if (!audio || audio->get_active()) {
    nav.audio_test();
    return;
  }
  audio->set_active(true);
  nav.audio_test();
  audio_off_.disconnect();
  audio_off_ = Glib::signal_timeout().connect(
      [audio] {
        audio->set_active(false);
        return false;
      },
      kAudioTestOffMs);
}

// Actions registered by the assembly are looked up first and so take precedence over the names
// handled below. A registered but empty function ends the search without effect. A name that
// neither this chain nor the map dialogs accept ends in `later`.
void WindowActions::window_action(std::string_view a) {
  if (auto it = dialog_actions_.find(a); it != dialog_actions_.end()) {
    if (it->second) it->second();
  } else if (a == "about") {
    if (auto* about = made_window(a)) about->show();
  } else if (a == "kml-load") {
    if (parts_.kml) parts_.kml->load_dialog();
  } else if (a == "kml-remove") {
    if (parts_.kml) parts_.kml->remove_dialog();
  } else if (a == "vstream") {
    if (parts_.video) parts_.video->load_v4l2_video();
  } else if (a == "manual") {
    // The browser's failure to start is the desktop's to report.
    gtk_show_uri_on_window(nullptr, TOVO_MANUAL_URL, GDK_CURRENT_TIME, nullptr);
  } else if (a == "keys") {
    if (auto* sc = made_window(a)) sc->show_all();
  } else if (a == "audio") {
    audio_test();
  } else if (a == "terminal") {
    if (auto* term = CLITerm::create(&window_)) {
      term->configure_serial(core_.shared_link());
      term->signal_on_exit().connect([this] { core_.on_cli_exit(); });
      term->show_all();
    } else {
      // The link was already taken from the poller for the terminal: it is given back
      // as after a terminal session, by connecting again.
      core_.on_cli_exit();
    }
  } else if (!map_dialogs_ || !map_dialogs_->activate(a)) {
    later(a);
  }
}

void WindowActions::window_key(Accel accel) {
  switch (accel) {
    case Accel::ZOOM_IN:
    case Accel::ZOOM_OUT:
    case Accel::COPY_POS:
    case Accel::COPY_POS_FORMAT:
    case Accel::MEASURE:
    case Accel::RECENTRE_UP:
    case Accel::RECENTRE_DOWN:
    case Accel::RECENTRE_LEFT:
    case Accel::RECENTRE_RIGHT: map_key(accel); break;
    case Accel::FULL_SCREEN:
    case Accel::FULL_SCREEN_F11: toggle_full_screen(); break;
    case Accel::WP_EDIT:
      // With automatic waypoint editing the key does nothing. Otherwise it flips the button, so
      // that listeners get the same toggled signal as from a click.
      if (!core_.state().setup.auto_wp_edit) {
        if (auto* b = take<Gtk::ToggleButton>(builder_, "wp_edit_button"))
          b->set_active(!b->get_active());
      }
      break;
    default: later(accel_key(accel)); break;
  }
}

// Until the assembly supplies the map controls these keys have no effect. The coordinate format is
// read from the settings at each press, so a changed preference applies to the next copy.
void WindowActions::map_key(Accel accel) {
  auto* c = parts_.controls;
  if (!c) return;
  const bool dms = core_.settings().get_dms();
  switch (accel) {
    case Accel::ZOOM_IN: c->zoom_in(); break;
    case Accel::ZOOM_OUT: c->zoom_out(); break;
    case Accel::COPY_POS: c->clip_location(false, dms); break;
    case Accel::COPY_POS_FORMAT: c->clip_location(true, dms); break;
    case Accel::RECENTRE_UP: c->key_recentre(map_zoom::RecentreKey::Up); break;
    case Accel::RECENTRE_DOWN: c->key_recentre(map_zoom::RecentreKey::Down); break;
    case Accel::RECENTRE_LEFT: c->key_recentre(map_zoom::RecentreKey::Left); break;
    case Accel::RECENTRE_RIGHT: c->key_recentre(map_zoom::RecentreKey::Right); break;
    case Accel::MEASURE: {
      int x = 0, y = 0;
      // Measuring starts from the pointer, so the key counts only with the pointer over the map;
      // that test also fills in `x` and `y`.
      if (parts_.measuring && c->pointer_in_view(x, y)) parts_.measuring->toggle_state(x, y);
      break;
    }
    default: break;
  }
}

// The text is copied into the list because the view may not outlive the call. Its length is passed
// to the format explicitly, as a string view need not end in a null character.
void WindowActions::later(std::string_view what) {
  later_.emplace_back(what);
  TovoLog::message("Not available yet: %.*s\n", static_cast<int>(what.size()), what.data());
}
