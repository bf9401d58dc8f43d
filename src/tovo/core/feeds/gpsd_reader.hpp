// SPDX-License-Identifier: GPL-3.0-or-later
// GpsdReader: the client of a gpsd daemon that serves the ground station's own GPS.
//
// read_gps() connects to the host of the setting "gpsd-host" (port 2947 unless another
// was given), asks for JSON reports, and hands every report line on through
// signal_gpsd_result(); the end of the connection, or a connection that could not be
// made, is handed on as std::nullopt, once. gpsd_parse() turns a time-position-velocity
// report into a fix, taking at most one report per second of the clock. The caller
// reconnects with read_gps() on the same reader; a new connection replaces the old.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/enum_table.hpp"
#include "core/feeds/line_feed.hpp"

class GpsdReader {
 public:
  // Bits of GpsdData::mask: the fields present in a fix.
  enum class Mask : int32_t {
    TIME = 1,
    FIX = 2,
    LAT = 4,
    LON = 8,
    ALT = 16,
    CSE = 32,
    SPD = 64,
  };

  // One fix of the ground station's own GPS receiver, as gpsd_parse() takes it from a
  // time-position-velocity report, with `mask` telling which fields the report gave. A
  // plain value; all zero when nothing was taken.
  struct GpsdData {
    int32_t mask = 0;   // Mask bits
    uint8_t mode = 0;   // gpsd's fix mode: 3 for a three-dimensional fix
    int32_t alt = 0;    // m, truncated
    int32_t track = 0;  // degrees, truncated
    int32_t speed = 0;  // m/s, truncated
    double lat = 0.0;   // degrees
    double lon = 0.0;   // degrees
    std::string time;   // the report's time text

    bool has(Mask bit) const { return (mask & static_cast<int32_t>(bit)) != 0; }
    void set(Mask bit) { mask |= static_cast<int32_t>(bit); }

    bool operator==(const GpsdData&) const = default;
  };

  static constexpr uint16_t default_port = 2947;
  // The watch request, sent as it stands (no line end).
  static constexpr std::string_view watch_request = "?WATCH={\"enable\":true,\"json\":true}";

  explicit GpsdReader(uint16_t port = default_port);
  ~GpsdReader();
  GpsdReader(const GpsdReader&) = delete;
  GpsdReader& operator=(const GpsdReader&) = delete;
  static std::unique_ptr<GpsdReader> create(uint16_t port = default_port);

  // Connects and reads on the main loop. `done`, when given, is told whether the
  // connection was made and the request written (after the std::nullopt result of a
  // failure). An empty or unset "gpsd-host" fails at once.
  void read_gps(sigc::slot<void(bool)> done = {});
  bool is_connected() const { return feed_.is_connected(); }
  // Whether the reader writes its "GCSLOC:" log lines; the application sets it from the
  // GCSLOC bit of its debug flags.
  void set_debug(bool on) { debug_ = on; }

  // One gpsd report line. Only a "TPV" report with a "time" gives anything; a report in
  // the same second of the minute as the last accepted one gives its time alone.
  GpsdData gpsd_parse(std::string_view line);

  // "gpsd-result": one line as read, line end included; std::nullopt when the
  // connection could not be made or has ended.
  sigc::signal<void(const std::optional<std::string>&)>& signal_gpsd_result() { return result_; }

 private:
  void on_done(LineFeed::Outcome outcome, const std::string& error,
               const sigc::slot<void(bool)>& done);

  uint16_t port_;
  int32_t last_second_ = -1;
  bool debug_ = false;
  LineFeed feed_;
  sigc::connection idle_;
  sigc::signal<void(const std::optional<std::string>&)> result_;
};

template <>
struct EnumTraits<GpsdReader::Mask> {
  using E = GpsdReader::Mask;
  static constexpr EnumEntry<E> entries[] = {
      {E::TIME, "GPSD_READER_MASK_TIME", "time"}, {E::FIX, "GPSD_READER_MASK_FIX", "fix"},
      {E::LAT, "GPSD_READER_MASK_LAT", "lat"},    {E::LON, "GPSD_READER_MASK_LON", "lon"},
      {E::ALT, "GPSD_READER_MASK_ALT", "alt"},    {E::CSE, "GPSD_READER_MASK_CSE", "cse"},
      {E::SPD, "GPSD_READER_MASK_SPD", "spd"},
  };
};
