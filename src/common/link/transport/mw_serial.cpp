// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/mw_serial.hpp"

#include <glib-object.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "link/protocol/cr_c8.hpp"
#include "link/protocol/mavlink_defs.hpp"
#include "link/transport/hex_dump.hpp"
#include "link/transport/link_endpoint.hpp"
#include "link/transport/link_io.hpp"
#include "link/transport/serial_port.hpp"
#include "link/transport/uri_parser.hpp"

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr std::size_t kReadSize = static_cast<std::size_t>(MWSerialMemAlloc::DEV);
constexpr std::size_t kPayloadStep = static_cast<std::size_t>(MWSerialMemAlloc::RX);
constexpr uint8_t kMavSystem = 106;
constexpr uint8_t kMavComponent = 104;

// "G_IO_IN|G_IO_HUP": the names of the conditions present.
std::string condition_names(GIOCondition condition) {
  std::string out;
  auto* klass = static_cast<GFlagsClass*>(g_type_class_ref(G_TYPE_IO_CONDITION));
  for (guint i = 0; i < klass->n_values; ++i) {
    const GFlagsValue& v = klass->values[i];
    if (v.value != 0 && (condition & v.value) == v.value) {
      if (!out.empty()) out += '|';
      out += v.value_name;
    }
  }
  g_type_class_unref(klass);
  return out;
}

std::vector<int> listen_families(bool ipv4_only) {
  if (ipv4_only) return {AF_INET};
  return {AF_INET6, AF_INET};
}

}  // namespace

MWSerial::MWSerial(Role role) : clock_(LinkClock::system()) {
  switch (role) {
    case Role::NORMAL:
      payload_.assign(kPayloadStep, 0);
      txbuf_.assign(txstep_, 0);
      readbuf_.assign(kReadSize, 0);
      break;
    case Role::FORWARDER:
      txbuf_.assign(txstep_, 0);
      forwarder_ = true;
      break;
    case Role::READER:
      payload_.assign(kPayloadStep, 0);
      readbuf_.assign(kReadSize, 0);
      read_only_ = true;
      break;
  }
  if (!payload_.empty()) decoder_.use_payload_buffer(payload_);
}

MWSerial::~MWSerial() {
  close();
  rawlog_.stop();
}

// ---- opening and closing ----

bool MWSerial::open_w(std::string_view device, int rate, std::string& error) {
  // Opening over an open link must not leak its descriptor and watch.
  if (fd_ >= 0) close();
  devname_ = link_endpoint::device_name(device);
  logname_ = uri_parser::redact_password(devname_);
  print_raw_ = g_getenv("TOVO_PRINT_RAW") != nullptr;
  commode_ = MWSerialComMode::NONE;
  remote_ = {};
  peer_fixed_ = false;
  is_socket_ = false;
  lost_ = false;

  LinkEndpoint ep = link_endpoint::parse(devname_, rate);
  int err = 0;
  switch (ep.kind) {
    case LinkEndpoint::Kind::BLUETOOTH:
      fd_ = serial::connect_bt_device(ep.device, err);
      if (fd_ >= 0) {
        commode_ = MWSerialComMode::STREAM | MWSerialComMode::FD | MWSerialComMode::BT;
        is_socket_ = true;
        link_io::set_nonblocking(fd_);
      }
      break;
    case LinkEndpoint::Kind::TCP:
    case LinkEndpoint::Kind::UDP:
      network_setup(ep.kind == LinkEndpoint::Kind::TCP, ep.host, ep.port, ep.peer_host,
                    ep.peer_port, err);
      break;
    case LinkEndpoint::Kind::SERIAL:
      commode_ = MWSerialComMode::TTY | MWSerialComMode::STREAM;
      fd_ = serial::open_serial(ep.device, ep.rate);
      err = errno;
      // Reads already return at once; non-blocking writes let a stalled line time out
      // instead of freezing the caller.
      if (fd_ >= 0) link_io::set_nonblocking(fd_);
      break;
  }
  if (fd_ < 0) {
    fail_open(err, error);
    return false;
  }
  available_ = true;
  return true;
}

