// SPDX-License-Identifier: GPL-3.0-or-later
// MWSerial: one link to a flight controller, or to anything that speaks its protocols.
//
// A link opens a serial port, a Bluetooth RFCOMM channel, a TCP connection, a UDP socket
// or an adopted descriptor (a pipe fed by a replay) from a device string, watches it on
// the GLib main loop, counts traffic, can dump received bytes in hex and record all
// traffic in a raw link log, and frames what it sends as MSP v1, MSP v2, LTM or MAVLink.
// What arrives goes to the link's own MWDecoder, whose FrameSink the link is: the link
// turns every frame into its signals and keeps the one copy of everything the decoder
// reports (counts, errors, the payload buffer) and of what steers it (the settings live in
// the decoder). Receivers of the byte arguments must use the length argument and copy what
// they keep: the buffers are reused for the next frame.
//
// Used on one thread at a time: the main loop, or a replay thread for a forwarder of its
// own (whose writes wait for the main loop to drain the pipe).
#pragma once

#include <glib.h>
#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol/frame_sink.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/mw_decoder.hpp"
#include "link/protocol/sport_dev_values.hpp"
#include "link/transport/frame_decoder.hpp"
#include "link/transport/link_clock.hpp"
#include "link/transport/mw_serial_enums.hpp"
#include "link/transport/net_socket.hpp"
#include "link/transport/raw_log.hpp"
#include "link/transport/serial_stats.hpp"
#include "link/transport/traffic_counters.hpp"

class MWSerial : public std::enable_shared_from_this<MWSerial>, private FrameSink {
 public:
  // A plain link reads and writes; a forwarder only writes (no reader, no buffers to
  // receive); a reader never writes.
  enum class Role { NORMAL, FORWARDER, READER };

  explicit MWSerial(Role role = Role::NORMAL);
  ~MWSerial();
  MWSerial(const MWSerial&) = delete;
  MWSerial& operator=(const MWSerial&) = delete;

  static std::shared_ptr<MWSerial> create() { return std::make_shared<MWSerial>(); }
  static std::shared_ptr<MWSerial> create_forwarder() {
    return std::make_shared<MWSerial>(Role::FORWARDER);
  }
  static std::shared_ptr<MWSerial> create_reader() {
    return std::make_shared<MWSerial>(Role::READER);
  }

  // Resolve and bind IPv4 addresses only.
  bool ipv4_only = false;
  // Send every MSP message as MSP v2.
  bool use_v2 = false;
  // Extra log lines of all links (socket attempts, decoder detail).
  static inline int debug = 0;

  // ---- opening and closing ----

  // Opens `device` without starting the reader. The device string's first word names the
  // device; `rate` is used when a serial name carries no "@rate". On failure `error` is
  // "<device> <system text> (<errno>)", which is also logged.
  bool open_w(std::string_view device, int rate, std::string& error);
  // open_w, then a forwarder's descriptor is made non-blocking and any other link starts
  // its reader.
  bool open(std::string_view device, int rate, std::string& error);
  // Adopts an open descriptor ("fd #<n>"): a pipe (is_pipe) reads and writes plainly;
  // otherwise a rate other than -1 makes it a serial port at that rate. The link becomes
  // available and reads, whatever the result of setting the rate.
  bool open_fd(int fd, int rate, bool is_pipe);
  // A UDP socket on a free port of the any-address, reading; {descriptor, port}.
  std::optional<std::array<int, 2>> random_udp();
  // Zeroes the counters, resets the decoder (S_HEADER, no partial frame, SmartPort not yet
  // active) and watches the descriptor on the main loop.
  void setup_reader();
  void close();

  // ---- writing and sending (nothing on a reader; sends need an available link) ----

  // Writes all of `bytes` (waiting for room on a slow peer, up to the write time-out).
  // The count written, 0 on a reader or when nothing could be written.
  long write(std::span<const uint8_t> bytes);
  // One MSP message: v2 when cmd > 254, the payload is longer than 254 bytes or use_v2 is
  // set, else v1. `as_fc` writes the flight controller's direction byte '>' for this one.
  void send_command(uint16_t cmd, std::span<const uint8_t> payload, bool as_fc = false);
  // One LTM frame of `letter`; nothing for an empty payload.
  void send_ltm(char letter, std::span<const uint8_t> payload);
  // The same by command code (MSPCmds::LTM_BASE + letter).
  void send_ltm(MSPCmds code, std::span<const uint8_t> payload);
  // One MAVLink v1 frame (payload at most 255 bytes).
  void send_mav(uint8_t msgid, std::span<const uint8_t> payload);
  // The same by command code (MSPCmds::MAV_BASE + id, id at most 255).
  void send_mav(MSPCmds code, std::span<const uint8_t> payload);
  // The MSP error reply for `cmd`: '$' 'M' '!' 0 cmd cmd.
  void send_error(uint8_t cmd);
  // One step of the MAVLink checksum (CRC-16/MCRF4XX).
  static uint16_t mavlink_crc(uint16_t crc, uint8_t byte);

