// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a KML document: parsed, every placemark's style and coordinates read,
// and the colours turned into the map's notation.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/overlays/kml_reader.hpp"

namespace {
std::string log_dir;
void remove_log_dir() {
  std::error_code ec;
  std::filesystem::remove_all(log_dir, ec);
}
}  // namespace

// Each document read writes its log line; they go to a folder of the run's own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char* dir = g_dir_make_tmp("fuzz-kml-XXXXXX", nullptr);
  if (dir) {
    log_dir = dir;
    g_free(dir);
    g_setenv("TOVO_LOG_DIR", log_dir.c_str(), TRUE);
    std::atexit(remove_log_dir);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = kml::parse(text, "fuzz.kml");
  if (!doc) return 0;
  volatile std::size_t chars = 0;
  for (const auto& item : doc->items) {
    chars += kml::map_colour(item.styleinfo.line_colour).size();
    chars += kml::map_colour(item.styleinfo.poly_colour).size();
    chars += kml::map_colour(item.styleinfo.point_colour).size();
  }
  return 0;
}
