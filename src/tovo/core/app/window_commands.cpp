// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_commands.hpp"

#include <array>
#include <string>

#include "core/app/tovo_core.hpp"
#include "core/app/window_tables.hpp"

namespace {

// Exact, case-sensitive comparison with each name in turn.
bool is(std::string_view a, std::initializer_list<std::string_view> names) {
  for (auto n : names)
    if (a == n) return true;
  return false;
}

}  // namespace

// Dispatches on the action's name; the first branch that matches wins. The dock and upload names
// are looked up in window_tables, the others are compared here, so a renamed action has to change
// in kActions and in this chain together.
void WindowCommands::activate(std::string_view a) {
  auto& st = core_.state();
  auto& set = core_.mission_set();
  auto& transfer = core_.mission_transfer();
  auto& replays = core_.replays();
  auto& n = core_.neighbours();
  // Worked out afresh at each activation, so "reboot" and "terminal" are refused on a closed link
  // or an armed craft even if their menu entries were enabled earlier.
  const bool idle_link = core_.link().get_available() && !st.flight.armed;

  // The index is the place in kDockItems: "bat-mon" gives 3 and is shown with iconify true,
  // "mission-list" gives 0 with false.
  if (auto dock = window_tables::dock_index(a)) {
    targets_.show_dock(*dock, window_tables::kDockItems[*dock].iconify_on_show);
  } else if (auto up = window_tables::upload_request(a, static_cast<int>(set.active_index()))) {
    transfer.upload_mm(up->index, up->flags);
  } else if (a == "file-open" || a == "file-append") {
    const bool append = a == "file-append";
    // The chooser opens only from the callback. It captures the bool and not the action's
    // string_view, so it does not depend on the caller's text if it runs after this method has
    // returned.
    set.check_mission_clean([this, append] { targets_.open_mission_dialog(append); }, false);
  } else if (a == "menu-save") {
    set.menu_save();
  } else if (a == "menu-save-as") {
    // The outcome of the save is of no interest here, so the callback does nothing with it.
    set.signal_save_as().emit([](bool) {});
  } else if (a == "mman") {
    set.remove_missions();
  } else if (a == "recentre") {
    Mission m = n.list_box().to_mission();
    set.centre_mission(m);
  } else if (a == "mission-info") {
    transfer.mission_info();
  } else if (a == "reboot") {
    if (idle_link) core_.msp().queue_cmd(MSPCmds::REBOOT);
  } else if (a == "terminal") {
    // The terminal takes the link over: nothing queued may reach the controller's CLI,
    // and the state changes without the resend a state change would make.
    if (!idle_link) return;
    st.msp.queue.clear();
    st.link.serstate = TOVOSERSTATE::NONE;
    // Comes last, so the window acts on an empty queue and a link state of NONE.
    targets_.window_action(a);
  } else if (a == "download-mission") {
    transfer.download_mission();
  } else if (a == "restore-mission") {
    transfer.restore_mission();
  } else if (a == "replay-log" || a == "load-log") {
    // The flag tells the two names apart: true for "replay-log", false for "load-log". The black
    // box branch below does the same.
    replays.replay_log(a == "replay-log");
  } else if (a == "replay-bb" || a == "load-bb") {
    replays.replay_bbox(a == "replay-bb", std::nullopt);
  } else if (a == "replay-otx" || a == "load-otx") {
    replays.replay_otx_action();
  } else if (a == "stop-replay") {
    replays.stop_action();
  } else if (a == "gps-stats") {
    auto& dialog = n.gps_status();
    // A dialog already on screen is left as it is; otherwise it gets the current statistics before
    // it is shown.
    if (dialog.get_visible()) return;
    dialog.update(st.flight.gps_stats);
    dialog.show();
  } else if (a == "layout-save") {
    n.lay_man().save();
  } else if (a == "layout-restore") {
    n.lay_man().restore();
  } else if (a == "flight-stats") {
    n.odo_view().display(st.flight.odo, false);
  } else if (a == "defloc") {
    const auto centre = n.map_view().get_centre();
    auto& s = core_.settings();
    // The three values are set first and then written by one save. Accel::HOME_VIEW reads the same
    // latitude and longitude back.
    s.set_latitude(centre.lat);
    s.set_longitude(centre.lon);
    s.set_zoom(static_cast<unsigned>(n.map_view().get_zoom()));
    s.save_settings();
    // The position dialog's "Default" entry is the new default.
    targets_.window_action(a);
  } else if (a == "radar-view") {
    n.radar_view().show_or_hide();
  } else if (is(a, {"about", "manual", "keys", "audio", "locicon", "kml-load", "kml-remove",
                    "vstream"})) {
    targets_.window_action(a);
  } else if (a == "navconfig") {
    n.nav_config().show();
  } else if (is(a, {"prefs", "centre-on"})) {
    targets_.window_action(a);
  } else if (is(a, {"map-source", "seed-map", "safe-homes"})) {
    // The map's dialogs.
    targets_.window_action(a);
  } else {
    // Every name in kActions is taken by a branch above, so this catches a name added to the table
    // without one.
    targets_.later(a);
  }
}

