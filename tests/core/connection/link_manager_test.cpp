// SPDX-License-Identifier: GPL-3.0-or-later
// Link management end to end: the connect button on a pty and on a TCP simulator, link down
// when the simulator hangs up, the retries (auto-connect, the CLI window, a reboot), the
// forwarder to a second simulator, the protocol chooser and the notices.
#include "core/connection/link_manager.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core_harness.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::SimFc;
using C = MSPCmds;

namespace {

uint32_t code(C c) { return static_cast<uint32_t>(c); }

// A closed core on a controller without a GPS: until waypoint requests are answered the
// poll cycle stops at the home waypoint.
CoreHarness::Options closed() {
  CoreHarness::Options o = CoreHarness::closed();
  o.profile.state.sensors = 1 | 2 | 4;
  return o;
}

// A loopback port nobody listens on (for now).
uint16_t free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// The notices shown so far whose text holds `part`.
size_t notices(CoreHarness& h, const std::string& part) {
  size_t n = 0;
  for (const auto& e : h.calls().entries()) {
    if (e.rfind("MainWindow.warning_box(", 0) == 0 && e.find(part) != std::string::npos) ++n;
  }
  return n;
}

size_t count_lines(const LogTail& log, const std::string& part) {
  return log.lines_with(part).size();
}

bool polling(CoreHarness& h) {
  return h.run_until([&] {
    return h.state().link.serstate == TOVOSERSTATE::POLLER && h.state().msp.cycle_count >= 1;
  });
}

// A request the core sends on its own, so that everything sent before it has arrived once
// the simulator has it.
void sync(CoreHarness& h) {
  const int before = h.fc.count(code(C::API_VERSION));
  h.core.link().send_command(static_cast<uint16_t>(C::API_VERSION), {});
  ASSERT_TRUE(h.run_until([&] { return h.fc.count(code(C::API_VERSION)) > before; }));
}

CoreHarness::Options closed_with(cli::Options cli) {
  CoreHarness::Options o = closed();
  o.cli = std::move(cli);
  return o;
}

TEST(LinkManager, ConnectOnAPtyIdentifiesAndPolls) {
  CoreHarness h(closed());
  LogTail log;
  h.connect();
  ASSERT_TRUE(h.core.link().get_available());
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::NORMAL);
  EXPECT_TRUE(h.calls().contains("MainWindow.set_button_label(button1, Disconnect)"));
  ASSERT_TRUE(polling(h));
  ASSERT_FALSE(h.requested().empty());
  EXPECT_EQ(h.requested().front(), code(C::IDENT));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
  const std::string dev = h.fc.device();
  EXPECT_EQ(count_lines(log, "Try connect " + dev), 1u);
  EXPECT_EQ(count_lines(log, "Connected " + dev + " false"), 1u);
  EXPECT_EQ(count_lines(log, "Serial ready"), 1u);
  EXPECT_FALSE(h.state().ident.vers.fc_var.value_or("").empty());
  // The per-connection reset gives the editor the default speed.
  EXPECT_TRUE(h.calls().contains("ListBox.set_mission_speed(2.5)")) << h.calls().text();
}

TEST(LinkManager, NoPollGoesToTelemetryAndSendsNothing) {
  cli::Options cli;
  cli.no_poll = true;
  CoreHarness::Options o = closed_with(cli);
  o.handlers = false;  // the reply to the marker asks for nothing more
  CoreHarness h(o);
  h.connect();
  ASSERT_TRUE(h.core.link().get_available());
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::TELEM);
  sync(h);
  EXPECT_EQ(h.requested(), std::vector<uint32_t>{code(C::API_VERSION)});
}

