// SPDX-License-Identifier: GPL-3.0-or-later
// Network links over loopback only: TCP connect, loss and reconnect; UDP listeners with
// and without a named peer, clients, the IPv4 fall-back and random ports.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "link/transport/mw_serial.hpp"
#include "link_harness.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "output_capture.hpp"
#include "test_support.hpp"

namespace {

using linktest::Bytes;
using linktest::bytes;

class TcpLink : public ::testing::Test {
 protected:
  std::string uri() const { return "tcp://127.0.0.1:" + std::to_string(server_.port); }
  linktest::TcpListener server_;
};

TEST_F(TcpLink, ConnectsAndCarriesBothWays) {
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  std::string error;
  ASSERT_TRUE(link->open(uri(), 115200, error)) << error;
  int peer = server_.accept_one();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(link->get_commode(), MWSerialComMode::STREAM);
  EXPECT_EQ(link->get_baudrate(), 0u);

  ASSERT_EQ(::write(peer, "$M>\x00\x65\x65", 6), 6);
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 6; }));
  EXPECT_EQ(dec.got, (Bytes{'$', 'M', '>', 0, 0x65, 0x65}));

  link->send_command(101, {});
  EXPECT_EQ(linktest::read_bytes(peer, 6), (Bytes{'$', 'M', '<', 0, 0x65, 0x65}));
  ::close(peer);
  link->close();
}

TEST_F(TcpLink, PeerCloseMidFrameIsOneLossThenReconnect) {
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  int lost = 0;
  link->signal_serial_lost().connect([&] { ++lost; });
  std::string error;
  ASSERT_TRUE(link->open(uri(), 0, error)) << error;
  int peer = server_.accept_one();
  ASSERT_GE(peer, 0);

  ASSERT_EQ(::write(peer, "$M>\x04\x6a\x01", 6), 6);  // a frame cut short
  ::close(peer);
  ASSERT_TRUE(testsupport::pump_until([&] { return lost > 0; }));
  testsupport::pump_for(200);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(dec.got, (Bytes{'$', 'M', '>', 4, 0x6a, 1}));  // what came before the close

  // The owner closes and opens again, as the link management does.
  link->close();
  ASSERT_TRUE(link->open(uri(), 0, error)) << error;
  peer = server_.accept_one();
  ASSERT_GE(peer, 0);
  ASSERT_EQ(::write(peer, "ok", 2), 2);
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 8; }));
  EXPECT_EQ(lost, 1);
  ::close(peer);
  ASSERT_TRUE(testsupport::pump_until([&] { return lost == 2; }));
  link->close();
}

TEST_F(TcpLink, PrintRawDumpsReceivedBytesInHex) {
  linktest::ScopedEnv env("TOVO_PRINT_RAW", "1");
  testsupport::StderrCapture err;

  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  std::string error;
  bool opened = link->open(uri(), 0, error);
  int peer = server_.accept_one();
  if (opened && peer >= 0) {
    (void)!::write(peer, "$X", 2);
    testsupport::pump_until([&] { return dec.got.size() >= 2; });
  }
  const std::string dump = err.text();
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(dec.got, bytes("$X"));
  EXPECT_NE(dump.find("24 58 (2) "), std::string::npos);
  ::close(peer);
  link->close();
}

TEST_F(TcpLink, ARefusedConnectionFails) {
  std::string target = uri();
  server_.stop();
  MWSerial link;
  std::string error;
  EXPECT_FALSE(link.open(target, 0, error));
  EXPECT_EQ(error, target + " Connection refused (111)");
  EXPECT_FALSE(link.get_available());
  EXPECT_NE(testsupport::LogTail::whole().text().find("connection fails Connection refused"),
            std::string::npos);
}

TEST_F(TcpLink, SerialHostTokenTakesTheEnvironmentsHost) {
  linktest::ScopedEnv env("TOVO_SERIAL_HOST", "127.0.0.1");
  MWSerial link;
  std::string error;
  ASSERT_TRUE(link.open("tcp://__TOVO_SERIAL_HOST:" + std::to_string(server_.port), 0, error))
      << error;
  int peer = server_.accept_one();
  EXPECT_GE(peer, 0);
  ::close(peer);
  link.close();
}