void WindowCommands::locicon(bool on) {
  auto& n = core_.neighbours();
  // The first switch-on places the icon at the map's centre; later ones find it where the
  // user or gpsd left it.
  const auto centre = n.map_view().get_centre();
  // Runs on switching off as well. On switching on, the place is offered before the icon becomes
  // visible.
  n.gcs_icon().default_location(centre.lat, centre.lon);
  n.gcs_icon().set_visible(on);
}

// True means the key is used up, even when the command found nothing to do, as with CLEAR_TRAIL
// and no craft. Only REPLAY_PAUSE can return false.
bool WindowCommands::key(Accel accel) {
  auto& st = core_.state();
  auto& n = core_.neighbours();
  switch (accel) {
    case Accel::POS_LABEL: st.window.pos_is_centre = !st.window.pos_is_centre; break;
    case Accel::CLEAR_TRAIL:
      // The craft may not exist yet, so it is asked for only after this test.
      if (n.has_craft()) {
        n.tovo_markers().remove_rings();
        n.craft().init_trail();
      }
      break;
    case Accel::LINK_STATS: core_.link_stats().show_serial_stats(); break;
    case Accel::DISPLAY_RESET: core_.flight_state().hard_display_reset(false); break;
    case Accel::ARM_TIME_RESET:
      // Both records of the arming time go back to zero together, one in the connection state and
      // one in the flight state.
      st.conn.armed_time = 0;
      st.flight.arm_start = 0;
      break;
    case Accel::CONNECT: core_.connect_serial(); break;
    case Accel::MISSION_PIX: {
      const auto& file = core_.mission_set().current_file();
      n.mission_pix().get_mission_pix(n.list_box().to_mission(), file ? *file : "");
      break;
    }
    case Accel::CLEAR_MISSION: core_.mission_set().clear_mission_and_list(); break;
    case Accel::FAKE_HOME: n.list_box().toggle_fake_home(); break;
    case Accel::MISSION_PREVIEW: n.list_box().toggle_mission_preview_state(); break;
    case Accel::CANCEL_TRANSFER: core_.mission_transfer().cancel_only(); break;
    case Accel::HOME_VIEW:
      n.map_view().centre_on(core_.settings().get_latitude(), core_.settings().get_longitude());
      break;
    case Accel::REPLAY_PAUSE:
      // Only a running replay takes the key; otherwise it types into the focused widget.
      if (!core_.replay_running()) return false;
      core_.replays().handle_replay_pause(false);
      break;
    // Zoom, full screen, measuring, copying the position, waypoint editing and the four recentre
    // keys end here. So does a new Accel without a case, and it still counts as used.
    default: targets_.window_key(accel); break;
  }
  return true;
}
