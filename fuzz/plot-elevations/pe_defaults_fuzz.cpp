// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as the elevation tool's defaults file: it is read line by line, its values
// show in the usage text, and reading the same text twice gives the same options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "home_position.hpp"
#include "options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  pe::Options a;
  pe::read_defaults_text(text, a);
  std::string usage = pe::usage_text("tovo-plot-elevations", a);
  if (usage.rfind("Usage of tovo-plot-elevations [options] missionfile\n", 0) != 0) std::abort();
  pe::parse_home(a.home);
  pe::Options b = a;
  pe::read_defaults_text(text, b);
  if (b.home != a.home || b.margin != a.margin || b.rth_alt != a.rth_alt || b.sanity != a.sanity)
    std::abort();
  return 0;
}