bool MWSerial::open(std::string_view device, int rate, std::string& error) {
  if (!open_w(device, rate, error)) return false;
  if (forwarder_)
    link_io::set_nonblocking(fd_);
  else
    setup_reader();
  return true;
}

void MWSerial::fail_open(int err, std::string& error) {
  if (err == 0) err = EIO;
  gobj::Str text{
      g_strdup_printf("%s %s (%d)", logname_.c_str(), serial::get_error_text(err).c_str(), err)};
  error = text.get();
  TovoLog::message("%s\n", text.get());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  available_ = false;
}

bool MWSerial::network_setup(bool tcp, const std::string& host, int port,
                             const std::string& peer_host, int peer_port, int& err) {
  fd_ = -1;
  baudrate_ = 0;
  is_socket_ = true;
  if (serial::is_cygwin()) ipv4_only = true;
  commode_ = tcp ? MWSerialComMode::STREAM : MWSerialComMode::NONE;

  if (!host.empty() || tcp) {
    std::string message;
    auto addresses = net_socket::resolve(host, port, message);
    if (!addresses) {
      TovoLog::message("resolver: %s\n", message.c_str());
      err = EHOSTUNREACH;
      return false;
    }
    err = EAFNOSUPPORT;
    for (const auto& a : *addresses) {
      remote_ = a;
      if (debug)
        TovoLog::message("sockaddr try %s (%s)\n", net_socket::host_text(a).c_str(),
                         net_socket::family_name(a.family()));
      if (ipv4_only && a.family() != AF_INET) continue;
      // Only the first usable address is tried.
      if (tcp) {
        fd_ = net_socket::connect_tcp(a, kConnectTimeoutMs, err);
        if (fd_ < 0) TovoLog::message("connection fails %s\n", serial::get_error_text(err).c_str());
      } else {
        fd_ = net_socket::udp_socket(a.family(), err);
        if (fd_ < 0)
          TovoLog::message("client socket: %s %d: %s\n", host.c_str(), port,
                           serial::get_error_text(err).c_str());
        // Datagrams go to the named far end, and only its answers are taken.
        peer_fixed_ = true;
      }
      break;
    }
    if (fd_ < 0) remote_ = {};
    return fd_ >= 0;
  }

  // Listening UDP: IPv6 (which takes IPv4 too) first, IPv4 when that can't be had.
  int family = AF_UNSPEC;
  for (int f : listen_families(ipv4_only)) {
    fd_ = net_socket::bind_udp(f, port, err);
    if (fd_ >= 0) {
      family = f;
      if (debug) TovoLog::message("bound: %s %d %d\n", net_socket::family_name(f), fd_, port);
      break;
    }
    TovoLog::message("binder: %s\n", serial::get_error_text(err).c_str());
  }
  if (fd_ < 0) return false;
  if (!peer_host.empty() && peer_port != 0) {
    std::string message;
    auto addresses = net_socket::resolve(peer_host, peer_port, message);
    if (!addresses) {
      TovoLog::message("binder: %s\n", message.c_str());
    } else {
      for (const auto& a : *addresses) {
        if (family == AF_INET && a.family() != AF_INET) continue;
        remote_ = net_socket::for_socket_family(a, family);
        peer_fixed_ = true;
        break;
      }
    }
  }
  return true;
}

