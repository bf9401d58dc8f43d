// SPDX-License-Identifier: GPL-3.0-or-later
// RadarTraffic: the other aircraft around, from INAV radar nodes, MAVLink traffic reports
// and SBS-1 feeds of an ADS-B receiver.
//
// It keeps the traffic list (one entry per identity), decodes the three kinds of report
// into it and shows each entry through the traffic window and the map's markers. To a
// radar node, on its own link or on the main link, it answers as a flight controller
// would (fake_node), placed where the ground station is. Entries age every 10 s: silent
// for 2 minutes they are stale; ADS-B entries are hidden after 5 minutes and deleted after
// 10, while INAV nodes stay for the application's life. Once a radar link has opened, the
// list is dumped to a file every 5 minutes.
//
// Report times are counted in the radar's own tick: 100 ms steps of the core's monotonic
// clock since the core was made. Unlike the supervision tick's counter, which the
// per-connection reset sets back to 0, it never goes back, so a reconnect does not make
// every entry look ten minutes old.
//
// Main loop only. The window calls setup_radar_devices() once it is built, the supervision
// tick calls age() every 100 ticks, link management asks lookup_radar(), and the
// MAVLink handler hands TRAFFIC_REPORT records to process_mavlink_radar().
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/timers.hpp"
#include "core/radar/fake_node.hpp"
#include "core/radar/radar_links.hpp"
#include "core/radar/traffic_list.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_cmds.hpp"

class Dispatcher;
class MWSerial;
class TovoCore;

class RadarTraffic {
 public:
  static constexpr uint32_t dump_interval_ms = 300000;
  static constexpr uint32_t tick_us = 100000;

  explicit RadarTraffic(TovoCore& core);
  ~RadarTraffic();
  RadarTraffic(const RadarTraffic&) = delete;
  RadarTraffic& operator=(const RadarTraffic&) = delete;

  // Sets the handlers of the radar-position rows of the main link's dispatcher.
  void install(Dispatcher& dispatcher);

  // Empties the list and makes the radar links and SBS feeds of --radar-device, opening
  // the links at once and every 15 s from then on.
  void setup_radar_devices();
  // Opens the closed radar links.
  void try_radar_dev();
  // Whether a radar link uses the device (the chooser keeps it for the radar).
  bool lookup_radar(std::string_view device) const { return links_.lookup_radar(device); }
  // Closes the open radar links (the application quits).
  void close_links() { links_.close(); }

  // A message from a radar link, or a radar node's request (direction '<') that arrived on
  // the main link; `payload` is exactly the message's bytes. Any of them means a node
  // talks on that line, which is then not polled.
  void handle_radar(MWSerial& link, MSPCmds cmd, std::span<const uint8_t> payload, uint8_t dir,
                    bool error);
  // An INAV node's position (COMMON_SET_RADAR_POS, RADAR_POS); shorter than 19 bytes it is
  // ignored.
  void process_inav_radar_pos(std::span<const uint8_t> payload);
  // A MAVLink TRAFFIC_REPORT; without a valid position it changes nothing.
  void process_mavlink_radar(const MavMAVLINK_TRAFFIC_REPORT& report);
  // The fields of an SBS-1 "MSG" line.
  void decode_sbs(const std::vector<std::string>& fields);

  // Ages every entry; run every 100 supervision ticks.
  void age();
  // Writes the list into a new file in the dump folder, named for the local time; a file
  // that cannot be made is skipped.
  void dump_radar_db();
  // Where the dump goes ("/tmp" unless set).
  void set_dump_folder(std::string folder) { dump_folder_ = std::move(folder); }
  const std::string& dump_folder() const { return dump_folder_; }
  // The dump timer runs (it starts when the first radar link opens).
  bool dumping() const { return dump_timer_ != 0; }

  // The entry with that identity, or null.
  const RadarPlot* find_radar_data(uint32_t id) const { return list_.find(id); }
  const TrafficList& traffic() const { return list_; }
  const RadarLinks& links() const { return links_; }
  // The radar's tick now.
  uint32_t tick() const;

  // "⚙ inav A" for node 0 to "⚙ inav Z" for node 25, the number above ("⚙ inav 26").
  static std::string node_name(uint8_t id);

 private:
  bool debug() const;
  fake_node::Place place() const;
  void reply(MWSerial& link, MSPCmds cmd);
  void remove(RadarPlot& plot);
  void on_link_opened(MWSerial& link);

  TovoCore& core_;
  const int64_t start_us_;
  TrafficList list_;
  RadarLinks links_;
  std::string dump_folder_ = "/tmp";
  Timers::Id dump_timer_ = 0;
};
