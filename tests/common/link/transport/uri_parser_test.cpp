// SPDX-License-Identifier: GPL-3.0-or-later
// The endpoint splitter over the device strings and broker URIs the program meets.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "link/transport/uri_parser.hpp"

// Readable failures: every field, with absent ones marked.
void PrintTo(const uri_parser::UriParts& p, std::ostream* os) {
  auto f = [&](const char* name, const std::optional<std::string>& v) {
    *os << name << '=' << (v ? '"' + *v + '"' : std::string("none")) << ' ';
  };
  f("scheme", p.scheme);
  f("user", p.user);
  f("pass", p.pass);
  f("host", p.host);
  *os << "port=" << p.port << ' ';
  f("path", p.path);
  f("query", p.query);
  f("fragment", p.fragment);
}

namespace {

// The table names only the fields a case has; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using P = uri_parser::UriParts;
using std::nullopt;

struct Case {
  const char* text;
  std::optional<P> parts;
};

// Fields in declaration order: host, path, port, user, pass, query, fragment, scheme.
const Case kCases[] = {
    // Serial devices: no ':' at all, so no URI.
    {"/dev/ttyUSB0", nullopt},
    {"/dev/ttyACM0@57600", nullopt},
    {"", nullopt},
    // Text without "//" after a ':' is cut at its first ':'.
    {"00:11:22:33:44:55", P{.path = "11:22:33:44:55", .scheme = "00"}},
    {"host:5760", P{.path = "5760", .scheme = "host"}},
    {"name:5760?x=1#top", P{.path = "5760", .query = "x=1", .fragment = "top", .scheme = "name"}},
    {"name:57#60", P{.path = "57#60", .scheme = "name"}},  // '#' without '?' stays in the path
    {"a:b?c?d", P{.path = "b", .query = "c", .scheme = "a"}},
    {"/dev/serial/by-id/usb-x:1.0@115200",
     P{.path = "1.0@115200", .scheme = "/dev/serial/by-id/usb-x"}},
    {"x//y:z", P{.path = "z", .scheme = "x//y"}},
    // Network device strings.
    {"tcp://localhost:5760", P{.host = "localhost", .port = 5760, .scheme = "tcp"}},
    {"tcp://host", P{.host = "host", .port = 0, .scheme = "tcp"}},
    {"tcp://u@host", P{.host = "host", .port = -1, .user = "u", .pass = "", .scheme = "tcp"}},
    {"tcp://h:1/x#frag",
     P{.host = "h", .path = "/x", .port = 1, .fragment = "frag", .scheme = "tcp"}},
    {"tcp://h:1/a/b/c?q=1#f",
     P{.host = "h", .path = "/a/b/c", .port = 1, .query = "q=1", .fragment = "f", .scheme = "tcp"}},
    {"tcp://h:1/x#f?q", P{.host = "h", .path = "/x#f", .port = 1, .query = "q", .scheme = "tcp"}},
    {"tcp://h:1/", P{.host = "h", .path = "/", .port = 1, .scheme = "tcp"}},
    {"tcp://h:12ab", P{.host = "h", .port = 12, .scheme = "tcp"}},
    {"tcp://h:99999999999", P{.host = "h", .port = 2147483647, .scheme = "tcp"}},
    {"tcp:///dev", P{.host = "", .path = "/dev", .port = 0, .scheme = "tcp"}},
    {"tcp://h/p//q", P{.host = "h", .path = "/p", .scheme = "tcp"}},  // cut at the second "//"
    {"udp://", P{.host = "", .port = 0, .scheme = "udp"}},
    {"udp://:14550", P{.host = "", .port = 14550, .scheme = "udp"}},
    {"udp://10.0.0.2:14550", P{.host = "10.0.0.2", .port = 14550, .scheme = "udp"}},
    {"udp://:14551/10.0.0.2:14550",
     P{.host = "", .path = "/10.0.0.2:14550", .port = 14551, .scheme = "udp"}},
    {"udp://10.0.0.2:14550/?bind=14551",
     P{.host = "10.0.0.2", .path = "/", .port = 14550, .query = "bind=14551", .scheme = "udp"}},
    // Without a '/' the query stays in the authority, where it ends the port.
    {"udp://10.0.0.2:14550?bind=14551", P{.host = "10.0.0.2", .port = 14550, .scheme = "udp"}},
    {"udp://[::1]:14550", P{.host = "[::1]", .port = 14550, .scheme = "udp"}},
    {"udp://[::1]", P{.host = "[::1]", .port = 0, .scheme = "udp"}},
    {"udp://[fe80::1%eth0]:14550/[::1]:14551",
     P{.host = "[fe80::1%eth0]", .path = "/[::1]:14551", .port = 14550, .scheme = "udp"}},
    {"udp://::1", P{.host = "", .port = 0, .scheme = "udp"}},  // unbracketed: not an address
    {"udp://__TOVO_SERIAL_HOST:14550",
     P{.host = "__TOVO_SERIAL_HOST", .port = 14550, .scheme = "udp"}},
    // Broker URIs.
    {"mqtt://user:secret@broker.example:1883/a/b", P{.host = "broker.example",
                                                     .path = "/a/b",
                                                     .port = 1883,
                                                     .user = "user",
                                                     .pass = "secret",
                                                     .scheme = "mqtt"}},
    {"mqtts://user:secret@broker:8883/t?cafile=ca.pem", P{.host = "broker",
                                                          .path = "/t",
                                                          .port = 8883,
                                                          .user = "user",
                                                          .pass = "secret",
                                                          .query = "cafile=ca.pem",
                                                          .scheme = "mqtts"}},
    // A '/' in the query makes it part of the path.
    {"mqtts://broker/t?cafile=/etc/ca.pem",
     P{.host = "broker", .path = "/t?cafile=/etc/ca.pem", .port = 0, .scheme = "mqtts"}},
    {"mqtt://user@broker/t",
     P{.host = "broker", .path = "/t", .port = -1, .user = "user", .pass = "", .scheme = "mqtt"}},
    {"mqtt://user:@broker:1883/t",
     P{.host = "broker", .path = "/t", .port = 1883, .user = "user", .pass = "", .scheme = "mqtt"}},
    // With a '.' in the user information the split is made there, not at ':'.
    {"mqtt://jo.doe:pw@broker:1883/t", P{.host = "broker",
                                         .path = "/t",
                                         .port = 1883,
                                         .user = "jo",
                                         .pass = "doe:pw",
                                         .scheme = "mqtt"}},
    {"mqtt://a.b.c@broker",
     P{.host = "broker", .port = -1, .user = "a", .pass = "b", .scheme = "mqtt"}},
    {"mqtt://u@h@x", P{.host = "h", .port = -1, .user = "u", .pass = "", .scheme = "mqtt"}},
    {"mqtt://@broker", P{.host = "broker", .port = -1, .user = "", .pass = "", .scheme = "mqtt"}},
    // With user information a bracketed host is cut at its first ':'.
    {"mqtt://u:p@[::1]:1883/t",
     P{.host = "[", .path = "/t", .port = 0, .user = "u", .pass = "p", .scheme = "mqtt"}},
    {"ws://broker:9001/t", P{.host = "broker", .path = "/t", .port = 9001, .scheme = "ws"}},
    // ADS-B feeds.
    {"sbs://localhost:30003", P{.host = "localhost", .port = 30003, .scheme = "sbs"}},
    {"sbs://", P{.host = "", .port = 0, .scheme = "sbs"}},
};

TEST(UriParser, SplitsTheDeviceStringTable) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(uri_parser::parse(c.text), c.parts);
    EXPECT_EQ(uri_parser::parse(std::string_view(c.text)), c.parts);
  }
}

