// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue of the neighbour interfaces: every member that a header under
// core/neighbours/ declares is recorded by its fake with the expected text, and the
// do-nothing implementations take every call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/neighbours/neighbours.hpp"
#include "recording_neighbours.hpp"

namespace {

// The interfaces the core talks to, by class name.
const std::set<std::string> kInterfaces = {
    "ListBox",   "FakeHome",          "MDialog",        "MissionPix",
    "Craft",     "TOVOMarkers",       "GCSIcon",        "KmlOverlay",
    "RadarView", "SafeHomeDialog",    "NavStatus",      "GPSInfoView",
    "GPSStatus", "FlightBox",         "DirnBox",        "VarioBox",
    "ArtWin",    "RadioStatus",       "TelemetryStats", "OdoView",
    "NavConfig", "SticksStickWindow", "SwitchDialog",   "DirtyDialog",
    "LayMan",    "AudioPlayer",       "VideoPlayer",    "BBoxDialog",
    "OTXDialog", "MainWindow",        "MapView",
};

// Class name -> the names of its pure virtual members, read from the headers.
std::map<std::string, std::set<std::string>> declared_members() {
  // Keyed by class name and holding sets, so the order in which the directory is walked has no
  // effect and overloads of one member collapse into a single name.
  std::map<std::string, std::set<std::string>> found;
  // The headers are read from the source tree at run time, so the test needs that tree present
  // where TOVO_SOURCE_DIR points. If the directory is missing, the iterator below throws and the
  // test fails instead of comparing against nothing.
  const std::filesystem::path dir =
      std::filesystem::path(TOVO_SOURCE_DIR) / "src/tovo/core/neighbours";
  // Matches only a class that starts a line and has its opening brace straight after the name.
  // Forward declarations, indented classes and classes with a base list or a final are passed
  // over, so an interface has to keep this layout to be found.
  const std::regex klass(R"(\nclass (\w+) \{)");
  // Captures the word before the parameter list of a pure virtual: from "virtual void update(bool
  // b) = 0;" it takes "update". The excluded characters stop a match from running into the next
  // declaration, yet line breaks are allowed, so a wrapped declaration still matches. A virtual
  // with a body or "= default" is not collected. A parameter default written with braces would
  // hide its member from this pattern.
  const std::regex member(R"(virtual\s[^;{}]*?\b(\w+)\s*\([^;{}]*\)\s*(const\s*)?=\s*0\s*;)");
  // Not recursive: a header in a subdirectory would not be seen.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".hpp") continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    // The whole header is read into one string because both patterns can span lines.
    ss << in.rdbuf();
    // Needs a name of its own: the match results hold iterators into this string, so it must live
    // until the names have been copied out.
    const std::string text = ss.str();
    std::smatch k;
    // One interface per header is the rule this relies on. The search stops at the first matching
    // class, and each pure virtual in the file is then credited to that class, so a second
    // interface in the same header would be filed under the wrong name. Headers with no such class
    // are skipped.
    if (!std::regex_search(text, k, klass)) continue;
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), member);
         it != std::sregex_iterator(); ++it)
      names.insert((*it)[1]);
    // A class without pure virtuals is left out of the map, so it needs neither an entry in
    // kInterfaces nor a call in the table.
    if (!names.empty()) found[k[1]] = names;
  }
  return found;
}

// The points can stay at their defaults because the expected entries show a mission only as its
// count, {points=2}.
Mission two_point_mission() {
  Mission m;
  m.set_ways({MissionItem{}, MissionItem{}});
  return m;
}

// The expected entries spell this record out in full, so a change here has to be repeated in each
// radar entry of the table. The id 0x4ca7b1 is logged in decimal as 5023665, and the source as the
// number 3.
RadarPlot plot() {
  RadarPlot r;
  r.id = 0x4ca7b1;
  r.name = "EIN12";
  r.latitude = 53.25;
  r.longitude = -6.5;
  r.altitude = 1200;
  r.state = 4;
  r.source = RadarPlot::SOURCE_SBS;
  return r;
}