TEST_F(TcpLink, PasswordsStayOutOfLogLinesAndFileNames) {
  testsupport::TempDir dir;
  linktest::ScopedCwd cwd(dir.path());
  const std::string with_pass = "tcp://pilot:s3cret@127.0.0.1:" + std::to_string(server_.port);
  MWSerial link;
  std::string error;
  ASSERT_TRUE(link.open(with_pass, 0, error)) << error;
  int peer = server_.accept_one();
  link.raw_logging(true);
  EXPECT_NE(link.raw_log_path(), "");
  EXPECT_EQ(link.raw_log_path().find("s3cret"), std::string::npos);
  link.raw_logging(false);
  ::close(peer);
  link.close();

  server_.stop();
  EXPECT_FALSE(link.open(with_pass, 0, error));
  EXPECT_EQ(error.find("s3cret"), std::string::npos);
  EXPECT_NE(error.find("pilot:****@"), std::string::npos);
  EXPECT_EQ(testsupport::LogTail::whole().text().find("s3cret"), std::string::npos);
}

// ---- UDP ----

struct UdpCase {
  const char* what;
  std::string uri;  // with L for the link's port and P for the peer's
};

std::string fill(std::string text, int link_port, int peer_port) {
  auto put = [&](char mark, int value) {
    auto at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 1, std::to_string(value));
  };
  put('L', link_port);
  put('P', peer_port);
  return text;
}

TEST(UdpLink, ANamedPeerIsTheOnlyOneHeard) {
  const UdpCase cases[] = {
      {"peer in the path", "udp://:L/127.0.0.1:P"},
      {"peer by bind", "udp://127.0.0.1:P/?bind=L"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    linktest::UdpPeer peer, stray;
    int port = linktest::free_udp_port();
    auto link = MWSerial::create();
    auto& dec = linktest::keep_bytes(*link);
    std::string error;
    ASSERT_TRUE(link->open(fill(c.uri, port, peer.port), 0, error)) << error;
    EXPECT_EQ(link->get_commode(), MWSerialComMode::NONE);

    // Sends go to the peer before it has said anything.
    link->send_error(7);
    int from = 0;
    EXPECT_EQ(peer.receive(&from), (Bytes{'$', 'M', '!', 0, 7, 7}));
    EXPECT_EQ(from, port);

    stray.send_to(port, bytes("stray"));
    peer.send_to(port, bytes("peer"));
    ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 4; }));
    testsupport::pump_for(50);
    EXPECT_EQ(dec.got, bytes("peer"));
    EXPECT_EQ(link->get_stray_datagrams(), 1u);

    // The stray sender did not become the one replies go to.
    link->send_error(8);
    EXPECT_EQ(peer.receive(), (Bytes{'$', 'M', '!', 0, 8, 8}));
    EXPECT_TRUE(stray.receive(nullptr, 100).empty());
    link->close();
  }
}

TEST(UdpLink, WithoutANamedPeerTheFirstSenderBecomesIt) {
  linktest::UdpPeer first, second;
  int port = linktest::free_udp_port();
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  std::string error;
  ASSERT_TRUE(link->open("udp://:" + std::to_string(port), 0, error)) << error;

  link->send_error(1);  // nobody to send to yet: dropped, nothing breaks
  first.send_to(port, bytes("one"));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 3; }));
  second.send_to(port, bytes("two"));
  first.send_to(port, bytes("three"));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 8; }));
  testsupport::pump_for(50);
  EXPECT_EQ(dec.got, bytes("onethree"));
  EXPECT_EQ(link->get_stray_datagrams(), 1u);

  link->send_error(2);
  EXPECT_EQ(first.receive(), (Bytes{'$', 'M', '!', 0, 2, 2}));
  EXPECT_TRUE(second.receive(nullptr, 100).empty());

  // Reopening forgets the peer.
  link->close();
  ASSERT_TRUE(link->open("udp://:" + std::to_string(port), 0, error)) << error;
  second.send_to(port, bytes("!"));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 9; }));
  link->close();
}

