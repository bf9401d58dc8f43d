// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/bbox_search.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "base/tovo_log.hpp"
#include "core/replay/line_run.hpp"

namespace bbox_search {

// Reads the decoder's CSV through LineRun, taking the GPS columns from the header line and then
// judging row by row. base_position() leaves at the first usable fix, while find_box() reads to
// the end. BBoxFinder runs find_box() on a thread and passes the result through two idle calls, so
// its job list and the callback are touched on the main loop alone. Jobs are owned by the finder
// and seen weakly by the thread and the idle calls, which therefore do nothing with a job once the
// finder is gone.
std::vector<std::string> csv_argv(const std::string& decoder, const std::string& file, int log) {
  return {decoder, "--stdout", "--index", std::to_string(log), "--merge-gps", file};
}

std::optional<log_index::Fix> base_position(const std::string& decoder, const std::string& file,
                                            int log, const Offset& offset, int timeout_ms) {
  LineRun run(csv_argv(decoder, file, log), timeout_ms);
  if (!run.started()) {
    TovoLog::message("%s\n", run.error().c_str());
    return std::nullopt;
  }
  std::optional<log_index::Fix> found;
  if (auto header = run.next_line()) {
    // Without GPS columns in the header no row is read and the result stays empty.
    if (auto cols = log_index::gps_columns(*header)) {
      while (auto row = run.next_line()) {
        auto fix = log_index::good_fix(*row, *cols);
        if (fix && fix->lat != 0 && fix->lon != 0) {
          found = fix;
          // Leaving early is cheap: the LineRun destructor stops the decoder on return.
          break;
        }
      }
    }
  }
  // For the log message alone; a default Fix stands in when nothing was found.
  log_index::Fix shown = found.value_or(log_index::Fix{});
  if (found && offset.enabled) {
    found->lat += offset.lat;
    found->lon += offset.lon;
    shown = *found;
  }
  TovoLog::message("Getting base location from index %d %f %f %s\n", log, shown.lat, shown.lon,
                   found ? "true" : "false");
  return found;
}

Box find_box(const std::string& decoder, const std::string& file, int log, const Offset& offset) {
  Box box;
  // A timeout of 0 sets no deadline, so this lasts as long as the decoder does.
  LineRun run(csv_argv(decoder, file, log), 0);
  if (!run.started()) {
    std::printf("%s\n", run.error().c_str());
    std::fflush(stdout);
    return box;
  }
  auto header = run.next_line();
  // The early returns hand back the untouched box, whose bottom of 999 lies above its top of -999,
  // so valid() is false.
  if (!header) return box;
  auto cols = log_index::gps_columns(*header);
  if (!cols) return box;
  while (auto row = run.next_line()) {
    auto fix = log_index::good_fix(*row, *cols);
    if (!fix) continue;
    if (offset.enabled) {
      fix->lat += offset.lat;
      fix->lon += offset.lon;
    }
    // The inverted start values let the first fix set all four sides: latitude 50 gives min(999,
    // 50) and max(-999, 50), both 50.
    box.bottom = std::min(box.bottom, fix->lat);
    box.top = std::max(box.top, fix->lat);
    box.left = std::min(box.left, fix->lon);
    box.right = std::max(box.right, fix->lon);
  }
  return box;
}

}  // namespace bbox_search

// `joined` is set on the main loop after the join, and it is what busy() and the clean-up in
// find() go by.
struct BBoxFinder::Job {
  std::thread thread;
  bool joined = false;
};

BBoxFinder::~BBoxFinder() {
  for (auto& job : jobs_) {
    // Waits for a search still under way, since destroying a joinable std::thread terminates the
    // program.
    if (job->thread.joinable()) job->thread.join();
  }
}

bool BBoxFinder::busy() const {
  return std::any_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return !j->joined; });
}

void BBoxFinder::find(const std::string& decoder, const std::string& file, int log,
                      const bbox_search::Offset& offset, Found found) {
  // Finished jobs are dropped here, at the next search, not when they are joined.
  std::erase_if(jobs_, [](const auto& j) { return j->joined; });
  auto job = std::make_shared<Job>();
  jobs_.push_back(job);
  std::weak_ptr<Job> weak = job;
  job->thread = std::thread([decoder, file, log, offset, found = std::move(found), weak] {
    const auto box = bbox_search::find_box(decoder, file, log, offset);
    struct Hand {
      bbox_search::Box box;
      Found found;
      std::weak_ptr<Job> job;
    };
    // Shared by both idle calls. GLib dispatches sources of equal priority in the order they were
    // added, so the second one may delete it.
    auto* hand = new Hand{box, found, weak};
    // The result, then the join, each from its own idle call on the main loop.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer p) -> gboolean {
          auto* h = static_cast<Hand*>(p);
          if (h->job.lock() && h->box.valid() && h->found) h->found(h->box);
          return G_SOURCE_REMOVE;
        },
        hand, nullptr);
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer p) -> gboolean {
          auto* h = static_cast<Hand*>(p);
          if (auto j = h->job.lock()) {
            // Queued as the thread's last step, so the join has next to nothing to wait for.
            if (j->thread.joinable()) j->thread.join();
            j->joined = true;
          }
          delete h;
          return G_SOURCE_REMOVE;
        },
        hand, nullptr);
  });
}