bool MWSerial::open_fd(int fd, int rate, bool is_pipe) {
  TOVO_RETURN_VAL_IF_FAIL(fd >= 0, false);
  if (fd_ >= 0 && fd_ != fd) close();
  // A forwarder that adopts a descriptor only writes to it (the replay thread's end of its
  // pipe): a read watch on the main loop could close it under that thread's writes.
  const bool write_only = forwarder_;
  fd_ = fd;
  devname_ = "fd #" + std::to_string(fd);
  logname_ = devname_;
  remote_ = {};
  peer_fixed_ = false;
  lost_ = false;
  if (is_pipe) {
    commode_ = MWSerialComMode::STREAM | MWSerialComMode::FD;
  } else if (rate != -1) {
    commode_ = MWSerialComMode::TTY | MWSerialComMode::STREAM;
    baudrate_ = static_cast<unsigned>(rate);
    serial::set_fd_speed(fd, rate);
  } else {
    // Nothing known about it: read and write it plainly, close it plainly.
    commode_ = MWSerialComMode::STREAM | MWSerialComMode::FD;
  }
  is_socket_ = link_io::is_socket(fd);
  link_io::set_nonblocking(fd);
  available_ = true;
  if (!write_only) setup_reader();
  return true;
}

std::optional<std::array<int, 2>> MWSerial::random_udp() {
  int fd = -1;
  int err = 0;
  for (int f : listen_families(ipv4_only)) {
    fd = net_socket::bind_udp(f, 0, err);
    if (fd >= 0) break;
  }
  if (fd < 0) return std::nullopt;
  int port = net_socket::local_port(fd);
  if (port < 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (fd_ >= 0) close();
  fd_ = fd;
  commode_ = MWSerialComMode::NONE;
  is_socket_ = true;
  remote_ = {};
  peer_fixed_ = false;
  lost_ = false;
  baudrate_ = 0;
  devname_ = "udp #" + std::to_string(port);
  logname_ = devname_;
  available_ = true;
  setup_reader();
  return std::array<int, 2>{fd, port};
}

void MWSerial::setup_reader() {
  TOVO_RETURN_IF_FAIL(fd_ >= 0);
  counters_.clear();
  lost_ = false;
  // A forwarder adopted as a reader needs the buffers it was made without.
  if (readbuf_.empty()) readbuf_.assign(kReadSize, 0);
  if (payload_.empty()) {
    payload_.assign(kPayloadStep, 0);
    decoder_.use_payload_buffer(payload_);
  }
  started_ = true;
  decoder_.reset();
  sport_values_.active = false;
  if (replacement_) replacement_->reset();

  stop_watch();
  channel_ = g_io_channel_unix_new(fd_);
  GError* error = nullptr;
  if (g_io_channel_set_encoding(channel_, nullptr, &error) != G_IO_STATUS_NORMAL)
    g_error("MWSerial: binary channel: %s", error ? error->message : "?");
  watch_ =
      g_io_add_watch(channel_, static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP | G_IO_NVAL),
                     &MWSerial::watch_trampoline, this);
}

void MWSerial::stop_watch() {
  if (watch_ != 0) g_source_remove(watch_);
  watch_ = 0;
  if (channel_) g_io_channel_unref(channel_);
  channel_ = nullptr;
}

void MWSerial::close() {
  available_ = false;
  if (fd_ >= 0) {
    stop_watch();
    if (has_any(commode_, MWSerialComMode::TTY)) {
      serial::close_serial(fd_);
    } else if (has_any(commode_, MWSerialComMode::FD)) {
      ::close(fd_);
    } else {
      if (::close(fd_) < 0)
        TovoLog::message("sock close %s\n", serial::get_error_text(errno).c_str());
      remote_ = {};
    }
    fd_ = -1;
  }
  peer_fixed_ = false;
}

// ---- receiving ----

gboolean MWSerial::watch_trampoline(GIOChannel*, GIOCondition condition, gpointer self) {
  return static_cast<MWSerial*>(self)->on_io(condition) ? TRUE : FALSE;
}

