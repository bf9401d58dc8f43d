// SPDX-License-Identifier: GPL-3.0-or-later
// LinkManager: opens and closes the main link to the flight controller, and what hangs on
// a connection.
//
// The connect button toggles the link: opening takes the device chooser's text, which names
// a serial port, a Bluetooth device, a tcp:// or udp:// endpoint, or an MQTT broker (the
// broker source then stands in for the link and is never polled). A new connection starts
// from the per-connection reset and begins identification, or passive telemetry with
// no-poll. Link down (the device lost, the user disconnecting, a replay ending) returns
// everything to its disconnected state once per loss. Retries: auto-connect every 5 s, the
// controller's CLI window closing (every 2 s until open), a reboot (once, 1 s later), and
// the forwarder (every 500 ms, six times). It also applies the protocol chooser, writes
// the link statistics line and shows the host's power alert. Main loop only.
#pragma once

#include <sigc++/sigc++.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/timers.hpp"
#include "link/transport/mw_serial_enums.hpp"

class TovoCore;
class TovoMQTT;

class LinkManager {
 public:
  // The open-failure notice's text before the link's error text.
  static constexpr const char* kOpenFailure =
      "Unable to open serial device\n%s\nPlease verify you are a member of the owning "
      "group\nTypically \"dialout\" or \"uucp\"\n";

  explicit LinkManager(TovoCore& core);
  ~LinkManager();
  LinkManager(const LinkManager&) = delete;
  LinkManager& operator=(const LinkManager&) = delete;

  // At start: the forwarder link for --forward-to, then --auto-connect or --connect.
  void start();

  // The connect button: closes the link (or the broker source) when active, else opens
  // the chooser's device.
  void connect_serial();
  // The chooser's entry activated: connects while the link is closed.
  void on_chooser_activate();
  // The auto-connect check button.
  void on_autocon_toggled(bool active);
  // The controller's CLI window closed: link down, then a retry every 2 s until open.
  void on_cli_exit();
  // The controller acknowledged a reboot: link down, and a second later a new connection
  // when the link is still closed and auto-connect is off.
  void reboot_link();

  // One auto-connect step; true keeps its timer running.
  bool try_connect();
  // Opens the forwarder link when it is closed; whether it is open, with the error text.
  bool try_forwarder(std::string& error);

  // Link down.
  void serial_doom();
  // The per-connection reset.
  void init_state();
  // The protocol chooser's value.
  void set_pmask_poller(MWSerialPMask mask);
  // The host power monitor's alert.
  void on_host_power_alert(const std::string& text);

  // The link or the broker source is active.
  bool active() const;
  // The broker source, once a broker URI was used.
  TovoMQTT* mqtt() { return mqtt_.get(); }

 private:
  void open_link();
  void close_link();
  bool open_mqtt(const std::string& uri);
  void open_failed(const std::string& error);
  void start_forwarder();
  void start_autoconnect_timer();
  void release_inhibit();
  void on_link_lost();

  TovoCore& core_;
  std::shared_ptr<TovoMQTT> mqtt_;
  std::optional<MWSerialPMask> pmask_;  // none until the chooser reports one
  bool forced_ = false;                 // a passive protocol forced no-poll
  bool session_ = false;                // a connection was made and not yet taken down
  Timers::Id autocon_timer_ = 0, cli_timer_ = 0, fwd_timer_ = 0, reboot_timer_ = 0;
  uint8_t fwd_failures_ = 0;
  sigc::connection lost_, mqtt_frame_, mqtt_lost_, mqtt_name_;
};