TEST(LinkManager, HangUpTakesTheLinkDownOnce) {
  CoreHarness::Options o = closed();
  o.supervise = true;
  CoreHarness h(o);
  h.connect();
  ASSERT_TRUE(polling(h));
  h.state().link.inhibit_cookie = 7;
  h.state().conn.armed_time = 125;
  h.tick();
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(elapsedlab, 02:05)"));
  h.calls().clear();
  LogTail log;

  h.fc.hang_up();
  ASSERT_TRUE(h.run_until([&] { return !h.core.link().get_available(); }));
  h.tick(3);
  testsupport::drain();
  EXPECT_EQ(count_lines(log, "Serial doom replay 0"), 1u);
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::NONE);
  EXPECT_EQ(h.state().link.inhibit_cookie, 0u);
  EXPECT_TRUE(h.calls().contains("MainWindow.uninhibit(7)"));
  EXPECT_EQ(count_lines(log, "Not managing screen / power settings"), 1u);
  EXPECT_TRUE(h.calls().contains("MainWindow.set_button_label(button1, Connect)"));
  // The controller's actions go off in their order, "navconfig" twice.
  std::vector<std::string> menus;
  for (const auto& e : h.calls().entries()) {
    if (e.rfind("MainWindow.set_menu_state(", 0) == 0) menus.push_back(e);
  }
  const std::vector<std::string> want = {
      "MainWindow.set_menu_state(store-mission, false)",
      "MainWindow.set_menu_state(restore-mission, false)",
      "MainWindow.set_menu_state(upload-mission, false)",
      "MainWindow.set_menu_state(download-mission, false)",
      "MainWindow.set_menu_state(navconfig, false)",
      "MainWindow.set_menu_state(mission-info, false)",
      "MainWindow.set_menu_state(upload-missions, false)",
      "MainWindow.set_menu_state(navconfig, false)",
      // then the replay actions, back on without a replay
      // (the blackbox and transmitter ones need their tools)
      "MainWindow.set_menu_state(replay-log, true)", "MainWindow.set_menu_state(load-log, true)",
      "MainWindow.set_menu_state(replay-bb, false)", "MainWindow.set_menu_state(load-bb, false)",
      "MainWindow.set_menu_state(replay-otx, false)", "MainWindow.set_menu_state(load-otx, false)",
      "MainWindow.set_menu_state(reboot, false)", "MainWindow.set_menu_state(terminal, false)"};
  EXPECT_EQ(menus, want);
  for (const char* panel : {"GPSInfoView.annul()", "NavStatus.annul()", "FlightBox.annul()",
                            "DirnBox.annul()", "MainWindow.set_arm_warn_visible(false)",
                            "SafeHomeDialog.online_change(0)", "MainWindow.status_push()"}) {
    EXPECT_TRUE(h.calls().contains(panel)) << panel << "\n" << h.calls().text();
  }
  // The sensor marks blank.
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(gyro_sts,  )")) << h.calls().text();
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(sonar_sts,  )"));
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(elapsedlab, 00:00)"));
  EXPECT_EQ(h.calls().count("MainWindow.set_label(elapsedlab"), 1u);
  EXPECT_EQ(h.state().conn.armed_time, 0);
  EXPECT_TRUE(h.state().ident.boxnames.empty());
}

TEST(LinkManager, TheButtonClosesAnOpenLink) {
  CoreHarness h(closed());
  h.connect();
  ASSERT_TRUE(polling(h));
  h.calls().clear();
  h.core.link_manager().connect_serial();
  EXPECT_FALSE(h.core.link().get_available());
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::NONE);
  EXPECT_TRUE(h.calls().contains("TOVOMarkers.remove_rings()")) << h.calls().text();
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(verlab, )"));
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(typlab, )"));
  EXPECT_EQ(h.calls().last(), "MainWindow.status_push()");
  // The chooser's activate does not toggle an open link off.
  h.connect();
  ASSERT_TRUE(h.core.link().get_available());
  h.core.link_manager().on_chooser_activate();
  EXPECT_TRUE(h.core.link().get_available());
}