bool MWSerial::on_io(GIOCondition condition) {
  // A handler may drop the last reference or close and reopen the link; the watch that
  // runs now is ended only while it is still the link's own.
  auto keep = weak_from_this().lock();
  const unsigned me = watch_;
  auto end_watch = [&] {
    if (watch_ == me && me != 0) {
      watch_ = 0;
      if (channel_) g_io_channel_unref(channel_);
      channel_ = nullptr;
    }
    return false;
  };
  const bool broken = condition & (G_IO_ERR | G_IO_HUP | G_IO_NVAL);
  // Bytes that arrived before a hang-up are read first, so the end of a stream is
  // delivered whole.
  if (broken && !(condition & G_IO_IN)) {
    hang_up(condition);
    return end_watch();
  }
  if (fd_ < 0 || !(condition & G_IO_IN)) return true;

  ssize_t n;
  const bool udp = !has_any(commode_, MWSerialComMode::STREAM);
  if (has_any(commode_, MWSerialComMode::BT)) {
    n = ::recv(fd_, readbuf_.data(), readbuf_.size(), 0);
  } else if (!udp) {
    n = ::read(fd_, readbuf_.data(), readbuf_.size());
  } else {
    net_socket::Address sender;
    sender.length = sizeof sender.storage;
    n = ::recvfrom(fd_, readbuf_.data(), readbuf_.size(), 0,
                   reinterpret_cast<sockaddr*>(&sender.storage), &sender.length);
    if (n >= 0) {
      if (peer_fixed_ && !net_socket::same_peer(sender, remote_)) {
        ++stray_datagrams_;
        if (debug)
          TovoLog::message("udp: dropped %d bytes from %s\n", static_cast<int>(n),
                           net_socket::host_text(sender).c_str());
        return true;
      }
      // Replies go to the peer, which the first sender becomes when none was named.
      remote_ = sender;
      peer_fixed_ = true;
    }
  }
  const int read_errno = errno;

  if (n == 0 && !udp) {
    if (has_any(commode_, MWSerialComMode::BT) || has_any(commode_, MWSerialComMode::TTY)) {
      if (broken) {
        hang_up(condition);
        return end_watch();
      }
      return true;
    }
    // The far end closed the stream: it stays readable for ever, so report once and
    // stop watching.
    report_lost();
    return end_watch();
  }
  if (n < 0) {
    if (read_errno == EAGAIN || read_errno == EWOULDBLOCK || read_errno == EINTR) return true;
    if (broken || !udp) {
      if (broken) {
        hang_up(condition);
        return end_watch();
      }
      return true;
    }
    TOVO_UNCAUGHT_ERROR(serial::get_error_text(read_errno), "g-io-error-quark", read_errno);
    available_ = false;
    report_lost();
    return end_watch();
  }
  if (n == 0) return true;  // an empty datagram

  receive(std::span<const uint8_t>(readbuf_.data(), static_cast<std::size_t>(n)));
  return watch_ == me;
}

void MWSerial::hang_up(GIOCondition condition) {
  TovoLog::message("Close %s :  %s (%x)\n", logname_.c_str(), condition_names(condition).c_str(),
                   static_cast<unsigned>(condition));
  available_ = false;
  if (fd_ >= 0) report_lost();
}

void MWSerial::report_lost() {
  if (lost_) return;
  lost_ = true;
  serial_lost_.emit();
}

void MWSerial::receive(std::span<const uint8_t> bytes) {
  if (pmode_ == MWSerialProtoMode::CLI) {
    cli_event_.emit(std::span<const uint8_t>(readbuf_), static_cast<unsigned>(bytes.size()));
    return;
  }
  counters_.note_received(now_us(), bytes.size());
  if (print_raw_) hex_dump::dump_raw_data(bytes);
  rawlog_.record('i', bytes);
  if (replacement_)
    replacement_->feed(bytes);
  else
    decoder_.feed(bytes);
}

// ---- writing and sending ----

