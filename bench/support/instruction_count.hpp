// SPDX-License-Identifier: GPL-3.0-or-later
// What every callgrind benchmark shares. With --count-instructions a program runs its
// measured passes under callgrind (started with --collect-atstart=no): each pass is counted
// alone, between the collection toggles, and dumped under its own name, so the script
// beside the program reads one count per dump. Without the flag the Google Benchmark
// figures run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TOVO_HAVE_CALLGRIND 1
#endif

namespace bench {

// Counts what `pass` does, and nothing around it, as the dump `name`.
template <class F>
void count(const char* name, F&& pass) {
#ifdef TOVO_HAVE_CALLGRIND
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  pass();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(name);
#else
  static_cast<void>(name);
  pass();
#endif
}

// The program's main after any toolkit set-up: the instruction counts, or the benchmarks.
inline int run(int argc, char** argv, int (*count_instructions)()) {
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--count-instructions") != 0) continue;
#ifdef TOVO_HAVE_CALLGRIND
    return count_instructions();
#else
    std::fprintf(stderr, "built without valgrind/callgrind.h\n");
    return 1;
#endif
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
