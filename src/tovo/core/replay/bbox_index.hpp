// SPDX-License-Identifier: GPL-3.0-or-later
// BBoxIndex: what the blackbox chooser learns of a log file from the decoder.
//
// The decoder's table run finds the logs and which of them are real (over 10 KiB); the
// file's own "H Log start datetime:" headers give their start times; the first real log
// with a start time in this century gives the base position (map centre and time zone);
// then each real log is decoded in turn for its duration, one row each. The window's
// BBoxDialog shows what the view callbacks hand it. Main loop only (the base-position and
// zone-command runs block it, at most 15 s each).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/replay/async_lines.hpp"
#include "core/replay/bbox_search.hpp"
#include "core/replay/zone_lookup.hpp"

class BBoxIndex {
 public:
  static constexpr const char* kDecoderFailed =
      "Running blackbox_decode failed (is it on the PATH?)\n%s\n";

  struct Config {
    std::string decoder = "blackbox_decode";
    bbox_search::Offset offset;
    std::optional<std::string> geouser, zone_command;
    bool zoom = true;  // "new-pos" for the base position
  };
  struct View {
    std::function<void(const std::string& text)> status;
    std::function<void(bool busy)> busy;
    std::function<void(int log, const std::string& duration, const std::string& start)> add_row;
    std::function<void(double lat, double lon)> new_pos;
    // A zone found for the base position: added to the choice when missing, and selected.
    std::function<void(const std::string& zone)> zone_found;
    // The time-zone choice's text.
    std::function<std::optional<std::string>()> zone;
    // The modal box's text when the decoder cannot be started.
    std::function<void(const std::string& text)> decoder_failed;
    std::function<void()> done;  // the analysis has ended
  };

  BBoxIndex(Config config, View view) : config_(std::move(config)), view_(std::move(view)) {}
  void set_tz_tools(std::optional<std::string> geouser, std::optional<std::string> command) {
    config_.geouser = std::move(geouser);
    config_.zone_command = std::move(command);
  }

  // The decoder answers "--help"; false with the error text when it cannot be started.
  bool check_decoder(std::string& error) const;
  // Analyses the file from the start.
  void analyse(const std::string& file);
  // The start time of log `log` (from 1) as the zone choice shows it.
  std::string start_text(int log) const;

  bool valid() const { return valid_; }
  int log_count() const { return count_; }
  const std::string& file() const { return file_; }

 private:
  void on_table_line(const std::string& line);
  void on_table_done();
  void find_start_times();
  void look_up_zone(double lat, double lon);
  void decode_from(size_t p);
  bool start_run(const std::vector<std::string>& argv, AsyncLines::Line line,
                 AsyncLines::Done done);

  Config config_;
  View view_;
  std::string file_;
  int count_ = -1;
  bool valid_ = false;
  std::vector<bool> real_;
  std::vector<std::string> starts_;
  std::vector<std::string> kept_;
  bool row_added_ = false;
  unsigned generation_ = 0;
  std::vector<std::unique_ptr<AsyncLines>> runs_;  // kept until the next analysis
  std::unique_ptr<GeonamesClient> geonames_;
  std::shared_ptr<char> life_ = std::make_shared<char>();  // idle calls check it
};