  // ---- settings ----

  // What steers the decoder; a change made from a handler applies from the next frame.
  void set_mode(MWSerialMode mode);
  void set_relaxed(bool relaxed) { decoder_.settings().relaxed = relaxed; }
  // The decoder itself sets MPM alone when it finds an MPM stream (with set_auto_mpm).
  void set_pmask(MWSerialPMask mask) { decoder_.settings().pmask = mask; }
  void set_auto_mpm(bool on) { decoder_.settings().auto_mpm = on; }
  // Expected direction byte of received MSP frames ('>' in NORMAL mode) and the one
  // written in sent frames ('<').
  uint8_t rx_direction() const { return decoder_.settings().rx_dir; }
  uint8_t tx_direction() const { return decoder_.settings().tx_dir; }
  bool get_relaxed() const { return decoder_.settings().relaxed; }
  MWSerialPMask get_pmask() const { return decoder_.settings().pmask; }
  bool get_auto_mpm() const { return decoder_.settings().auto_mpm; }
  void set_pmode(MWSerialProtoMode mode) { pmode_ = mode; }
  MWSerialProtoMode get_pmode() const { return pmode_; }
  // A new zeroed transmit buffer of `size` bytes; later growth goes in steps of `size`.
  void set_txbuf(std::size_t size);
  std::size_t get_txbuf() const { return txbuf_.size(); }
  std::size_t get_rxbuf() const { return payload_.size(); }
  int get_fd() const { return fd_; }
  bool get_available() const { return available_; }
  // The decoder's state; S_END until the reader first starts.
  MWSerialStates get_state() const { return started_ ? decoder_.state() : MWSerialStates::S_END; }
  unsigned get_baudrate() const { return baudrate_; }
  const std::string& get_devname() const { return devname_; }
  MWSerialComMode get_commode() const { return commode_; }
  // How long a write waits for a slow peer to take more bytes before it gives up.
  void set_write_timeout(int ms) { write_timeout_ms_ = ms; }
  // The clocks behind the statistics and the raw log.
  void set_clock(LinkClock clock);

  // ---- statistics and logging ----

  SerialStats dump_stats();
  // Zeroes the traffic counters (not the error count).
  void clear_counters() { counters_.clear(); }
  void raw_logging(bool on);
  // The file of the running raw log, empty when off.
  const std::string& raw_log_path() const { return rawlog_.path(); }
  // Datagrams dropped because they came from someone other than the UDP peer.
  uint64_t get_stray_datagrams() const { return stray_datagrams_; }
  int get_comms_errors() const { return comms_errors_; }

  // ---- signals ----

  // One good MSP, LTM or MAVLink frame: command, the payload buffer (whole), payload
  // length, direction byte, error flag.
  using SerialEventSignal =
      sigc::signal<void(MSPCmds, std::span<const uint8_t>, unsigned, uint8_t, bool)>;
  // Raw bytes in CLI mode: the read buffer (whole) and the count read.
  using CliEventSignal = sigc::signal<void(std::span<const uint8_t>, unsigned)>;
  // The device went away (emitted once per loss; the receiver closes the link).
  using SerialLostSignal = sigc::signal<void()>;
  // One SmartPort datum: sensor id, value.
  using SportEventSignal = sigc::signal<void(unsigned, uint32_t)>;
  // One FlySky telemetry frame from a multi-protocol module (64 bytes).
  using FlyskyEventSignal = sigc::signal<void(std::span<const uint8_t>)>;
  // One good CRSF frame (the 128-byte frame buffer).
  using CrsfEventSignal = sigc::signal<void(std::span<const uint8_t>)>;

