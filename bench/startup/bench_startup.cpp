// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of tovo against the least a map program needs (bench-startup-bare), measured the
// same way for both: each is started with a fresh configuration naming the same loopback
// tile source and start position, on a session bus of the bench's own; the time to its
// first drawn frame is from the fork to the first X damage report of a top-level window of
// its process (by _NET_WM_PID) at least 200 x 200 in size that a window manager would manage
// (override-redirect windows, such as a splash screen or a pop-up, are not the program's
// window and are left out), and its peak RSS is VmHWM one second later, once the map has
// drawn its tiles. Ten runs each, alternating; the medians and their ratio are printed.
// On this X server, with neither a window manager nor a compositor, that first report is
// the server filling the window with its background as the window is mapped: the time is
// the time until the window shows on the screen. The program's own first paint follows
// once the main loop has run its first layout, at once for the bare window and later for
// tovo's, whose panels take their sizes then; the bench does not tell that paint apart.
// Usage: bench-startup [runs]   (under an X server: DISPLAY names it)
#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "private_bus.hpp"
#include "test_support.hpp"
#include "tile_server.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double frame_ms = -1;
  double rss_mib = -1;
};

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool has_pid(Display* x, Window w, long pid) {
  const Atom prop = XInternAtom(x, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool match = false;
  if (XGetWindowProperty(x, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    if (n == 1 && format == 32) match = *reinterpret_cast<long*>(data) == pid;
    XFree(data);
  }
  return match;
}

double peak_rss_mib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1;
}

class Bench {
 public:
  Bench() : x_(XOpenDisplay(nullptr)) {
    if (!x_) return;
    XSetErrorHandler(ignore_x_error);
    int error = 0;
    if (!XDamageQueryExtension(x_, &damage_event_, &error)) {
      XCloseDisplay(x_);
      x_ = nullptr;
      return;
    }
    XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
    XFlush(x_);
  }
  ~Bench() {
    if (x_) XCloseDisplay(x_);
  }
  bool ok() const { return x_ != nullptr; }

  Sample run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    Sample s;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      // The programs' own warnings are not the bench's output.
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> a;
      for (auto s2 : argv) a.push_back(strdup(s2.c_str()));
      a.push_back(nullptr);
      execv(a[0], a.data());
      _exit(127);
    }
    const auto deadline = start + std::chrono::seconds(60);
    Clock::time_point drawn{};
    while (Clock::now() < deadline) {
      if (turn(pid) && drawn == Clock::time_point{}) {
        drawn = Clock::now();
        s.frame_ms = std::chrono::duration<double, std::milli>(drawn - start).count();
      }
      if (drawn != Clock::time_point{} && Clock::now() - drawn > std::chrono::seconds(1)) break;
      if (waitpid(pid, nullptr, WNOHANG) == pid) return s;
    }
    s.rss_mib = peak_rss_mib(pid);
    kill(pid, SIGTERM);
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (waitpid(pid, nullptr, WNOHANG) != pid) {
      if (Clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        break;
      }
      turn(pid);
    }
    for (auto& [w, d] : damage_) XDamageDestroy(x_, d);
    damage_.clear();
    XSync(x_, False);
    return s;
  }

 private:
  // One round of the tile server's loop and the X events; true when a frame of `pid` was
  // drawn.
  bool turn(pid_t pid) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    bool frame = false;
    while (XPending(x_)) {
      XEvent ev;
      XNextEvent(x_, &ev);
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == DefaultRootWindow(x_) &&
          !ev.xcreatewindow.override_redirect) {
        damage_[ev.xcreatewindow.window] =
            XDamageCreate(x_, ev.xcreatewindow.window, XDamageReportNonEmpty);
      } else if (ev.type == DestroyNotify) {
        damage_.erase(ev.xdestroywindow.window);
      } else if (ev.type == damage_event_ + XDamageNotify) {
        auto* d = reinterpret_cast<XDamageNotifyEvent*>(&ev);
        XDamageSubtract(x_, d->damage, 0, 0);
        if (d->geometry.width >= 200 && d->geometry.height >= 200 && has_pid(x_, d->drawable, pid))
          frame = true;
      }
    }
    pollfd p{ConnectionNumber(x_), POLLIN, 0};
    poll(&p, 1, 2);
    return frame;
  }

  Display* x_ = nullptr;
  int damage_event_ = 0;
  std::map<Window, Damage> damage_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return -1;
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  Bench bench;
  if (!bench.ok()) {
    std::fprintf(stderr, "no X display with the damage extension\n");
    return 1;
  }
  testsupport::TileServer tiles;
  testsupport::PrivateBus bus(testsupport::BusKind::session, {.environment = false});
  if (!bus.ok()) {
    std::fprintf(stderr, "no private session bus\n");
    return 1;
  }
  testsupport::TempDir dir;
  const std::string config = dir.file("config");
  for (const char* sub : {"/tovo", "/glib-2.0/settings"})
    testsupport::run_process({"mkdir", "-p", config + sub});
  testsupport::run_process({"mkdir", "-p", dir.file("log"), dir.file("home"), dir.file("cache")});
  testsupport::write_file(config + "/tovo/bench-sources.json",
                          tiles.sources_json("loop", "Loopback"));
  testsupport::write_file(config + "/glib-2.0/settings/keyfile",
                          "[org/tovokit/planner]\nmap-sources='bench-sources.json'\n"
                          "default-map='Loopback'\ndefault-latitude=50.91\n"
                          "default-longitude=-1.53\ndefault-zoom=15\n");
  const std::string build = TOVO_BINARY_DIR;
  const char* data_dirs = g_getenv("XDG_DATA_DIRS");
  const std::map<std::string, std::string> env{
      {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
      {"GSETTINGS_BACKEND", "keyfile"},
      {"GSETTINGS_SCHEMA_DIR", build + "/data/schemas"},
      {"XDG_DATA_DIRS",
       build + "/data/share:" + (data_dirs ? data_dirs : "/usr/local/share:/usr/share")},
      {"XDG_CONFIG_HOME", config},
      {"XDG_CACHE_HOME", dir.file("cache")},
      {"HOME", dir.file("home")},
      {"TOVO_LOG_DIR", dir.file("log")},
      {"NO_AT_BRIDGE", "1"}};

  std::vector<std::string> tovo{build + "/src/tovo/tovo"};
  if (geteuid() == 0) tovo.push_back("--really-really-run-as-root");
  const std::vector<std::string> bare{build + "/bench/startup/bench-startup-bare",
                                      tiles.uri_format(), "50.91", "-1.53", "15"};
  std::vector<double> bare_ms, bare_mib, tovo_ms, tovo_mib;
  for (int i = 0; i < runs; i++) {
    for (const bool is_tovo : {false, true}) {
      const Sample s = bench.run(is_tovo ? tovo : bare, env);
      if (s.frame_ms < 0 || s.rss_mib < 0) {
        std::fprintf(stderr, "%s drew no frame in run %d\n", is_tovo ? "tovo" : "bare", i + 1);
        return 1;
      }
      (is_tovo ? tovo_ms : bare_ms).push_back(s.frame_ms);
      (is_tovo ? tovo_mib : bare_mib).push_back(s.rss_mib);
    }
  }
  const double bt = median(bare_ms), tt = median(tovo_ms);
  const double bm = median(bare_mib), tm = median(tovo_mib);
  std::printf("startup bare map window: first frame %.0f ms, peak RSS %.1f MiB (median of %d)\n",
              bt, bm, runs);
  std::printf("startup tovo: first frame %.0f ms, peak RSS %.1f MiB (median of %d)\n", tt, tm,
              runs);
  std::printf("startup tovo/bare time ratio %.2f\n", tt / bt);
  std::printf("startup tovo-bare peak RSS %+.1f MiB\n", tm - bm);
  return 0;
}