long MWSerial::write(std::span<const uint8_t> bytes) {
  if (read_only_) return 0;
  if (pmode_ == MWSerialProtoMode::NORMAL) counters_.note_first(now_us());
  counters_.note_sent(bytes.size());
  std::size_t n = 0;
  if (fd_ >= 0 && !bytes.empty()) {
    if (has_any(commode_, MWSerialComMode::STREAM)) {
      n = link_io::write_all(fd_, bytes, is_socket_, write_timeout_ms_);
    } else if (!remote_.empty()) {
      n = link_io::send_datagram(fd_, bytes, remote_.get(), remote_.length, write_timeout_ms_);
    }
  }
  if (n > 0) rawlog_.record('o', bytes.first(n));
  return static_cast<long>(n);
}

void MWSerial::grow_txbuf(std::size_t n) {
  std::size_t size = txbuf_.size();
  if (size >= n) return;
  std::size_t steps = (n - size + txstep_ - 1) / txstep_;
  txbuf_.assign(size + steps * txstep_, 0);
}

void MWSerial::send_frame(std::size_t len) { write(std::span<const uint8_t>(txbuf_.data(), len)); }

void MWSerial::send_command(uint16_t cmd, std::span<const uint8_t> payload, bool as_fc) {
  if (read_only_ || !available_) return;
  TOVO_RETURN_IF_FAIL(payload.size() <= 0xFFFF);
  const uint8_t dir = as_fc ? '>' : tx_direction();
  const std::size_t len = payload.size();
  if (cmd > 254 || len > 254 || use_v2) {
    const std::size_t n = len + 9;
    grow_txbuf(n);
    uint8_t* b = txbuf_.data();
    b[0] = '$';
    b[1] = 'X';
    b[2] = dir;
    b[3] = 0;
    b[4] = static_cast<uint8_t>(cmd & 0xFF);
    b[5] = static_cast<uint8_t>(cmd >> 8);
    b[6] = static_cast<uint8_t>(len & 0xFF);
    b[7] = static_cast<uint8_t>(len >> 8);
    if (len) std::memcpy(b + 8, payload.data(), len);
    b[8 + len] = cr_c8::dvb_s2(0, std::span<const uint8_t>(b + 3, len + 5));
    send_frame(n);
  } else {
    const std::size_t n = len + 6;
    grow_txbuf(n);
    uint8_t* b = txbuf_.data();
    b[0] = '$';
    b[1] = 'M';
    b[2] = dir;
    b[3] = static_cast<uint8_t>(len);
    b[4] = static_cast<uint8_t>(cmd);
    uint8_t ck = b[3] ^ b[4];
    for (std::size_t i = 0; i < len; ++i) {
      b[5 + i] = payload[i];
      ck ^= payload[i];
    }
    b[5 + len] = ck;
    send_frame(n);
  }
}

void MWSerial::send_ltm(char letter, std::span<const uint8_t> payload) {
  if (read_only_ || !available_ || payload.empty()) return;
  const std::size_t len = payload.size();
  const std::size_t n = len + 4;
  grow_txbuf(n);
  uint8_t* b = txbuf_.data();
  b[0] = '$';
  b[1] = 'T';
  b[2] = static_cast<uint8_t>(letter);
  uint8_t ck = 0;
  for (std::size_t i = 0; i < len; ++i) {
    b[3 + i] = payload[i];
    ck ^= payload[i];
  }
  b[3 + len] = ck;
  send_frame(n);
}

void MWSerial::send_ltm(MSPCmds code, std::span<const uint8_t> payload) {
  const auto v = enums::to_underlying(code);
  const auto base = enums::to_underlying(MSPCmds::LTM_BASE);
  TOVO_RETURN_IF_FAIL(v > base && v <= base + 0xFF);
  send_ltm(static_cast<char>(v - base), payload);
}