// A fresh record for the calls that write their findings back into it.
RadarPlot& report() {
  // Static so that a reference can be handed out: a call that writes into its argument cannot bind
  // to the temporary plot() returns. Every caller shares this one object, so a reference kept from
  // an earlier call sees the next reset.
  static RadarPlot r;
  // Refilled each time, so anything one call wrote into the record does not show up in the entry
  // of the next.
  r = plot();
  return r;
}

// Records with the fields the log shows set.
CurrData curr() {
  // Logged as {valid=true centi_amps=1234 mah=567}; the three different values would expose
  // swapped fields.
  CurrData c;
  c.amps_valid = true;
  c.centi_amps = 1234;
  c.mah = 567;
  return c;
}

MavMAVLINK_VFR_HUD hud() {
  MavMAVLINK_VFR_HUD h;
  // The fractions in this record and in mav_att() are sums of powers of two, which a float holds
  // exactly, so they print as 12.5 and -0.5. A value such as 0.1 would be stored inexactly and
  // could print with extra digits.
  h.alt = 12.5f;
  h.climb = -0.5f;
  h.heading = 90;
  return h;
}

// The three angles differ in size, and one is negative, so the log entry shows both a swapped pair
// and a lost sign.
MavMAVLINK_ATTITUDE mav_att() {
  MavMAVLINK_ATTITUDE a;
  a.roll = 0.25f;
  a.pitch = -0.125f;
  a.yaw = 1.5f;
  return a;
}

// The entry shortens two names, writing rxbytes as rx and txbytes as tx; the numbers are all
// different so that each can be traced to its field.
TelemStats stats() {
  TelemStats t;
  t.elapsed = 2.5;
  t.rxbytes = 100;
  t.txbytes = 50;
  t.msgs = 10;
  t.timeouts = 1;
  t.avg_cycle = 120;
  return t;
}

// Distance, range and time get separate values, 1500, 600 and 300, so a mix-up between them
// changes the entry.
Odostats odo() {
  Odostats o;
  o.distance = 1500;
  o.speed = 12.5;
  o.alt = 80;
  o.range = 600;
  o.time = 300;
  return o;
}

// Only the fields that the expected entry prints are filled in. To cover a further one, set it
// here and extend the mr_update entry in the table.
MSP_NAV_POSHOLD poshold() {
  MSP_NAV_POSHOLD p;
  p.user_control_mode = 1;
  p.max_auto_speed = 300;
  p.max_manual_speed = 500;
  p.mc_hover_throttle = 1500;
  return p;
}

// Goes with the fw_update entry. The throttles 1400, 1100 and 1900 are listed in the order cruise,
// minimum, maximum, both here and in the expected text.
MSP_FW_CONFIG fw() {
  MSP_FW_CONFIG f;
  f.cruise_throttle = 1400;
  f.min_throttle = 1100;
  f.max_throttle = 1900;
  f.loiter_radius = 5000;
  return f;
}

// Goes with the mw_update entry, which prints these four fields in this order.
MSP_NAV_CONFIG navconf() {
  MSP_NAV_CONFIG c;
  c.wp_radius = 200;
  c.safe_wp_distance = 500;
  c.rth_altitude = 30;
  c.max_wp_number = 60;
  return c;
}

// One row of the table. The expected text is compared character for character in the recording
// test and ignored in the do-nothing test, while invoke is run by both.
struct Call {
  std::string expected;  // the log entry
  // The overlay is a separate argument because the tests build it themselves instead of taking it
  // from the neighbours; new_kml_overlay() is exercised only for its own entry.
  std::function<void(Neighbours&, KmlOverlay&)> invoke;
};

using MW = MainWindow;

// A table entry: the expected entry, then the statements that make the call on `n` (the
// neighbours) or `k` (an overlay).
#define CALL(expected, ...)                                                                        \
  Call {                                                                                           \
    expected, []([[maybe_unused]] Neighbours& n, [[maybe_unused]] KmlOverlay& k) { __VA_ARGS__; }  \
  }

