// SPDX-License-Identifier: GPL-3.0-or-later
// ModelMap: the user's map from craft names to model types, read once at start from the
// configuration file "modelmap.txt". When the flight controller reports its craft name,
// a mapped type replaces the vehicle type it reported (craft icon, multirotor or
// fixed-wing behaviour).
//
// Each line holds a name and a type separated by one of tab, '|', ';', ':' or ',';
// empty lines and lines starting with '#' or ';' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ModelMap {
 public:
  struct Entry {
    std::string name;  // exactly as written in the file
    int32_t type = 0;  // vehicle-type code, as in the MSP identification
  };

  ModelMap() = default;

  // Reads "modelmap.txt" found by the configuration lookup; nothing when there is none.
  // A file that cannot be read is logged.
  void init();
  // Reads the map from `path`, appending to what is held. A failure to open or read
  // keeps the entries read so far; false then, with the reason in error (when given).
  bool load(const std::string& path, std::string* error = nullptr);
  // Adds the entry of one line of the file, when it holds one.
  void add_line(std::string_view line);

  // The type of the first entry named exactly `name` (case matters), or 0.
  int32_t get_model_type(std::string_view name) const;

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
