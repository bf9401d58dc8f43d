// SPDX-License-Identifier: GPL-3.0-or-later
// What a device string opens, decided before anything is opened; and the gateway lookup
// that stands in for "__TOVO_SERIAL_HOST" when the environment names no host.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/transport/default_gateway.hpp"
#include "link/transport/link_endpoint.hpp"

// Readable failures: gtest finds this beside the type.
void PrintTo(const LinkEndpoint& e, std::ostream* os) {
  *os << "{kind " << static_cast<int>(e.kind) << ", device '" << e.device << "', rate " << e.rate
      << ", host '" << e.host << "', port " << e.port << ", peer '" << e.peer_host
      << "':" << e.peer_port << "}";
}

namespace {

using Kind = LinkEndpoint::Kind;

struct Case {
  const char* text;
  LinkEndpoint want;
};

LinkEndpoint serial(const char* dev, int rate) {
  LinkEndpoint e;
  e.kind = Kind::SERIAL;
  e.device = dev;
  e.rate = rate;
  return e;
}

LinkEndpoint net(Kind kind, const char* host, int port, const char* peer = "", int pport = 0) {
  LinkEndpoint e;
  e.kind = kind;
  e.host = host;
  e.port = port;
  e.peer_host = peer;
  e.peer_port = pport;
  return e;
}

TEST(LinkEndpoint, DeviceStringsOpenWhatTheyName) {
  LinkEndpoint bt;
  bt.kind = Kind::BLUETOOTH;
  bt.device = "00:11:22:33:44:55";
  const Case cases[] = {
      {"00:11:22:33:44:55", bt},
      {"/dev/ttyACM0@57600", serial("/dev/ttyACM0", 57600)},
      {"/dev/ttyACM0", serial("/dev/ttyACM0", 115200)},
      {"/dev/ttyUSB0@250000", serial("/dev/ttyUSB0", 250000)},
      // Persistent names hold ':'; they are still serial devices.
      {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0",
       serial("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", 115200)},
      {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0@921600",
       serial("/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0", 921600)},
      {"/dev/serial/by-id/usb-Team_Board_0x8000000-if00",
       serial("/dev/serial/by-id/usb-Team_Board_0x8000000-if00", 115200)},
      {"udp://:14550", net(Kind::UDP, "", 14550)},
      {"udp://127.0.0.1:14550", net(Kind::UDP, "127.0.0.1", 14550)},
      {"udp://:14551/127.0.0.1:14550", net(Kind::UDP, "", 14551, "127.0.0.1", 14550)},
      {"udp://127.0.0.1:14550/?bind=14551", net(Kind::UDP, "", 14551, "127.0.0.1", 14550)},
      {"udp://[::1]:14550", net(Kind::UDP, "::1", 14550)},
      {"udp://:14551/[::1]:14550", net(Kind::UDP, "", 14551)},  // not host:port
      {"tcp://localhost:5760", net(Kind::TCP, "localhost", 5760)},
      {"tcp://[::1]:5760", net(Kind::TCP, "::1", 5760)},
      {"tcp://u@localhost", net(Kind::TCP, "localhost", 0)},
      {"sim://127.0.0.1:7000", net(Kind::UDP, "127.0.0.1", 7000)},
      // No "//": a scheme-only URI, which binds a free UDP port with no peer.
      {"name:5760", net(Kind::UDP, "", 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(link_endpoint::parse(c.text, 115200, [] { return std::string(); }), c.want);
  }
}

TEST(LinkEndpoint, DeviceNameIsTheFirstWord) {
  EXPECT_EQ(link_endpoint::device_name("00:11:22:33:44:55 MyPlane"), "00:11:22:33:44:55");
  EXPECT_EQ(link_endpoint::device_name("/dev/ttyACM0@57600"), "/dev/ttyACM0@57600");
  EXPECT_EQ(link_endpoint::device_name(""), "");
  EXPECT_TRUE(link_endpoint::is_bt_address("00:11:22:33:44:55"));
  EXPECT_FALSE(link_endpoint::is_bt_address("00:11:22:33:44:5"));
  EXPECT_FALSE(link_endpoint::is_bt_address("00-11:22:33:44:55"));
}

TEST(LinkEndpoint, SerialHostTokenIsReplacedOnlyWhenPresent) {
  int asked = 0;
  auto host = [&] {
    ++asked;
    return std::string("127.0.0.1");
  };
  EXPECT_EQ(link_endpoint::parse("tcp://__TOVO_SERIAL_HOST:5760", 0, host),
            net(Kind::TCP, "127.0.0.1", 5760));
  EXPECT_EQ(link_endpoint::parse("udp://:14551/__TOVO_SERIAL_HOST:14550", 0, host),
            net(Kind::UDP, "", 14551, "127.0.0.1", 14550));
  EXPECT_EQ(asked, 2);
  link_endpoint::parse("tcp://127.0.0.1:5760", 0, host);
  link_endpoint::parse("/dev/ttyUSB0", 0, host);
  EXPECT_EQ(asked, 2);

  g_setenv("TOVO_SERIAL_HOST", "127.0.0.1", TRUE);
  EXPECT_EQ(link_endpoint::serial_host(), "127.0.0.1");
  EXPECT_EQ(link_endpoint::parse("tcp://__TOVO_SERIAL_HOST:5760", 0),
            net(Kind::TCP, "127.0.0.1", 5760));
  g_unsetenv("TOVO_SERIAL_HOST");
}

TEST(DefaultGateway, FirstCommandThatSucceedsWithOutputGivesTheHost) {
  const std::vector<std::string> cmds = {
      "echo 192.0.2.9; exit 1",  // output, but a failure
      "true",                    // success, but silent
      "printf ' \\n'",           // only whitespace
      "printf '127.0.0.1 \\n\\n'",
      "echo never-reached",
  };
  EXPECT_EQ(default_gateway::lookup(cmds), "127.0.0.1");
  const std::vector<std::string> none = {"exit 2", "true"};
  EXPECT_EQ(default_gateway::lookup(none), "");
}

}  // namespace