// One call of every member, with the entry its fake writes.
const std::vector<Call>& calls() {
  // Built on first use and shared by both tests. The lambdas capture nothing, so whatever a call
  // needs must be written inside it or come from the helpers above. Numbers are expected in
  // decimal, as with 0x20700 logged as 132864, and an empty optional as "none". Callbacks do not
  // appear in the entries, and those passed have empty bodies, so it makes no difference whether
  // they run. Getter results are cast to void because only the call itself is checked. A new
  // interface member needs a row here.
  static const std::vector<Call> table = {
      // ListBox
      CALL("ListBox.calc_mission()", n.list_box().calc_mission()),
      CALL("ListBox.calc_mission_dist()", (void)n.list_box().calc_mission_dist()),
      CALL("ListBox.clear_mission()", n.list_box().clear_mission()),
      CALL("ListBox.get_lastid()", (void)n.list_box().get_lastid()),
      CALL("ListBox.import_mission({points=2}, true)",
           n.list_box().import_mission(two_point_mission(), true)),
      CALL("ListBox.insert_item(waypoint, 51.5, -0.25)",
           n.list_box().insert_item(MSPAction::WAYPOINT, 51.5, -0.25)),
      CALL("ListBox.quit()", n.list_box().quit()),
      CALL("ListBox.raise_wp(3)", n.list_box().raise_wp(3)),
      CALL("ListBox.reset_fake_home()", n.list_box().reset_fake_home()),
      CALL("ListBox.set_fake_home_pos(1.5, 2.5)", n.list_box().set_fake_home_pos(1.5, 2.5)),
      CALL("ListBox.set_fake_home(0, 0)", n.list_box().set_fake_home(0, 0)),
      CALL("ListBox.unset_fake_home()", n.list_box().unset_fake_home()),
      CALL("ListBox.to_mission()", (void)n.list_box().to_mission()),
      CALL("ListBox.set_mission_speed(7.5)", n.list_box().set_mission_speed(7.5)),
      CALL("ListBox.get_have_rth()", (void)n.list_box().get_have_rth()),
      CALL("ListBox.toggle_fake_home()", n.list_box().toggle_fake_home()),
      CALL("ListBox.update_fby_wp(51.5, -0.1)", n.list_box().update_fby_wp(51.5, -0.1)),
      CALL("ListBox.toggle_mission_preview_state()", n.list_box().toggle_mission_preview_state()),
      // FakeHome
      CALL("FakeHome.get_has_loc()", (void)n.fake_home().get_has_loc()),
      CALL("FakeHome.get_xlat()", (void)n.fake_home().get_xlat()),
      CALL("FakeHome.get_xlon()", (void)n.fake_home().get_xlon()),
      CALL("FakeHome.get_usedby()", (void)n.fake_home().get_usedby()),
      CALL("FakeHome.set_usedby(3)", n.fake_home().set_usedby(3)),
      CALL("FakeHome.set_fake_home(51.5, -0.1)", n.fake_home().set_fake_home(51.5, -0.1)),
      CALL("FakeHome.show_fake_home(true)", n.fake_home().show_fake_home(true)),
      CALL("FakeHome.is_visible()", (void)n.fake_home().is_visible()),
      // MDialog, MissionPix
      CALL("MDialog.run([{points=2} {points=0}], Remove Segments from Mission)",
           n.mdialog().run({two_point_mission(), Mission()}, "Remove Segments from Mission",
                           [](std::optional<uint32_t>) {})),
      CALL("MissionPix.get_mission_pix({points=2}, /tmp/m.mission)",
           n.mission_pix().get_mission_pix(two_point_mission(), "/tmp/m.mission")),
      // Craft
      CALL("Craft.adjust_z_order()", n.craft().adjust_z_order()),
      CALL("Craft.get_pos()", (void)n.craft().get_pos()),
      CALL("Craft.init_trail()", n.craft().init_trail()),
      CALL("Craft.park()", n.craft().park()),
      CALL("Craft.remove_marker()", n.craft().remove_marker()),
      CALL("Craft.remove_special(7)", n.craft().remove_special(7)),
      CALL("Craft.set_icon(flying-wing)", n.craft().set_icon(CraftVehicles::FLYING_WING)),
      CALL("Craft.set_lat_lon(50.125, 8.5, 270)", n.craft().set_lat_lon(50.125, 8.5, 270)),
      CALL("Craft.set_normal()", n.craft().set_normal()),
      CALL("Craft.special_wp(rth, 50, 8)", n.craft().special_wp(CraftSpecial::RTH, 50, 8)),
      // TOVOMarkers
      CALL("TOVOMarkers.add_home_point(50, 8)", n.tovo_markers().add_home_point(50, 8)),
      CALL("TOVOMarkers.add_list_store()", n.tovo_markers().add_list_store()),
      CALL("TOVOMarkers.clear_ring()", n.tovo_markers().clear_ring()),
      CALL("TOVOMarkers.initiate_rings(50, 8, 3, 100.5, #ff0000)",
           n.tovo_markers().initiate_rings(50, 8, 3, 100.5, "#ff0000")),
      CALL("TOVOMarkers.negate_home()", n.tovo_markers().negate_home()),
      CALL("TOVOMarkers.negate_ipos()", n.tovo_markers().negate_ipos()),
      CALL("TOVOMarkers.remove_radar({id=5023665 name=EIN12 lat=53.25 lon=-6.5 alt=1200 state=4 "
           "source=3})",
           n.tovo_markers().remove_radar(plot())),
      CALL("TOVOMarkers.remove_rings()", n.tovo_markers().remove_rings()),
      CALL(
          "TOVOMarkers.set_radar_hidden({id=5023665 name=EIN12 lat=53.25 lon=-6.5 alt=1200 state=4 "
          "source=3})",
          n.tovo_markers().set_radar_hidden(plot())),
      CALL("TOVOMarkers.set_radar_stale({id=5023665 name=EIN12 lat=53.25 lon=-6.5 alt=1200 state=4 "
           "source=3})",
           n.tovo_markers().set_radar_stale(plot())),
      CALL("TOVOMarkers.update_ipos(50, 8)", n.tovo_markers().update_ipos(50, 8)),
      CALL("TOVOMarkers.update_radar({id=5023665 name=EIN12 lat=53.25 lon=-6.5 alt=1200 state=4 "
           "source=3})",
           n.tovo_markers().update_radar(report())),
      // GCSIcon, KmlOverlay, RadarView, SafeHomeDialog
      CALL("GCSIcon.get_location()", (void)n.gcs_icon().get_location()),
      CALL("GCSIcon.set_visible(true)", n.gcs_icon().set_visible(true)),
      CALL("GCSIcon.default_location(50.5, -1.25)", n.gcs_icon().default_location(50.5, -1.25)),
      CALL("KmlOverlay.load_overlay(/tmp/a.kmz)", (void)k.load_overlay("/tmp/a.kmz")),
      CALL("KmlOverlay.remove_overlay()", k.remove_overlay()),
      CALL("KmlOverlay.get_filename()", (void)k.get_filename()),
      CALL("RadarView.update({id=5023665 name=EIN12 lat=53.25 lon=-6.5 alt=1200 state=4 source=3}, "
           "false)",
           n.radar_view().update(report(), false)),
      CALL("RadarView.remove({id=5023665 name=EIN12 lat=53.25 lon=-6.5 alt=1200 state=4 source=3})",
           n.radar_view().remove(plot())),
      CALL("RadarView.show_or_hide()", n.radar_view().show_or_hide()),
      CALL("SafeHomeDialog.get_home(7)", (void)n.safe_home_dialog().get_home(7)),
      CALL("SafeHomeDialog.online_change(132864)", n.safe_home_dialog().online_change(0x20700)),
      CALL("SafeHomeDialog.receive_safehome(2, {enabled=true lat=50.5 lon=-1.25})",
           n.safe_home_dialog().receive_safehome(2, SafeHome{true, 50.5, -1.25})),
      // NavStatus
      CALL("NavStatus.alert_home_moved()", n.nav_status().alert_home_moved()),
      CALL("NavStatus.alert_home_offset()", n.nav_status().alert_home_offset()),
      CALL("NavStatus.amp_hide(true)", n.nav_status().amp_hide(true)),
      CALL("NavStatus.announce(5)", n.nav_status().announce(5)),
      CALL("NavStatus.annul()", n.nav_status().annul()),
      CALL("NavStatus.arm_status(Throttle)", n.nav_status().arm_status("Throttle")),
      CALL("NavStatus.audio_test()", n.nav_status().audio_test()),
      CALL("NavStatus.cg_on()", n.nav_status().cg_on()),
      CALL("NavStatus.comp_gps({range=120 direction=-45 update=1}, true)",
           n.nav_status().comp_gps({120, -45, 1}, true)),
      CALL("NavStatus.current({valid=true centi_amps=1234 mah=567}, 2)",
           n.nav_status().current(curr(), 2)),
      CALL("NavStatus.gps_crit()", n.nav_status().gps_crit()),
      CALL("NavStatus.host_power(Host Power low 12%)",
           n.nav_status().host_power("Host Power low 12%")),
      CALL("NavStatus.hw_failure(1)", n.nav_status().hw_failure(1)),
      CALL("NavStatus.logspeak_close()", n.nav_status().logspeak_close()),
      CALL("NavStatus.logspeak_init(en, true, none)",
           n.nav_status().logspeak_init("en", true, std::nullopt)),
      CALL("NavStatus.reset()", n.nav_status().reset()),
      CALL("NavStatus.reset_states()", n.nav_status().reset_states()),
      CALL("NavStatus.reset_mission()", n.nav_status().reset_mission()),
      CALL("NavStatus.sats(11, false)", n.nav_status().sats(11, false)),
      CALL("NavStatus.set_altitude({estalt=1234 vario=-5}, true)",
           n.nav_status().set_altitude({1234, -5}, true)),
      CALL("NavStatus.set_attitude({angx=-12 angy=34 heading=270}, false)",
           n.nav_status().set_attitude({-12, 34, 270}, false)),
      CALL("NavStatus.set_audio_status(3)", n.nav_status().set_audio_status(3)),
      CALL("NavStatus.set_mav_altitude({alt=12.5 climb=-0.5 heading=90}, true)",
           n.nav_status().set_mav_altitude(hud(), true)),
      CALL("NavStatus.set_mav_attitude({roll=0.25 pitch=-0.125 yaw=1.5}, true)",
           n.nav_status().set_mav_attitude(mav_att(), true)),
      CALL("NavStatus.set_replay_mode(true)", n.nav_status().set_replay_mode(true)),
      CALL("NavStatus.sport_hdr(359)", n.nav_status().sport_hdr(359)),
      CALL("NavStatus.update({gps_mode=3 nav_state=5 action=1 wp=2 error=0 bearing=180}, true, "
           "false)",
           n.nav_status().update({3, 5, 1, 2, 0, 180}, true, false)),
      CALL("NavStatus.update_duration(4)", n.nav_status().update_duration(4)),
      CALL("NavStatus.update_fmode(Angle)", n.nav_status().update_fmode("Angle")),
      CALL("NavStatus.update_ltm_a({pitch=1 roll=-2 heading=3}, true)",
           n.nav_status().update_ltm_a({1, -2, 3}, true)),
      CALL("NavStatus.update_ltm_s({vbat=11800 vcurr=250 rssi=99 airspeed=0 flags=9}, true, false)",
           n.nav_status().update_ltm_s({11800, 250, 99, 0, 9}, true, false)),
      CALL("NavStatus.volt_update(11.8v, 1, true, 11.8)",
           n.nav_status().volt_update("11.8v", 1, true, 11.8)),
      CALL("NavStatus.set_nm_pts(7)", n.nav_status().set_nm_pts(7)),
      CALL("NavStatus.set_have_rth(true)", n.nav_status().set_have_rth(true)),
      // GPSInfoView, GPSStatus, FlightBox, DirnBox, VarioBox, ArtWin
      CALL("GPSInfoView.update({sats=11 (3dfix) lat=50.1 lon=8.2 alt=120 m dirn=90.0 ° speed=5.0 "
           "m/s})",
           n.gps_info_view().update({"11 (3dfix)", "50.1", "8.2", "120 m", "90.0 °", "5.0 m/s"})),
      CALL("GPSInfoView.annul()", n.gps_info_view().annul()),
      CALL("GPSStatus.get_visible()", (void)n.gps_status().get_visible()),
      CALL("GPSStatus.update({last_dt=200 errors=1 timeouts=2 packets=300 hdop=120 eph=150 "
           "epv=200})",
           n.gps_status().update({200, 1, 2, 300, 120, 150, 200})),
      CALL("GPSStatus.show()", n.gps_status().show()),
      CALL("GPSStatus.dismiss()", n.gps_status().dismiss()),
      CALL("FlightBox.update(true)", n.flight_box().update(true)),
      CALL("FlightBox.annul()", n.flight_box().annul()),
      CALL("FlightBox.allow_resize(false)", n.flight_box().allow_resize(false)),
      CALL("FlightBox.check_size()", n.flight_box().check_size()),
      CALL("DirnBox.update(false)", n.dirn_box().update(false)),
      CALL("DirnBox.annul()", n.dirn_box().annul()),
      CALL("VarioBox.update(true, -120)", n.vario_box().update(true, -120)),
      CALL("VarioBox.annul()", n.vario_box().annul()),
      CALL("ArtWin.update(-15, 30, true)", n.art_win().update(-15, 30, true)),
      // RadioStatus, TelemetryStats, OdoView, NavConfig
      CALL("RadioStatus.annul()", n.radio_status().annul()),
      CALL("RadioStatus.set_title(1)", n.radio_status().set_title(1)),
      CALL("RadioStatus.update({rxerrors=3 localrssi=200 remrssi=180 noise=40 remnoise=42}, true)",
           n.radio_status().update({3, 0, 200, 180, 0, 40, 42}, true)),
      CALL("RadioStatus.update_ltm({vbat=0 vcurr=0 rssi=77 airspeed=0 flags=0}, true)",
           n.radio_status().update_ltm({0, 0, 77, 0, 0}, true)),
      CALL("RadioStatus.update_rssi(1023, false)", n.radio_status().update_rssi(1023, false)),
      CALL("TelemetryStats.update({elapsed=2.5 rx=100 tx=50 msgs=10 timeouts=1 avg_cycle=120}, "
           "true)",
           n.telemetry_stats().update(stats(), true)),
      CALL("TelemetryStats.annul()", n.telemetry_stats().annul()),
      CALL("OdoView.display({distance=1500 speed=12.5 alt=80 range=600 time=300}, true)",
           n.odo_view().display(odo(), true)),
      CALL("OdoView.dismiss()", n.odo_view().dismiss()),
      CALL("NavConfig.mr_update({user_control_mode=1 max_auto_speed=300 max_manual_speed=500 "
           "mc_hover_throttle=1500})",
           n.nav_config().mr_update(poshold())),
      CALL("NavConfig.fw_update({cruise_throttle=1400 min_throttle=1100 max_throttle=1900 "
           "loiter_radius=5000})",
           n.nav_config().fw_update(fw())),
      CALL("NavConfig.mw_update({wp_radius=200 safe_wp_distance=500 rth_altitude=30 "
           "max_wp_number=60})",
           n.nav_config().mw_update(navconf())),
      CALL("NavConfig.setup(8)", n.nav_config().setup(8)),
      CALL("NavConfig.show()", n.nav_config().show()),
      CALL("NavConfig.hide()", n.nav_config().hide()),
      // SticksStickWindow, SwitchDialog, DirtyDialog, LayMan, AudioPlayer, VideoPlayer
      CALL("SticksStickWindow.set_rc_style(true)", n.sticks_stick_window().set_rc_style(true)),
      CALL("SticksStickWindow.update(1500, 1400, 1600, 1000)",
           n.sticks_stick_window().update(1500, 1400, 1600, 1000)),
      CALL("SticksStickWindow.show_all()", n.sticks_stick_window().show_all()),
      CALL("SticksStickWindow.hide()", n.sticks_stick_window().hide()),
      CALL("SwitchDialog.runner()", n.switch_dialog().runner()),
      CALL("DirtyDialog.run(true)",
           n.dirty_dialog().run(true, [](std::optional<DirtyDialog::Choice>) {})),
      CALL("LayMan.save_config()", n.lay_man().save_config()),
      CALL("AudioPlayer.play(beep-sound.ogg)", n.audio_player().play("beep-sound.ogg")),
      CALL("VideoPlayer.start_at(-2000000000)", n.video_player().start_at(-2000000000)),
      CALL("VideoPlayer.toggle_stream()", n.video_player().toggle_stream()),
      // BBoxDialog, OTXDialog
      CALL("BBoxDialog.run(none)",
           n.bbox_dialog().run(std::nullopt, [](std::optional<BBoxDialog::Result>) {})),
      CALL("BBoxDialog.find_bbox_box(/tmp/f.TXT, 2)",
           n.bbox_dialog().find_bbox_box("/tmp/f.TXT", 2)),
      CALL("OTXDialog.prepare(/tmp/otx.csv)",
           n.otx_dialog().prepare("/tmp/otx.csv", [](std::optional<OTXDialog::Result>) {})),
      // MainWindow
      CALL("MainWindow.set_label(verlab, INAV v7.1.0)",
           n.main_window().set_label(MW::Label::verlab, "INAV v7.1.0")),
      CALL("MainWindow.set_label_markup(gpslab, <span foreground = \"red\">⬤</span>)",
           n.main_window().set_label_markup(MW::Label::gpslab,
                                            "<span foreground = \"red\">⬤</span>")),
      CALL("MainWindow.set_label_tooltip(verlab, INAV v7.1.0)",
           n.main_window().set_label_tooltip(MW::Label::verlab, "INAV v7.1.0")),
      CALL("MainWindow.status_push(No GPS detected)",
           n.main_window().status_push("No GPS detected")),
      CALL("MainWindow.set_menu_state(reboot, false)",
           n.main_window().set_menu_state("reboot", false)),
      CALL("MainWindow.set_check_active(audio_cb, true)",
           n.main_window().set_check_active(MW::Check::audio_cb, true)),
      CALL("MainWindow.get_check_active(logger_cb)",
           (void)n.main_window().get_check_active(MW::Check::logger_cb)),
      CALL("MainWindow.set_check_sensitive(audio_cb, true)",
           n.main_window().set_check_sensitive(MW::Check::audio_cb, true)),
      CALL("MainWindow.set_button_label(button1, Disconnect)",
           n.main_window().set_button_label(MW::Button::button1, "Disconnect")),
      CALL("MainWindow.set_button_tooltip(wp_edit_button, Enable / disable)",
           n.main_window().set_button_tooltip(MW::Button::wp_edit_button, "Enable / disable")),
      CALL("MainWindow.set_button_sensitive(button1, false)",
           n.main_window().set_button_sensitive(MW::Button::button1, false)),
      CALL("MainWindow.set_arm_warn_visible(true)", n.main_window().set_arm_warn_visible(true)),
      CALL("MainWindow.show_arm_popover(<b>Arm Status</b>\nThrottle)",
           n.main_window().show_arm_popover("<b>Arm Status</b>\nThrottle")),
      CALL("MainWindow.set_armed_spinner(true)", n.main_window().set_armed_spinner(true)),
      CALL("MainWindow.set_busy_cursor()", n.main_window().set_busy_cursor()),
      CALL("MainWindow.set_normal_cursor()", n.main_window().set_normal_cursor()),
      CALL("MainWindow.warning_box(Mission uploaded, info, 5)",
           n.main_window().warning_box("Mission uploaded", MessageType::INFO, 5)),
      CALL("MainWindow.inhibit(tovo telem)", (void)n.main_window().inhibit("tovo telem")),
      CALL("MainWindow.uninhibit(1)", n.main_window().uninhibit(1)),
      CALL("MainWindow.item_visible(vario-view)",
           (void)n.main_window().item_visible(MW::DockItem::VARIO_VIEW)),
      CALL("MainWindow.set_title(tovo = a.mission)", n.main_window().set_title("tovo = a.mission")),
      // MapView
      CALL("MapView.set_warning_text(FAILSAFE)", n.map_view().set_warning_text("FAILSAFE")),
      CALL("MapView.set_wp_label_markup(<span size=\"x-small\">RTH</span>)",
           n.map_view().set_wp_label_markup("<span size=\"x-small\">RTH</span>")),
      CALL("MapView.set_dist_label_markup(<span size=\"10240\">12.5m 90° --s</span>)",
           n.map_view().set_dist_label_markup("<span size=\"10240\">12.5m 90° --s</span>")),
      CALL("MapView.centre_on(50, 8)", n.map_view().centre_on(50, 8)),
      CALL("MapView.get_centre()", (void)n.map_view().get_centre()),
      CALL("MapView.get_zoom()", (void)n.map_view().get_zoom()),
      CALL("MapView.set_zoom(16)", n.map_view().set_zoom(16)),
      CALL("MapView.get_bbox()", (void)n.map_view().get_bbox()),
      CALL("MapView.new_craft(quadx, true, 0, 5)",
           (void)n.map_view().new_craft(CraftVehicles::QUADX, true, 0, 5)),
      CALL("MapView.new_kml_overlay()", (void)n.map_view().new_kml_overlay()),
  };
  // Returning a reference is sound because the table is static and outlives each caller.
  return table;
}

