// SPDX-License-Identifier: GPL-3.0-or-later
// How fast a session log replays "without delays", against the flight it records.
//
// A one-hour flight is logged by the real Logger with recorded time stamps (10 Hz attitude,
// 5 Hz position, 1 Hz navigation status, an "init" record first and the arming at both
// ends), then replayed by the application's Replays exactly as the "load-log" action does:
// the replay thread writes frames into a pipe, the core's main link reads it on the main
// loop and the dispatcher hands every message to the do-nothing neighbours. The wall time
// from the start of the replay to its clean-up is set against the log's own duration, in
// the same run.
//
// A replay without delays paces one record every 2 ms, so the first figure is bounded by
// the number of records per second of flight. With --unpaced (and in the default run, as a
// second figure) the thread's waits are scaled to nothing: what is left is the cost of the
// parse, the frames, the pipe, the decoder and the dispatcher.
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/replay/replays.hpp"
#include "core/session/logger.hpp"
#include "core/session/replay_thread.hpp"
#include "core_harness.hpp"

namespace {

constexpr int kSeconds = 3600;

struct Log {
  std::string path;
  int records = 0;
};

Log write_hour(const std::string& dir) {
  Logger logger;
  logger.start(dir);
  Log log;
  const double t0 = logger.log_time();
  VersInfo vi;
  vi.mrtype = 3;
  logger.fcinfo(nullptr, &vi, 0, 0, "ARM;ANGLE;HORIZON;NAV POSHOLD;NAV RTH;NAV WP;", "bench",
                "/dev/ttyACM0");
  logger.armed(true, 0, 1, 0, false);
  log.records = 2;
  for (int tenth = 0; tenth < kSeconds * 10; tenth++) {
    logger.set_time(t0 + tenth / 10.0);
    const int s = tenth / 10;
    logger.attitude(Logger::Roll{(tenth % 41) - 20.0}, Logger::Pitch{(tenth % 21) - 10.0},
                    Logger::Heading{tenth % 360});
    log.records++;
    if (tenth % 2 == 0) {
      const double lat = 50.9 + tenth * 1e-6, lon = -1.5 + tenth * 2e-6;
      logger.raw_gps(lat, lon, (tenth / 2) % 360, 15.5, static_cast<int16_t>(100 + s % 50), 3, 14,
                     120);
      log.records++;
    }
    if (tenth % 10 == 0) {
      MSP_NAV_STATUS n;
      n.gps_mode = 3;
      n.nav_state = 5;
      n.wp_number = static_cast<uint8_t>(1 + (s / 60) % 20);
      n.target_bearing = static_cast<int16_t>(s % 360);
      logger.status(n);
      log.records++;
    }
  }
  logger.set_time(t0 + kSeconds);
  logger.armed(false, kSeconds, 0, 0, false);
  log.records++;
  logger.stop();
  log.path = logger.current_path();
  return log;
}

// Seconds from the start of the replay to its clean-up; negative when it did not end.
double replay(const std::string& path, bool paced) {
  testsupport::CoreHarness::Options o = testsupport::CoreHarness::unattended();
  o.open = false;
  o.start_sim = false;
  testsupport::CoreHarness h(o);
  Replays& r = h.core.replays();
  const auto start = std::chrono::steady_clock::now();
  r.run_replay(path.c_str(), false, Replays::SESSION, 0, 0, 0, 0);
  if (!paced && r.thread()) r.thread()->set_time_scale(0);
  const bool ended = h.run_until([&] { return h.state().link.replay == 0; }, 600000);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  h.core.link_stats().gen_serial_stats();
  std::printf("  %llu messages dispatched\n",
              static_cast<unsigned long long>(h.state().stats.msgs));
  return ended ? wall.count() : -1.0;
}

void report(const char* what, double wall) {
  if (wall <= 0) {
    std::printf("%s: the replay did not end\n", what);
    return;
  }
  std::printf("%s: %d s of log in %.2f s, %.1f times real time\n", what, kSeconds, wall,
              kSeconds / wall);
}

}  // namespace

int main(int argc, char** argv) {
  bool paced = true, unpaced = true;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--unpaced") == 0) paced = false;
    if (std::strcmp(argv[i], "--paced") == 0) unpaced = false;
  }
  g_setenv("GSETTINGS_BACKEND", "memory", true);
  if (!g_getenv("GSETTINGS_SCHEMA_DIR"))
    g_setenv("GSETTINGS_SCHEMA_DIR", TOVO_BINARY_DIR "/data/schemas", true);
  char dir[] = "/tmp/tovo-bench-replay.XXXXXX";
  if (!g_mkdtemp(dir)) return 1;
  const Log log = write_hour(dir);
  std::printf("session log: %d records over %d s\n", log.records, kSeconds);
  int status = 0;
  if (paced) {
    const double wall = replay(log.path, true);
    report("load-log, paced", wall);
    if (wall < 0) status = 1;
  }
  if (unpaced) {
    const double wall = replay(log.path, false);
    report("load-log, waits cut", wall);
    if (wall < 0) status = 1;
  }
  std::remove(log.path.c_str());
  std::remove(dir);
  return status;
}
