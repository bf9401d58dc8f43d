// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/bbox_index.hpp"

#include <glib.h>

#include <cstdio>

#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "core/replay/log_index.hpp"

namespace {

// Drives the analysis as a chain of decoder runs on the main loop: analyse() starts the table run,
// its lines fill real_ and count_, and its end leads to the start times and then to decode_from(),
// which handles one log per run and queues the next. Callbacks carry the generation they were
// started in, and a new analyse() raises it, so late output of an earlier file is dropped. real_
// and starts_ are indexed from 0 while log numbers count from 1.
std::string fill(const char* fmt, const std::string& arg) {
  std::string out(fmt);
  if (const auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

}  // namespace

bool BBoxIndex::check_decoder(std::string& error) const {
  std::vector<char*> v{const_cast<char*>(config_.decoder.c_str()), const_cast<char*>("--help"),
                       nullptr};
  gobj::Error err;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                              G_SPAWN_STDERR_TO_DEV_NULL);
  // No exit status is asked for, so a decoder that starts but rejects the option still counts as
  // present; false means that it could not be spawned.
  if (g_spawn_sync("/", v.data(), nullptr, flags, nullptr, nullptr, nullptr, nullptr, nullptr,
                   err.out())) {
    return true;
  }
  error = err.message();
  return false;
}

bool BBoxIndex::start_run(const std::vector<std::string>& argv, AsyncLines::Line line,
                          AsyncLines::Done done) {
  auto run = std::make_unique<AsyncLines>();
  std::string error;
  // The decoder's messages come on standard error; the decoded data on standard output is
  // discarded.
  if (!run->start(argv, AsyncLines::Stream::ERR, std::move(line), std::move(done), error)) {
    const std::string text = fill(kDecoderFailed, error);
    TovoLog::message("%s", text.c_str());
    if (view_.busy) view_.busy(false);
    if (view_.decoder_failed) view_.decoder_failed(text);
    return false;
  }
  // Callbacks arrive from the main loop, after this push, so runs_.back() is the current run by
  // the time its lines are handled.
  runs_.push_back(std::move(run));
  return true;
}

void BBoxIndex::analyse(const std::string& file) {
  for (auto& r : runs_) r->stop();
  // Stopped runs whose program has not exited yet stay in the list, because destroying them would
  // remove the child watch that reaps it.
  std::erase_if(runs_, [](const auto& r) { return !r->running(); });
  // Runs of an earlier file still report into their own generation, which is ignored.
  ++generation_;
  file_ = file;
  count_ = -1;
  valid_ = false;
  real_.clear();
  starts_.clear();
  kept_.clear();
  if (view_.status) view_.status("Analysing log ...");
  if (view_.busy) view_.busy(true);
  const unsigned gen = generation_;
  start_run(
      {config_.decoder, "--stdout", file_},
      [this, gen](const std::string& line) {
        if (gen == generation_) on_table_line(line);
      },
      [this, gen] {
        if (gen == generation_) on_table_done();
      });
}

void BBoxIndex::on_table_line(const std::string& line) {
  // Every line is kept, as the decoder's own words explain the failure when no valid log turns up.
  kept_.push_back(line);
  if (auto row = log_index::table_row(line)) {
    const bool real = row->real();
    if (row->log > 0) {
      // Numbers missing from the table count as not real: a first row for log 3 gives {false,
      // false, real}.
      if (real_.size() < static_cast<size_t>(row->log)) real_.resize(row->log, false);
      real_[row->log - 1] = real;
    }
    if (real) valid_ = true;
    // The last row's number serves as the count, so rows are taken to come in ascending order.
    count_ = row->log;
  } else if (log_index::single_log_banner(line)) {
    real_.assign(1, true);
    count_ = 1;
    valid_ = true;
    // Its table is known; the rest of the decoding is not wanted.
    runs_.back()->stop();
  }
}

void BBoxIndex::on_table_done() {
  if (valid_) {
    // Start times come before the decoding because each row added later shows one; the search
    // inside blocks until it has its fix or gives up.
    find_start_times();
    decode_from(0);
    return;
  }
  std::string text = "No valid log detected.\n";
  if (!kept_.empty()) text += "blackbox_decode says: " + log_index::joined_errors(kept_);
  if (view_.status) view_.status(text);
  if (view_.busy) view_.busy(false);
  if (view_.done) view_.done();
}

void BBoxIndex::find_start_times() {
  starts_.clear();
  FILE* f = std::fopen(file_.c_str(), "r");
  if (!f) return;
  bool searched = false;
  char buf[1024];
  // The log is mostly binary, so a "line" may be any stretch of up to 1023 bytes; pieces that are
  // not a start time header are skipped.
  while (std::fgets(buf, sizeof buf, f)) {
    auto start = log_index::start_time_header(buf);
    if (!start) continue;
    starts_.push_back(*start);
    const size_t n = starts_.size();
    // The n-th header is taken to belong to log n. The position is searched once, for the first
    // log that qualifies, and is not retried on a later log when no fix is found.
    if (!searched && start->starts_with("20") && n <= real_.size() && real_[n - 1]) {
      searched = true;
      if (auto fix = bbox_search::base_position(config_.decoder, file_, static_cast<int>(n),
                                                config_.offset)) {
        if (config_.zoom && view_.new_pos) view_.new_pos(fix->lat, fix->lon);
        look_up_zone(fix->lat, fix->lon);
      }
    }
    // With as many headers as logs the rest of the file need not be read.
    if (static_cast<int>(starts_.size()) == count_) break;
  }
  std::fclose(f);
}

void BBoxIndex::look_up_zone(double lat, double lon) {
  // A configured command takes precedence; the GeoNames user is not tried even when the command
  // finds no zone.
  if (config_.zone_command) {
    if (auto zone = zone_lookup::run_command(*config_.zone_command, lat, lon)) {
      if (view_.zone_found) view_.zone_found(*zone);
    }
  } else if (config_.geouser) {
    if (!geonames_) geonames_ = std::make_unique<GeonamesClient>();
    geonames_->lookup(lat, lon, *config_.geouser, [this](std::optional<std::string> zone) {
      if (zone && view_.zone_found) view_.zone_found(*zone);
    });
  }
}

std::string BBoxIndex::start_text(int log) const {
  if (log < 1 || static_cast<size_t>(log) > starts_.size()) return "Unknown";
  auto zone = view_.zone ? view_.zone() : std::nullopt;
  return log_index::formatted_start(starts_[log - 1], zone);
}

void BBoxIndex::decode_from(size_t p) {
  while (p < real_.size() && !real_[p]) ++p;
  // Past the last real log. For real_ = {false, true, true} the calls decode log 2, then log 3,
  // and the third call, with p = 3, ends here and reports 3 entries.
  if (p >= real_.size()) {
    char text[64];
    std::snprintf(text, sizeof text, "File contains %d %s", count_,
                  count_ == 1 ? "entry" : "entries");
    if (view_.status) view_.status(text);
    if (view_.busy) view_.busy(false);
    if (view_.done) view_.done();
    return;
  }
  const int log = static_cast<int>(p) + 1;
  const unsigned gen = generation_;
  row_added_ = false;
  const auto start = [this, log] {
    // Headers are matched to logs by position alone, so one missing header could shift the rest:
    // with 3 logs and 2 headers every row says "Unknown".
    const bool known = !starts_.empty() && static_cast<int>(starts_.size()) == count_;
    return known ? start_text(log) : std::string("Unknown");
  };
  start_run(
      {config_.decoder, "--stdout", "--index", std::to_string(log), file_},
      [this, gen, log, start](const std::string& line) {
        // The first duration makes the row; later lines of the same run are ignored.
        if (gen != generation_ || row_added_) return;
        if (auto d = log_index::duration_text(line)) {
          row_added_ = true;
          if (view_.add_row) view_.add_row(log, *d, start());
        }
      },
      [this, gen, log, p, start] {
        if (gen != generation_) return;
        // A single log without a time span still is the file's one log.
        if (!row_added_ && count_ == 1 && view_.add_row) {
          view_.add_row(log, "00:00.000", start());
        }
        // The next run starts from an idle call, outside this run's callbacks.
        struct Next {
          BBoxIndex* self;
          std::weak_ptr<char> life;
          unsigned gen;
          size_t p;
        };
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            +[](gpointer d) -> gboolean {
              auto* n = static_cast<Next*>(d);
              // The weak pointer expires with the BBoxIndex, so it must be tested before `self` is
              // touched; the generation check then drops a step that belongs to an earlier file.
              if (n->life.lock() && n->gen == n->self->generation_) n->self->decode_from(n->p);
              delete n;
              return G_SOURCE_REMOVE;
            },
            new Next{this, life_, gen, p + 1}, nullptr);
      });
}