// The comparison works both ways: a new interface header fails until its class is added to
// kInterfaces, and a name listed there fails once its header is gone or no longer matches the
// class pattern. The number in the test's name is not checked by itself.
TEST(NeighbourCatalogue, HeadersDeclareTheThirtyOneInterfaces) {
  std::set<std::string> found;
  for (const auto& [name, members] : declared_members()) found.insert(name);
  EXPECT_EQ(found, kInterfaces);
}

TEST(NeighbourCatalogue, EveryDeclaredMemberIsRecordedWithItsArguments) {
  // Declared before the neighbours and the overlay so that it is destroyed last: the craft and the
  // overlay below are constructed from its log.
  RecordingNeighbours fakes;
  Neighbours n;
  fakes.install(n);
  // The craft is put in separately from install(), and its ownership passes to the neighbours. It
  // shares the log, so craft calls are recorded alongside the others.
  n.set_craft(std::make_unique<RecordingCraft>(fakes.log));
  RecordingKmlOverlay kml(fakes.log);

  // A set, so two rows that call the same member count once, just as overloads do on the declared
  // side.
  std::set<std::string> recorded;  // "Class.member"
  for (const auto& call : calls()) {
    // Emptied before each call so that the count below belongs to this call alone.
    fakes.log.clear();
    call.invoke(n, kml);
    // Exactly one entry is required: none means the fake did not record the call, more than one
    // means it logged something besides it. This is an ASSERT because last() is read next, so a
    // failure here ends the test before the coverage checks. The text comparison that follows only
    // marks the failure and lets the loop go on.
    ASSERT_EQ(fakes.log.entries().size(), 1u) << call.expected << "\n" << fakes.log.text();
    EXPECT_EQ(fakes.log.last(), call.expected);
    // Faults are kept apart from the entries, so a call can log the right text and still fail
    // here.
    EXPECT_TRUE(fakes.log.faults().empty()) << call.expected;
    const std::string& e = fakes.log.last();
    // The key is the text before the first parenthesis: "ListBox.raise_wp(3)" gives
    // "ListBox.raise_wp". It is taken from what was logged, not from the expected text, so a row
    // with the wrong expectation still counts towards the member it really called.
    recorded.insert(e.substr(0, e.find('(')));
  }
  // First half of the coverage check: each member found in the headers must have been recorded.
  // Both sides are joined as class, dot, member, so a fake has to log its interface's name, not
  // its own class name.
  for (const auto& [klass, members] : declared_members())
    for (const auto& m : members)
      EXPECT_TRUE(recorded.count(klass + "." + m)) << klass << "::" << m << " has no call";
  // Second half: the loop above shows that the declared names are all among the recorded ones, so
  // equal counts leave no room for extras. With 3 declared and 4 recorded, one row calls something
  // the headers do not declare as pure virtual. This argument holds only if the loop above passed;
  // after a failure there, the counts can agree by chance.
  size_t declared = 0;
  for (const auto& [klass, members] : declared_members()) declared += members.size();
  EXPECT_EQ(recorded.size(), declared) << "the table calls a member no header declares";
}

// Runs the same table without any fakes installed. There is no check inside the loop: the test
// passes if no call throws or crashes, so a row added for the recording test is covered here too.
TEST(NeighbourCatalogue, DoNothingNeighboursTakeEveryCall) {
  // Left as constructed, with no install() and no set_craft(), because those defaults are what is
  // being tested.
  Neighbours n;
  NullKmlOverlay kml;
  // Includes the Craft rows, so craft() has to be callable even though no craft was set.
  for (const auto& call : calls()) call.invoke(n, kml);
  // Still no craft after the whole table, although one row calls new_craft(): its result is
  // discarded, and a craft is not installed merely by being asked for or by calls made through
  // craft().
  EXPECT_FALSE(n.has_craft());
}

}  // namespace
