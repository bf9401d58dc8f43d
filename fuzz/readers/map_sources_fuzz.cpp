// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the user's map-sources file. The reader takes a path, so each input is
// written to one file in the fuzzer's own temporary folder first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mapsources/json_map_def.hpp"

namespace {
const std::string& sources_path() {
  static const std::string path = [] {
    char dir[] = "/tmp/fuzz-map-sources-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    return std::string(dir) + "/sources.json";
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = sources_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  JsonMapDef defs;
  std::string error;
  (void)defs.read_file_sources(path, &error);
  return 0;
}