TEST(LinkManager, SpecialDevicesAreNeverOpened) {
  cli::Options cli;
  cli.forward_to = "/dev/ttyFWD0";
  // One value may name several radar devices; each of them is a radar link of its own.
  cli.radar_devices = {"/dev/ttyRAD0, /dev/ttyRAD1", "/dev/ttyRAD2"};
  CoreHarness h(closed_with(cli));
  h.core.radar().setup_radar_devices();
  for (const char* dev : {"/dev/ttyFWD0", "/dev/ttyRAD0", "/dev/ttyRAD1", "/dev/ttyRAD2"}) {
    SCOPED_TRACE(dev);
    h.calls().clear();
    h.core.device_chooser().set_text(dev);
    h.core.link_manager().connect_serial();
    EXPECT_FALSE(h.core.link().get_available());
    EXPECT_EQ(notices(h,
                      "assigned to a special function (radar / forwarding).\nPlease choose "
                      "another device, warning, 60"),
              1u)
        << h.calls().text();
    EXPECT_EQ(h.calls().count("MainWindow.set_button_label"), 0u);
    // Nor are they offered.
    EXPECT_EQ(h.core.device_chooser().append(dev), -1);
  }
  // The whole value is no device of a radar link: it is tried as the main link.
  h.calls().clear();
  h.core.device_chooser().set_text("/dev/ttyRAD0, /dev/ttyRAD1");
  h.core.link_manager().connect_serial();
  EXPECT_EQ(notices(h, "Unable to open serial device"), 1u) << h.calls().text();
  EXPECT_EQ(notices(h, "assigned to a special function"), 0u) << h.calls().text();
}

TEST(LinkManager, OpenFailureNoticeEscapesTheError) {
  CoreHarness h(closed());
  h.core.device_chooser().set_text("/nonexistent/<tty>&");
  h.core.link_manager().connect_serial();
  EXPECT_FALSE(h.core.link().get_available());
  EXPECT_EQ(notices(h, "Unable to open serial device\n/nonexistent/&lt;tty&gt;&amp;"), 1u)
      << h.calls().text();
  EXPECT_TRUE(h.calls().faults().empty()) << h.calls().faults().front();
  // Without auto-connect every failure is shown.
  h.core.link_manager().connect_serial();
  EXPECT_EQ(notices(h, "Unable to open serial device"), 2u);
}

TEST(LinkManager, AutoConnectOnTcpNoticesAtTheFirstAndThirteenthAttempt) {
  CoreHarness::Options o = closed();
  o.tcp = true;
  o.tcp_port = free_port();
  o.start_sim = false;
  o.cli.auto_connect = true;
  CoreHarness h(o);
  const std::string uri = "tcp://127.0.0.1:" + std::to_string(o.tcp_port);
  h.core.device_chooser().set_text(uri);
  LogTail log;
  h.core.link_manager().start();
  EXPECT_TRUE(h.calls().contains("MainWindow.set_check_active(autocon_cb, true)"));
  EXPECT_EQ(notices(h, "Unable to open serial device"), 1u);
  for (int attempt = 2; attempt <= 12; ++attempt) h.timers.advance(5000);
  EXPECT_EQ(notices(h, "Unable to open serial device"), 1u);
  h.timers.advance(5000);  // the 13th
  EXPECT_EQ(notices(h, "Unable to open serial device"), 2u);

  // Toggling the check button starts the count again.
  h.timers.advance(5000);
  EXPECT_EQ(notices(h, "Unable to open serial device"), 2u);
  h.core.link_manager().on_autocon_toggled(true);
  h.timers.advance(5000);
  EXPECT_EQ(notices(h, "Unable to open serial device"), 3u);

  // Back: within one step.
  h.fc.start_tcp(o.tcp_port);
  ASSERT_EQ(h.fc.device(), uri);
  h.timers.advance(5000);
  ASSERT_TRUE(h.core.link().get_available());
  ASSERT_TRUE(polling(h));
  EXPECT_EQ(h.fc.connections(), 1);
  // Later steps leave the open link alone.
  h.timers.advance(5000);
  h.timers.advance(5000);
  EXPECT_EQ(count_lines(log, "Try connect " + uri), 1u);
  EXPECT_EQ(h.fc.connections(), 1);
  EXPECT_EQ(h.state().conn.open_failures, 0);
}

TEST(LinkManager, AutoConnectOffWaitsAndChecksAgain) {
  CoreHarness h(closed());
  h.core.device_chooser().set_text(h.fc.device());
  EXPECT_TRUE(h.core.link_manager().try_connect());
  EXPECT_FALSE(h.core.link().get_available());
  h.core.link_manager().on_autocon_toggled(true);
  EXPECT_FALSE(h.core.link_manager().try_connect());
  EXPECT_TRUE(h.core.link().get_available());
}