  SerialEventSignal& signal_serial_event() { return serial_event_; }
  CliEventSignal& signal_cli_event() { return cli_event_; }
  SerialLostSignal& signal_serial_lost() { return serial_lost_; }
  SportEventSignal& signal_sport_event() { return sport_event_; }
  FlyskyEventSignal& signal_flysky_event() { return flysky_event_; }
  CrsfEventSignal& signal_crsf_event() { return crsf_event_; }

  // ---- received data ----

  // This link's SmartPort values, which the SmartPort handler collects; starting the
  // reader clears `active`.
  SportDevValues& sport_values() { return sport_values_; }
  const SportDevValues& sport_values() const { return sport_values_; }
  // Copies of the link's SmartPort and MPM assembler buffers (64 bytes each): the bytes of
  // the frame being assembled, then what earlier frames left.
  std::array<uint8_t, SportAssembler::kBufferSize> sport_buffer() const {
    return decoder_.sport_buffer();
  }
  std::array<uint8_t, MpmAssembler::kBufferSize> mpm_buffer() const {
    return decoder_.mpm_buffer();
  }
  // Publishes one SmartPort frame given from the physical id on, as one received would be:
  // with a good sum, "sport-event" with its sensor id and value. False for a bad sum.
  bool fr_publish(std::span<const uint8_t> frame) { return decoder_.publish_sport(frame); }
  // Hands every received chunk to `decoder` instead of the link's own decoder (nullptr
  // goes back to it); tests use this to see what a transport delivered.
  void set_decoder(std::unique_ptr<FrameDecoder> decoder);

 private:
  // ---- the decoder's sink ----
  void serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                    bool error) override;
  void sport_event(unsigned id, uint32_t value) override;
  void flysky_event(std::span<const uint8_t> frame) override;
  void crsf_event(std::span<const uint8_t> frame) override;
  void good_message() override;
  // Counts the broken frame, logs "Comms error <label> <count>" and flushes the
  // descriptor's queues.
  void comms_error(std::string_view label) override;
  bool verbose() const override { return debug != 0; }
  // The payload buffer grown to at least `need` bytes (a new zeroed buffer, in 1024-byte
  // steps).
  std::span<uint8_t> grow_payload(std::size_t need) override;

  static gboolean watch_trampoline(GIOChannel* channel, GIOCondition condition, gpointer self);
  bool on_io(GIOCondition condition);
  void hang_up(GIOCondition condition);
  void report_lost();
  void stop_watch();
  void receive(std::span<const uint8_t> bytes);

  bool network_setup(bool tcp, const std::string& host, int port, const std::string& peer_host,
                     int peer_port, int& err);
  void fail_open(int err, std::string& error);
  void grow_txbuf(std::size_t n);
  void send_frame(std::size_t len);
  int64_t now_us() const { return clock_.monotonic_us(); }

  std::string devname_;
  std::string logname_;  // devname_ with any password masked, for log lines and files
  int fd_ = -1;
  GIOChannel* channel_ = nullptr;
  unsigned watch_ = 0;
  net_socket::Address remote_;
  bool peer_fixed_ = false;  // UDP: only datagrams from remote_ are taken
  bool is_socket_ = false;
  MWSerialComMode commode_ = MWSerialComMode::NONE;
  bool available_ = false;
  bool lost_ = false;
  unsigned baudrate_ = 0;
  bool started_ = false;  // the reader has started at least once
  MWSerialProtoMode pmode_ = MWSerialProtoMode::NORMAL;
  bool forwarder_ = false;
  bool read_only_ = false;
  bool print_raw_ = false;

  std::vector<uint8_t> payload_;
  std::vector<uint8_t> txbuf_;
  std::size_t txstep_ = static_cast<std::size_t>(MWSerialMemAlloc::TX);
  std::vector<uint8_t> readbuf_;

  TrafficCounters counters_;
  int comms_errors_ = 0;
  uint64_t stray_datagrams_ = 0;
  RawLog rawlog_;
  LinkClock clock_;
  int write_timeout_ms_ = 1000;
  uint8_t mav_seq_ = 0;

  MWDecoder decoder_{*this};
  std::unique_ptr<FrameDecoder> replacement_;  // takes the bytes instead, when set
  SportDevValues sport_values_;

  SerialEventSignal serial_event_;
  CliEventSignal cli_event_;
  SerialLostSignal serial_lost_;
  SportEventSignal sport_event_;
  FlyskyEventSignal flysky_event_;
  CrsfEventSignal crsf_event_;
};