TEST(UdpLink, AClientSendsToItsHostAndHearsOnlyIt) {
  linktest::UdpPeer far, stray;
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  std::string error;
  ASSERT_TRUE(link->open("udp://127.0.0.1:" + std::to_string(far.port), 0, error)) << error;
  link->send_ltm('x', Bytes{9});
  int from = 0;
  EXPECT_EQ(far.receive(&from), (Bytes{'$', 'T', 'x', 9, 9}));
  ASSERT_GT(from, 0);

  stray.send_to(from, bytes("no"));
  far.send_to(from, bytes("yes"));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 3; }));
  testsupport::pump_for(50);
  EXPECT_EQ(dec.got, bytes("yes"));
  EXPECT_EQ(link->get_stray_datagrams(), 1u);
  link->close();
}

// The family of a socket's local address.
int family_of(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  return ss.ss_family;
}

TEST(UdpLink, ListenerFallsBackToIPv4WhenIPv6CantBind) {
  int port = linktest::free_udp_port();
  // An IPv6-only socket on the port, without address reuse, keeps the link's IPv6 bind
  // from succeeding while leaving IPv4 free.
  int blocker = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (blocker < 0) GTEST_SKIP() << "no IPv6 here: the fall-back is the only path";
  int one = 1;
  setsockopt(blocker, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  std::string error;
  ASSERT_TRUE(link->open("udp://:" + std::to_string(port), 0, error)) << error;
  EXPECT_EQ(family_of(link->get_fd()), AF_INET);
  EXPECT_NE(testsupport::LogTail::whole().text().find("binder: Address already in use"),
            std::string::npos);

  linktest::UdpPeer peer;
  peer.send_to(port, bytes("v4"));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 2; }));
  link->send_error(3);
  EXPECT_EQ(peer.receive(), (Bytes{'$', 'M', '!', 0, 3, 3}));
  link->close();
  ::close(blocker);
}

TEST(UdpLink, ListenerPrefersIPv6UnlessToldIPv4Only) {
  int port = linktest::free_udp_port();
  MWSerial link;
  std::string error;
  ASSERT_TRUE(link.open("udp://:" + std::to_string(port), 0, error)) << error;
  int probe = socket(AF_INET6, SOCK_DGRAM, 0);
  if (probe >= 0) {
    EXPECT_EQ(family_of(link.get_fd()), AF_INET6);
    ::close(probe);
  }
  link.close();

  link.ipv4_only = true;
  ASSERT_TRUE(link.open("udp://:" + std::to_string(port), 0, error)) << error;
  EXPECT_EQ(family_of(link.get_fd()), AF_INET);
  link.close();
}

TEST(UdpLink, RandomPortReads) {
  auto link = MWSerial::create();
  auto& dec = linktest::keep_bytes(*link);
  auto got = link->random_udp();
  ASSERT_TRUE(got);
  auto [fd, port] = *got;
  EXPECT_EQ(fd, link->get_fd());
  EXPECT_GT(port, 0);
  EXPECT_EQ(link->get_devname(), "udp #" + std::to_string(port));
  EXPECT_TRUE(link->get_available());

  linktest::UdpPeer peer;
  peer.send_to(port, bytes("hello"));
  ASSERT_TRUE(testsupport::pump_until([&] { return dec.got.size() >= 5; }));
  link->send_error(4);  // the sender became the peer
  EXPECT_EQ(peer.receive(), (Bytes{'$', 'M', '!', 0, 4, 4}));
  link->close();
}

TEST(UdpLink, ASchemeOnlyNameBindsAFreePort) {
  MWSerial link;
  std::string error;
  ASSERT_TRUE(link.open("name:5760", 0, error)) << error;
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  ASSERT_EQ(getsockname(link.get_fd(), reinterpret_cast<sockaddr*>(&ss), &len), 0);
  int port = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
  EXPECT_NE(port, 0);
  EXPECT_NE(port, 5760);
  link.close();
}

}  // namespace
