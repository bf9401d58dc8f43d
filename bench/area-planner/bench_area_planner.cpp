// SPDX-License-Identifier: GPL-3.0-or-later
// The area planner's mission build over a square area that gives 100 rows, so 200
// waypoints: the work done on every drag-motion event of a vertex, up to 50 times a
// second.
//
// With --count-instructions the program builds once into fresh arrays and once more
// into the arrays left by the first, each between callgrind's collection toggles, and
// prints the number of waypoints of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "planner/survey_build.hpp"
#include "support/instruction_count.hpp"

namespace {

// About 2 km square at 51.5 N; rows heading north 20 m apart.
const std::vector<SPos> kArea = {
    {51.518, -1.2}, {51.518, -1.1712}, {51.500, -1.1712}, {51.500, -1.2}};

SurveyParams params() {
  SurveyParams p;
  p.angle = "0";
  p.rowsep = "20";
  p.turn = 1;
  p.rth = true;
  p.altitude = "40";
  p.speed = "12.5";
  p.delay = "3";
  return p;
}

const SurveySettings kSettings{.rth_autoland = true, .nav_speed = 2.5};

void BM_SurveyBuild(benchmark::State& state) {
  SurveyBuild b;
  const SurveyParams p = params();
  for (auto _ : state) {
    b.build(kArea, p, kSettings);
    benchmark::DoNotOptimize(b.mission().distance);
  }
  state.counters["waypoints"] = static_cast<double>(b.labels().size());
}
BENCHMARK(BM_SurveyBuild);

int count_instructions() {
  SurveyBuild b;
  const SurveyParams p = params();
  for (const char* name : {"cold", "warm"}) {
    bench::count(name, [&] { b.build(kArea, p, kSettings); });
    std::printf("%s %zu\n", name, b.labels().size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv, count_instructions); }
