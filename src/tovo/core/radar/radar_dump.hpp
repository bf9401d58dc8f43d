// SPDX-License-Identifier: GPL-3.0-or-later
// radar_dump: the traffic list written to a file, one line per entry, for looking into
// what the radar sources reported after a flight.
//
// The file is "radar_<local date>_<hhmmss>.log" in the folder given (the program uses
// /tmp). Since the name can be guessed and the folder is usually writable by everyone, the
// file is only ever made new: never through a symbolic link and never over an existing
// file, readable by its owner alone; when that cannot be done nothing is written. Numbers
// are written with a point as decimal mark.
#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <string>

#include "core/radar/traffic_list.hpp"

namespace radar_dump {

// "radar_2024-05-01_140307.log" for that local time.
std::string file_name(const Glib::DateTime& local);
// One entry's line: identity, name, latitude, longitude, last tick/current tick, state,
// link quality, source and position validity, separated by tabs, with its line end.
std::string line(const RadarPlot& plot, uint32_t now);
// Writes the list into a new file in `folder` named for `local`; false with the reason
// when the file cannot be made or written.
bool write(const std::string& folder, const Glib::DateTime& local, const TrafficList& list,
           uint32_t now, std::string* error = nullptr);

}  // namespace radar_dump
