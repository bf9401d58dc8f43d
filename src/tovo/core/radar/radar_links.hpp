// SPDX-License-Identifier: GPL-3.0-or-later
// RadarLinks: the dedicated radar links and the SBS feeds that the option --radar-device
// names.
//
// Each value of the option is a list of devices separated by ','. A device beginning
// "sbs://" is an ADS-B receiver's SBS-1 feed: its reader starts at once, hands on the
// fields of every usable line, and is read again 60 s after its feed ends, without limit.
// Any other device is a link to an INAV radar node, which talks to the ground station as
// to its flight controller: the link speaks as the controller and decodes MSP, LTM and
// MAVLink only, and every message it decodes is handed on. try_radar_dev() opens the
// closed links; it runs once for every value that leaves links to open and then every
// 15 s for the application's life (a value given twice starts two such timers). A link
// that fails to open is logged and tried again by the next run.
//
// Everything runs on the main loop through the core's Timers; the timers end with the
// object.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/timers.hpp"
#include "core/feeds/sbs_reader.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/transport/mw_serial.hpp"

class RadarLinks {
 public:
  static constexpr uint32_t retry_ms = 15000;
  static constexpr uint32_t sbs_again_ms = 60000;
  static constexpr int baud = 115200;

  // A message a radar link decoded, exactly its bytes.
  using Message = std::function<void(MWSerial& link, MSPCmds cmd, std::span<const uint8_t> payload,
                                     uint8_t dir, bool error)>;
  // The fields of a usable SBS line.
  using Fields = std::function<void(const std::vector<std::string>& fields)>;
  // A radar link has just opened.
  using Opened = std::function<void(MWSerial& link)>;

  struct Link {
    std::shared_ptr<MWSerial> serial;
    std::string device;
    sigc::connection event;
  };
  struct Feed {
    std::unique_ptr<SbsReader> reader;
    std::string uri;
    sigc::connection result;
    Timers::Id again = 0;
  };

  RadarLinks(Timers& timers, Message message, Fields fields, Opened opened);
  ~RadarLinks();
  RadarLinks(const RadarLinks&) = delete;
  RadarLinks& operator=(const RadarLinks&) = delete;

  // Makes the links and feeds of the option's values, as the window does once at start.
  void setup(const std::vector<std::string>& values);
  // Opens every closed radar link.
  void try_radar_dev();
  // Whether a radar link uses the device.
  bool lookup_radar(std::string_view device) const;
  // Closes the radar links that are open (the application quits).
  void close();

  const std::vector<Link>& links() const { return links_; }
  const std::vector<std::unique_ptr<Feed>>& feeds() const { return feeds_; }

 private:
  void add_link(std::string_view device);
  void add_feed(std::string_view uri);
  void on_sbs_result(Feed& feed, const std::optional<std::string>& line);

  Timers& timers_;
  Message message_;
  Fields fields_;
  Opened opened_;
  std::vector<Link> links_;
  // Held by pointer: the readers' handlers keep the address of their entry.
  std::vector<std::unique_ptr<Feed>> feeds_;
  std::vector<Timers::Id> retries_;
};
