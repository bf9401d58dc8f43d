// SPDX-License-Identifier: GPL-3.0-or-later
// JsonMapDef: reads the map sources of a program with a map: the aerial source served
// through the local quadkey proxy, then the sources of the user's map-sources file,
// starting the tile proxy programs that file names.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "map_source.hpp"

class JsonMapDef {
 public:
  JsonMapDef() = delete;

  static constexpr const char* kAerialId = "BingProxy";
  static constexpr const char* kReservedUri =
      "http://localhost:21303/quadkey-proxy/#Z#/#X#/#Y#.png";

  // The aerial source first (when its proxy runs), then the file's sources in order.
  static std::vector<MapSource> read_json_sources(const std::optional<std::string>& filename,
                                                  bool offline);
  // Only the file's part of the above.
  static std::vector<MapSource> read_file_sources(const std::string& filename);
  // Starts one proxy program; its port, 0 when it told none, -1 when it failed.
  static int spawn_proxy(const std::string& cmdline);
  // Sends SIGTERM to every proxy program started.
  static void killall();
  static const std::vector<pid_t>& pids();
  // The id of the aerial source once its proxy runs, else empty.
  static const std::string& id();

  // How long a proxy program may take to print its first line.
  static constexpr int kFirstLineTimeoutMs = 5000;
};