TEST(LinkManager, RebootReconnectsASecondLaterWithAutoConnectOff) {
  for (bool autocon : {false, true}) {
    SCOPED_TRACE(autocon);
    CoreHarness h(closed());
    h.connect();
    ASSERT_TRUE(polling(h));
    h.state().conn.auto_connect = autocon;
    LogTail log;
    h.msp().queue_cmd(C::REBOOT);
    ASSERT_TRUE(h.run_until([&] { return !h.core.link().get_available(); }));
    // The simulator reboots: its line goes and comes back.
    ASSERT_TRUE(h.fc.wait_for([&] { return h.fc.hang_ups() >= 1; }, std::chrono::seconds(10)));
    testsupport::drain();
    EXPECT_EQ(count_lines(log, "Serial doom replay"), 1u);
    h.timers.advance(999);
    EXPECT_FALSE(h.core.link().get_available());
    h.timers.advance(1);
    EXPECT_EQ(h.core.link().get_available(), !autocon);
    EXPECT_EQ(count_lines(log, "Reconnecting"), autocon ? 0u : 1u);
    if (!autocon) {
      EXPECT_TRUE(polling(h));
    }
  }
}

TEST(LinkManager, CliExitRetriesEveryTwoSecondsUntilOpen) {
  CoreHarness h(closed());
  h.connect();
  ASSERT_TRUE(polling(h));
  LogTail log;
  h.core.link_manager().on_cli_exit();
  EXPECT_FALSE(h.core.link().get_available());
  h.timers.advance(1999);
  EXPECT_FALSE(h.core.link().get_available());
  h.timers.advance(1);
  EXPECT_TRUE(h.core.link().get_available());
  for (int i = 0; i < 5; ++i) h.timers.advance(2000);
  EXPECT_EQ(count_lines(log, "Try connect"), 1u);
}

TEST(LinkManager, CliRetryOfAnAbsentDeviceNoticesByTheAutoConnectRule) {
  CoreHarness h(closed());
  h.core.device_chooser().set_text("/nonexistent/ttyACM9");
  h.core.link_manager().on_cli_exit();
  for (int i = 1; i <= 12; ++i) h.timers.advance(2000);
  EXPECT_EQ(notices(h, "Unable to open serial device"), 1u);
  h.timers.advance(2000);
  EXPECT_EQ(notices(h, "Unable to open serial device"), 2u);
}

TEST(LinkManager, ForwarderSendsToASecondSimulatorAndClosesWithTheLink) {
  SimFc far(SimFc::Profile::inav7(), SimFc::Options{0, true});
  far.start_pty();
  cli::Options cli;
  cli.forward_to = far.device();
  CoreHarness h(closed_with(cli));
  h.settings->set_forward(4);
  LogTail log;
  h.core.link_manager().start();
  ASSERT_NE(h.core.forwarder(), nullptr);
  h.connect();
  ASSERT_TRUE(h.core.forwarder()->get_available());
  EXPECT_EQ(count_lines(log, "set forwarder " + far.device()), 1u);
  ASSERT_TRUE(polling(h));
  ASSERT_TRUE(far.wait_for([&] { return far.log().size() >= 5; }, std::chrono::seconds(10)));
  h.core.link_manager().connect_serial();
  EXPECT_FALSE(h.core.forwarder()->get_available());
}

TEST(LinkManager, AbsentForwarderRetriesSixTimesThenOneNotice) {
  cli::Options cli;
  cli.forward_to = "/nonexistent/ttyFWD<1>";
  CoreHarness h(closed_with(cli));
  LogTail log;
  h.core.link_manager().start();
  h.connect();
  ASSERT_TRUE(h.core.link().get_available());
  EXPECT_EQ(count_lines(log, "Forwarder /nonexistent/ttyFWD<1>"), 1u);
  for (int i = 0; i < 5; ++i) h.timers.advance(500);
  EXPECT_EQ(notices(h, "Failed to open forwarding device"), 0u);
  h.timers.advance(500);
  EXPECT_EQ(notices(h, "Failed to open forwarding device: /nonexistent/ttyFWD&lt;1&gt;"), 1u)
      << h.calls().text();
  EXPECT_EQ(notices(h, ", error, 10)"), 1u);
  for (int i = 0; i < 4; ++i) h.timers.advance(500);
  EXPECT_EQ(count_lines(log, "Forwarder /nonexistent/ttyFWD<1>"), 7u);
  EXPECT_EQ(notices(h, "Failed to open forwarding device"), 1u);
  EXPECT_TRUE(h.core.link().get_available());
}

