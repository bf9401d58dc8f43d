// SPDX-License-Identifier: GPL-3.0-or-later
// JsonMapDef: reads the map sources of a program with a map: the aerial source served
// through the local quadkey proxy, then the sources of the user's map-sources file,
// starting the tile proxy programs that file names.
//
// The program owns one for as long as it shows maps: the aerial proxy serves while its
// JsonMapDef lives, and the proxy programs run until killall() or beyond. A program that
// ends after its JsonMapDef is still reaped. Main loop only.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mapsources/map_source.hpp"

class SoupProxy;

class JsonMapDef {
 public:
  JsonMapDef();
  ~JsonMapDef();
  JsonMapDef(const JsonMapDef&) = delete;
  JsonMapDef& operator=(const JsonMapDef&) = delete;

  static constexpr const char* kAerialId = "BingProxy";
  static constexpr const char* kReservedUri =
      "http://localhost:21303/quadkey-proxy/#Z#/#X#/#Y#.png";

  // The aerial source first (when its proxy runs), then the file's sources in order; a
  // file that cannot be read is logged ("mapsources : <reason>") and adds nothing.
  std::vector<MapSource> read_json_sources(const std::optional<std::string>& filename,
                                           bool offline);
  // Only the file's part of the above, possibly none. std::nullopt, with the reason in
  // error (when given), when the file cannot be read or is no JSON.
  std::optional<std::vector<MapSource>> read_file_sources(const std::string& filename,
                                                          std::string* error = nullptr);
  // Starts one proxy program; its port, 0 when it told none, -1 when it failed.
  int spawn_proxy(const std::string& cmdline);
  // Sends SIGTERM to every proxy program started and not yet reaped.
  void killall();
  const std::vector<pid_t>& pids() const { return *pids_; }
  // The same list, shared: it outlives this object for whoever must end the programs late.
  std::shared_ptr<std::vector<pid_t>> shared_pids() const { return pids_; }
  // The id of the aerial source once its proxy runs, else empty.
  const std::string& id() const { return aerial_id_; }

  // How long a proxy program may take to print its first line.
  static constexpr int kFirstLineTimeoutMs = 5000;

 private:
  // Shared with the child watches, which take a reaped program off the list.
  std::shared_ptr<std::vector<pid_t>> pids_;
  std::string aerial_id_;
  std::vector<std::unique_ptr<SoupProxy>> proxies_;
};
