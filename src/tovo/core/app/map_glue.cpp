// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/map_glue.hpp"

#include "base/pos_format.hpp"
#include "base/tovo_settings.hpp"
#include "core/neighbours/neighbours.hpp"

// Turns map events into label, craft and mission updates, on references that must outlive the
// object. Most paths lead through map_moved(), which compares the view with the centre stored in
// the state record and writes the result back, so asking also uses up the answer. The edit switch
// is read from the setup once, here; later only the button flips it.
MapGlue::MapGlue(AppState& state, Neighbours& neighbours, map_zoom::ViewGeometry& view,
                 const TovoSettings& settings)
    : state_(state),
      neighbours_(neighbours),
      view_(view),
      settings_(settings),
      wp_editing_(state.setup.auto_wp_edit) {}

geo::Position MapGlue::last_centre() const {
  return {state_.setup.centre_lat, state_.setup.centre_lon};
}

void MapGlue::set_last_centre(const geo::Position& p) {
  state_.setup.centre_lat = p.lat;
  state_.setup.centre_lon = p.lon;
}

void MapGlue::map_centre_on(double lat, double lon) {
  geo::Position last = last_centre();
  map_zoom::centre_on(view_, last, lat, lon);
  set_last_centre(last);
  anim_cb(false);
}

// Uses the size cached by update_map_size(), so that must have run since the last zoom or resize.
void MapGlue::try_centre_on(double lat, double lon) {
  map_zoom::try_centre_on(view_, size_, lat, lon);
}

bool MapGlue::map_moved() {
  geo::Position last = last_centre();
  const bool moved = map_zoom::map_moved(view_, last);
  set_last_centre(last);
  return moved;
}

void MapGlue::anim_cb(bool force) {
  if (state_.window.pos_is_centre) {
    const auto c = last_centre();
    neighbours_.main_window().set_label(MainWindow::Label::poslabel,
                                        pos_format::pos(c.lat, c.lon, settings_.get_dms()));
  }
  // With `force` set, map_moved() is not called and the stored centre stays as it was. Otherwise
  // it runs before the follow and craft tests, so the centre is kept up to date even when there is
  // nothing to park.
  if (!(force || map_moved()) || state_.setup.follow || !neighbours_.has_craft()) return;
  const auto p = neighbours_.craft().get_pos();
  const auto box = view_.visible_box(view_.zoom());
  // Strict comparisons: with a right edge of 11.0, a craft at longitude 11.0 stays and one at
  // 11.01 is parked.
  if (p.lat < box.bottom || p.lat > box.top || p.lon < box.left || p.lon > box.right)
    neighbours_.craft().park();
}

void MapGlue::update_map_size() {
  size_ = map_zoom::map_size(view_.visible_box(view_.zoom()), view_.centre());
}

void MapGlue::on_setting_changed(const std::string& key) {
  if (key == "display-dms" || key == "default-latitude" || key == "default-longitude")
    anim_cb(true);
  // "display-dms" matches both tests, so it refreshes the label and the flight view.
  if (key == "display-dms" || key == "display-distance" || key == "display-speed")
    neighbours_.flight_box().update(
        neighbours_.main_window().item_visible(MainWindow::DockItem::FLIGHT_VIEW));
}

map_zoom::WpTextStyle MapGlue::wp_text_style(std::optional<int> window_height) const {
  return map_zoom::wp_text_style(settings_.get_wp_text().value_or("Sans 144/#ff000080"),
                                 window_height);
}

void MapGlue::on_wp_edit_clicked() {
  wp_editing_ = !wp_editing_;
  auto& window = neighbours_.main_window();
  window.set_button_label(MainWindow::Button::wp_edit_button, wp_editing_ ? "✔" : "Edit WPs");
  window.set_button_tooltip(MainWindow::Button::wp_edit_button,
                            std::string("Enable / disable the addition of WPs by clicking on the "
                                        "map (") +
                                (wp_editing_ ? "en" : "dis") + "abled)");
  auto& home = neighbours_.fake_home();
  const auto editor = static_cast<uint32_t>(FakeHomeUSERS::Editor);
  if (wp_editing_) {
    // Only the editor's bit changes, so other users of the fake home keep their claim.
    home.set_usedby(home.get_usedby() | editor);
    neighbours_.list_box().set_fake_home(0.0, 0.0);
    // Called for its side effect: earlier movement is absorbed, so the first click is not taken
    // for a drag.
    map_moved();
  } else {
    home.set_usedby(home.get_usedby() & ~editor);
    neighbours_.list_box().unset_fake_home();
  }
}

bool MapGlue::on_button_release(unsigned button, double lat, double lon, bool measuring) {
  if (button == 1 && wp_editing_ && !measuring) {
    // The map moved under the pointer: the release ended a drag.
    if (map_moved()) return false;
    neighbours_.list_box().insert_item(MSPAction::WAYPOINT, lat, lon);
    neighbours_.list_box().calc_mission();
    return true;
  }
  anim_cb(false);
  return false;
}