TEST(LinkManager, ForwarderRetryStopsWhenTheLinkCloses) {
  cli::Options cli;
  cli.forward_to = "/nonexistent/ttyFWD2";
  CoreHarness h(closed_with(cli));
  LogTail log;
  h.core.link_manager().start();
  h.connect();
  h.timers.advance(500);
  h.core.link_manager().connect_serial();
  for (int i = 0; i < 8; ++i) h.timers.advance(500);
  EXPECT_EQ(count_lines(log, "Forwarder /nonexistent/ttyFWD2"), 2u);
  EXPECT_EQ(notices(h, "Failed to open forwarding device"), 0u);
}

TEST(LinkManager, ProtocolChooser) {
  struct Case {
    MWSerialPMask mask;
    bool cli_no_poll;
    bool no_poll;  // after the choice
    bool auto_mpm;
  };
  const Case cases[] = {
      {MWSerialPMask::SPORT, false, true, false}, {MWSerialPMask::CRSF, false, true, false},
      {MWSerialPMask::MPM, false, true, false},   {MWSerialPMask::INAV, true, false, false},
      {MWSerialPMask::AUTO, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mask));
    cli::Options cli;
    cli.no_poll = c.cli_no_poll;
    CoreHarness h(closed_with(cli));
    auto& lm = h.core.link_manager();
    lm.set_pmask_poller(c.mask);
    EXPECT_EQ(h.state().link.no_poll, c.no_poll);
    EXPECT_EQ(h.core.link().get_pmask(), c.mask);
    EXPECT_EQ(h.core.link().get_auto_mpm(), c.auto_mpm);
    h.connect();
    ASSERT_TRUE(h.core.link().get_available());
    EXPECT_EQ(h.state().link.serstate, c.no_poll ? TOVOSERSTATE::TELEM : TOVOSERSTATE::NORMAL);
    // The value saved before a passive protocol forced it comes back.
    lm.connect_serial();
    EXPECT_EQ(h.state().link.no_poll, c.cli_no_poll);
  }
}

TEST(LinkManager, AppendedDeviceIsTheOneConnected) {
  CoreHarness h(closed());
  auto& chooser = h.core.device_chooser();
  chooser.append("/dev/ttyUSB7");
  chooser.append("/dev/ttyUSB8");
  const int at = chooser.append(h.fc.device());
  ASSERT_EQ(at, 2);
  chooser.set_active(at);
  h.core.link_manager().connect_serial();
  EXPECT_TRUE(h.core.link().get_available());
  EXPECT_TRUE(polling(h));
}

TEST(LinkManager, HostPowerAlert) {
  CoreHarness h(closed());
  h.core.link_manager().on_host_power_alert("Host battery <5%> & falling");
  EXPECT_TRUE(h.calls().contains("MainWindow.set_check_active(audio_cb, true)"));
  EXPECT_TRUE(h.calls().contains("NavStatus.host_power(Host battery <5%> & falling)"));
  EXPECT_EQ(notices(h, "Host battery &lt;5%&gt; &amp; falling, error, 30"), 1u) << h.calls().text();
}

TEST(LinkManager, StatisticsLine) {
  CoreHarness h(closed());
  auto& s = h.state().stats;
  s.timeouts = 3;
  s.waits = 2;
  h.state().msp.cycle_sum_ms = 900;
  h.state().msp.cycle_count = 4;
  LogTail log;
  h.core.link_stats().show_serial_stats();
  EXPECT_EQ(count_lines(log,
                        "0s, rx 0b, tx 0b, (0b/s, 0b/s) to 3 wait 2, avg poll loop 225 ms "
                        "messages 0"),
            1u)
      << log.text();
}

}  // namespace