void MWSerial::send_mav(uint8_t msgid, std::span<const uint8_t> payload) {
  if (read_only_ || !available_) return;
  TOVO_RETURN_IF_FAIL(payload.size() <= 0xFF);
  const std::size_t len = payload.size();
  const std::size_t n = len + 8;
  grow_txbuf(n);
  uint8_t* b = txbuf_.data();
  b[0] = 0xFE;
  b[1] = static_cast<uint8_t>(len);
  b[2] = mav_seq_++;
  b[3] = kMavSystem;
  b[4] = kMavComponent;
  b[5] = msgid;
  if (len) std::memcpy(b + 6, payload.data(), len);
  uint16_t crc = 0xFFFF;
  for (std::size_t i = 1; i < 6 + len; ++i) crc = mavlink_crc(crc, b[i]);
  crc = mavlink_crc(crc, mav::crc_lookup(msgid));
  b[6 + len] = static_cast<uint8_t>(crc & 0xFF);
  b[7 + len] = static_cast<uint8_t>(crc >> 8);
  send_frame(n);
}

void MWSerial::send_mav(MSPCmds code, std::span<const uint8_t> payload) {
  const auto v = enums::to_underlying(code);
  const auto base = enums::to_underlying(MSPCmds::MAV_BASE);
  TOVO_RETURN_IF_FAIL(v >= base && v <= base + 0xFF);
  send_mav(static_cast<uint8_t>(v - base), payload);
}

void MWSerial::send_error(uint8_t cmd) {
  if (read_only_ || !available_) return;
  grow_txbuf(6);
  uint8_t* b = txbuf_.data();
  b[0] = '$';
  b[1] = 'M';
  b[2] = '!';
  b[3] = 0;
  b[4] = cmd;
  b[5] = cmd;
  send_frame(6);
}

uint16_t MWSerial::mavlink_crc(uint16_t crc, uint8_t byte) {
  uint8_t tmp = static_cast<uint8_t>(byte ^ (crc & 0xFF));
  tmp = static_cast<uint8_t>(tmp ^ (tmp << 4));
  return static_cast<uint16_t>((crc >> 8) ^ (tmp << 8) ^ (tmp << 3) ^ (tmp >> 4));
}

// ---- settings, statistics, logging ----

void MWSerial::set_mode(MWSerialMode mode) {
  auto& s = decoder_.settings();
  const bool sim = mode == MWSerialMode::SIM;
  s.rx_dir = sim ? '<' : '>';
  s.tx_dir = sim ? '>' : '<';
}

void MWSerial::set_txbuf(std::size_t size) {
  txbuf_.assign(size, 0);
  txstep_ = size > 0 ? size : static_cast<std::size_t>(MWSerialMemAlloc::TX);
}

void MWSerial::set_clock(LinkClock clock) { clock_ = std::move(clock); }

SerialStats MWSerial::dump_stats() { return counters_.snapshot(now_us()); }

void MWSerial::raw_logging(bool on) {
  if (on)
    rawlog_.start(logname_, clock_);
  else
    rawlog_.stop();
}

// ---- received data and the decoder's sink ----

void MWSerial::set_decoder(std::unique_ptr<FrameDecoder> decoder) {
  replacement_ = std::move(decoder);
}

void MWSerial::serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                            bool error) {
  serial_event_.emit(cmd, buffer, len, dir, error);
}

void MWSerial::sport_event(unsigned id, uint32_t value) { sport_event_.emit(id, value); }

void MWSerial::flysky_event(std::span<const uint8_t> frame) { flysky_event_.emit(frame); }

void MWSerial::crsf_event(std::span<const uint8_t> frame) { crsf_event_.emit(frame); }

void MWSerial::good_message() { counters_.note_message(); }

void MWSerial::comms_error(std::string_view label) {
  ++comms_errors_;
  TovoLog::message("Comms error %.*s %d\n", static_cast<int>(label.size()), label.data(),
                   comms_errors_);
  if (fd_ >= 0) serial::flush_serial(fd_);
}

std::span<uint8_t> MWSerial::grow_payload(std::size_t need) {
  const std::size_t size = payload_.size();
  if (size < need) {
    const std::size_t steps = (need - size + kPayloadStep - 1) / kPayloadStep;
    payload_.assign(size + steps * kPayloadStep, 0);
  }
  return payload_;
}
