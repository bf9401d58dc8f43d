// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/map_controls.hpp"

#include "base/check.hpp"
#include "base/pos_format.hpp"
#include "base/text.hpp"

// Ties the map view, zoom spin, edit button and window to the map glue through handlers that live
// as long as this object. Zoom runs both ways, and each side compares values before setting the
// other, so the echo stops. Pointer events are turned from view pixels into latitude and longitude
// before they go on to the glue or the pointer handler. Window events keep full_screen_ and the
// stored size current for the full-screen toggle and the text style. The map, glue and window are
// held by reference and must outlive the object.
MapControls::MapControls(MapEmbed& map, MapGlue& glue, Gtk::Window& window,
                         Gtk::SpinButton* zoom_spin, Gtk::Button* wp_edit_button, bool& full_screen)
    : map_(map), glue_(glue), window_(window), spin_(zoom_spin), full_screen_(full_screen) {
  release_id_ = g_signal_connect(map_.view(), "button-release-event", G_CALLBACK(on_release), this);
  zoom_id_ = g_signal_connect(map_.view(), "notify::zoom-level", G_CALLBACK(on_zoom_notify), this);
  motion_id_ = g_signal_connect(map_.view(), "motion-event", G_CALLBACK(on_motion), this);
  if (spin_) {
    // Range and value are set before the handler is connected, so this first fill does not reach
    // on_spin_changed. The range goes first because a spin button clamps its value to it.
    set_zoom_range(map_.min_zoom(), map_.max_zoom());
    spin_->set_value(map_.get_zoom());
    handlers_.push_back(
        spin_->signal_value_changed().connect(sigc::mem_fun(*this, &MapControls::on_spin_changed)));
  }
  if (wp_edit_button)
    handlers_.push_back(
        wp_edit_button->signal_clicked().connect([this] { glue_.on_wp_edit_clicked(); }));
  handlers_.push_back(window_.signal_configure_event().connect(
      [this](GdkEventConfigure* e) {
        // Configure events also arrive when the window merely moves; those stop here. The stored
        // size starts at -1, so the first event counts as a change.
        if (e->width != width_ || e->height != height_) {
          width_ = e->width;
          height_ = e->height;
          glue_.update_map_size();
          warn_set_text(false);
        }
        return false;
      },
      false));
  handlers_.push_back(window_.signal_window_state_event().connect([this](GdkEventWindowState* e) {
    // The event carries the whole state as bits, so the flag is also cleared on leaving full
    // screen, and follows changes made by the window manager.
    full_screen_ = (e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    return false;
  }));
}

MapControls::~MapControls() {
  for (auto& c : handlers_) c.disconnect();
  // The view's handlers carry a bare pointer to this object and are not covered by handlers_, so
  // they are cut by their ids while the map still exists.
  g_signal_handler_disconnect(map_.view(), release_id_);
  g_signal_handler_disconnect(map_.view(), zoom_id_);
  g_signal_handler_disconnect(map_.view(), motion_id_);
}

void MapControls::warn_set_text(bool colour) {
  // Until the first configure event height_ is -1 and the style is asked for without a height.
  const auto style = glue_.wp_text_style(height_ > 0 ? std::optional<int>(height_) : std::nullopt);
  map_.set_wp_text_style(style.font, colour ? style.colour : std::nullopt);
}

void MapControls::set_zoom_range(int min_zoom, int max_zoom) {
  if (spin_) spin_->set_range(min_zoom, max_zoom);
}

gboolean MapControls::on_release(ClutterActor*, ClutterEvent* evt, gpointer data) {
  auto* self = static_cast<MapControls*>(data);
  TOVO_RETURN_VAL_IF_FAIL(evt != NULL, FALSE);
  gfloat x = 0, y = 0;
  clutter_event_get_coords(evt, &x, &y);
  ChamplainView* view = self->map_.view();
  const double lat = champlain_view_y_to_latitude(view, y);
  const double lon = champlain_view_x_to_longitude(view, x);
  // An empty std::function throws when called, so it is tested first; with none set, no
  // measurement counts as under way.
  const bool measuring = self->measuring_ && self->measuring_();
  return self->glue_.on_button_release(clutter_event_get_button(evt), lat, lon, measuring);
}

gboolean MapControls::on_motion(ClutterActor*, ClutterEvent* evt, gpointer data) {
  auto* self = static_cast<MapControls*>(data);
  if (!evt || !self->pointer_) return FALSE;
  gfloat x = 0, y = 0;
  clutter_event_get_coords(evt, &x, &y);
  ChamplainView* view = self->map_.view();
  self->pointer_(champlain_view_y_to_latitude(view, y), champlain_view_x_to_longitude(view, x));
  // FALSE lets the motion go on to the view's other handlers.
  return FALSE;
}

void MapControls::on_zoom_notify(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<MapControls*>(data);
  const int z = self->map_.get_zoom();
  // With the spin at 12 and the view now at 13, this sets the spin to 13; on_spin_changed then
  // finds the view at 13 already and does not set it again.
  if (self->spin_ && self->spin_->get_value_as_int() != z) self->spin_->set_value(z);
  self->glue_.update_map_size();
  self->glue_.map_moved();
}

void MapControls::on_spin_changed() {
  const int z = spin_->get_value_as_int();
  if (z != map_.get_zoom()) map_.set_zoom(z);
  glue_.map_moved();
}

void MapControls::key_recentre(map_zoom::RecentreKey key) { map_zoom::key_recentre(map_, key); }

void MapControls::zoom_in() {
  if (map_.get_zoom() < map_.max_zoom()) map_.set_zoom(map_.get_zoom() + 1);
}

void MapControls::zoom_out() {
  if (map_.get_zoom() > map_.min_zoom()) map_.set_zoom(map_.get_zoom() - 1);
}

void MapControls::toggle_full_screen() {
  // The flag is not touched here: the window-state handler updates it once the window reports the
  // change.
  if (full_screen_)
    window_.unfullscreen();
  else
    window_.fullscreen();
}

std::string MapControls::location_text(double lat, double lon, bool formatted, bool dms) {
  if (formatted) return pos_format::pos(lat, lon, dms);
  // "%f %f" with a decimal point whatever the user's locale: the text is read back by
  // programs, where a comma would split the numbers.
  return text::format_fixed(lat, 6) + " " + text::format_fixed(lon, 6);
}

bool MapControls::pointer_in_view(int& x, int& y) const {
  // Read on the top-level window and moved into the map's own coordinates: the window the
  // map widget reports need not be its own.
  Gtk::Widget& w = map_.widget();
  auto* top = w.get_toplevel();
  auto gdk = top ? top->get_window() : Glib::RefPtr<Gdk::Window>();
  auto display = Gdk::Display::get_default();
  // The failing paths leave before x and y are written, so the caller's values stay as they were.
  if (!gdk || !display || !display->get_default_seat()) return false;
  int ox = 0, oy = 0;
  if (!w.translate_coordinates(*top, 0, 0, ox, oy)) return false;
  Gdk::ModifierType mask;
  gdk->get_device_position(display->get_default_seat()->get_pointer(), x, y, mask);
  // The map's origin within the top-level window is taken off: a pointer at 300, 200 with the map
  // starting at 40, 60 gives 260, 140.
  x -= ox;
  y -= oy;
  return true;
}

bool MapControls::clip_location(bool formatted, bool dms) {
  int x = 0, y = 0;
  if (!pointer_in_view(x, y)) return false;
  ChamplainView* view = map_.view();
  const double lat = champlain_view_y_to_latitude(view, y);
  const double lon = champlain_view_x_to_longitude(view, x);
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text(location_text(lat, lon, formatted, dms));
  return true;
}
