// SPDX-License-Identifier: GPL-3.0-or-later
// LinkEndpoint: what a device string asks a link to open, before anything is opened.
//
// The rules, in order: the device name is the text before the first blank (device lists
// add an alias after it); 17 characters with ':' at every third place are a Bluetooth
// address; a name that begins with '/' is a serial device even when it holds a ':' (as
// the names under /dev/serial/by-id do); any other name with a ':' is a network URI (tcp
// or, for every other scheme, udp); the rest is a serial device, with an optional
// "@rate".
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct LinkEndpoint {
  enum class Kind { BLUETOOTH, TCP, UDP, SERIAL };

  Kind kind = Kind::SERIAL;
  // Bluetooth address or serial device path.
  std::string device;
  // Serial rate: the "@rate" of the name, else the rate asked for.
  int rate = 0;
  // Network: the far end for TCP and a UDP client; an empty UDP host means listen on
  // `port` (0: any free port).
  std::string host;
  int port = 0;
  // UDP listener: the named peer (from "/host:port" or "?bind="), empty when none.
  std::string peer_host;
  int peer_port = 0;

  bool operator==(const LinkEndpoint&) const = default;
};

namespace link_endpoint {

// The text before the first blank, or all of it.
std::string device_name(std::string_view text);

// "00:11:22:33:44:55": 17 characters with ':' at the 3rd, 6th, 9th, 12th and 15th.
bool is_bt_address(std::string_view name);

// The token a URI host may use for the host the environment names.
constexpr std::string_view kSerialHostToken = "__TOVO_SERIAL_HOST";

// The value of TOVO_SERIAL_HOST, or when it is unset the default gateway.
std::string serial_host();

// What `name` (a device name, see device_name) opens. `serial_host_value` supplies the
// replacement of kSerialHostToken and is asked only when the name holds the token.
LinkEndpoint parse(std::string_view name, int default_rate,
                   const std::function<std::string()>& serial_host_value = serial_host);

}  // namespace link_endpoint
