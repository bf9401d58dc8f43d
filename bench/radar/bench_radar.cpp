// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one SBS-1 position message as the traffic list grows: near an airport a
// feed brings hundreds of aircraft, each reporting several times a second, so a decode
// must not grow with the number listed.
//
// With --count-instructions a list of 5 and one of 500 aircraft are filled, and one
// position of an aircraft in the list is decoded in each between callgrind's collection
// toggles (after a first decode of the same aircraft, so both count the steady state).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/glib_timers.hpp"
#include "core/app/tovo_core.hpp"
#include "core/feeds/sbs_reader.hpp"
#include "support/instruction_count.hpp"

namespace {

std::vector<std::string> position(uint32_t id, int second) {
  char line[192];
  std::snprintf(line, sizeof line,
                "MSG,3,1,1,%06X,1,2024/05/01,07:00:%02d.000,2024/05/01,07:00:%02d.010,,35000,"
                "%d,%d,%.5f,%.5f,,,0,0,0,0\r\n",
                id, second % 60, second % 60, 300 + int(id % 100), int(id % 360),
                51.0 + (id % 1000) * 0.001, -1.0 + (second % 60) * 0.001);
  return *SbsReader::parse_sbs_message(line);
}

// A core as the program makes it before any window, with `targets` aircraft listed.
struct Bench {
  explicit Bench(uint32_t targets) {
    for (uint32_t i = 0; i < targets; ++i) core.radar().decode_sbs(position(0x400000 + i, 0));
  }
  GlibTimers timers;
  TovoCore core{cli::Options{}, timers};
};

void BM_SbsPosition(benchmark::State& state) {
  Bench b(static_cast<uint32_t>(state.range(0)));
  const auto fields = position(0x400002, 1);
  for (auto _ : state) {
    b.core.radar().decode_sbs(fields);
    benchmark::DoNotOptimize(b.core.radar().traffic().size());
  }
}
BENCHMARK(BM_SbsPosition)->Arg(5)->Arg(500);

int count_instructions() {
  const auto warm = position(0x400002, 1);
  const auto fields = position(0x400002, 2);
  for (uint32_t targets : {5u, 500u}) {
    Bench b(targets);
    b.core.radar().decode_sbs(warm);
    bench::count(targets == 5 ? "5 targets" : "500 targets",
                 [&] { b.core.radar().decode_sbs(fields); });
    std::printf("%u targets listed\n", static_cast<unsigned>(b.core.radar().traffic().size()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv, count_instructions); }