TEST(UriParser, NullTextIsRefused) {
  EXPECT_EQ(uri_parser::parse(static_cast<const char*>(nullptr)), nullopt);
}

TEST(UriParser, CopiesAreIndependentAndDestroyEmpties) {
  auto parts = uri_parser::parse("mqtt://user:secret@broker:1883/a/b?x#y");
  ASSERT_TRUE(parts);
  uri_parser::UriParts copy = *parts;
  EXPECT_EQ(copy, *parts);
  parts->destroy();
  EXPECT_EQ(*parts, uri_parser::UriParts{});
  EXPECT_EQ(copy.pass, "secret");
  EXPECT_EQ(copy.fragment, "y");
}

TEST(UriParser, RedactHidesWhatParseReadsAsThePassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"mqtt://user:secret@broker:1883/a/b", "mqtt://user:****@broker:1883/a/b"},
      {"mqtt://jo.doe:pw@broker", "mqtt://jo.****@broker"},
      // A '.' inside the password must not leave its first piece readable.
      {"mqtt://user:my.secret@broker/t", "mqtt://user:****@broker/t"},
      {"wss://user:a.b.c@broker", "wss://user:****@broker"},
      {"mqtt://user:p@ss@broker:1883", "mqtt://user:****@broker:1883"},
      {"--device=mqtt://user:my.secret@broker", "--device=mqtt://user:****@broker"},
      {"tcp://u:p@h:1/x:y@z", "tcp://u:****@h:1/x:y@z"},
      {"mqtt://user@broker/t", "mqtt://user@broker/t"},
      {"tcp://host:5760", "tcp://host:5760"},
      {"udp://:14551/10.0.0.2:14550", "udp://:14551/10.0.0.2:14550"},
      {"a:b@c", "a:b@c"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
  };
  for (const auto& [text, redacted] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(uri_parser::redact_password(text), redacted);
  }
  // No password of the table survives redaction.
  for (const auto& c : kCases) {
    if (!c.parts || !c.parts->pass || c.parts->pass->empty()) continue;
    SCOPED_TRACE(c.text);
    auto redacted = uri_parser::parse(uri_parser::redact_password(c.text));
    ASSERT_TRUE(redacted);
    EXPECT_EQ(redacted->pass, "****");
  }
}

}  // namespace
