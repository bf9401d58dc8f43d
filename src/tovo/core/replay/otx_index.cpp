// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/otx_index.hpp"

std::vector<std::string> OTXIndex::argv(const std::string& file) const {
  return {trailcast_ ? "trailcast" : "helmscan", "--metas", file};
}

void OTXIndex::index(const std::string& file, Row row, Done done) {
  // A new file replaces the run of the previous one.
  if (run_) run_->stop();
  auto run = std::make_unique<AsyncLines>();
  std::string error;
  const bool ok = run->start(
      argv(file), AsyncLines::Stream::OUT,
      [row](const std::string& line) {
        if (auto f = log_index::flight_line(line); f && row) row(*f);
      },
      done, error);
  if (!ok) {
    if (done) done();
    return;
  }
  // The old run may still be in its callbacks' queue; it goes with its own end.
  old_ = std::move(run_);
  run_ = std::move(run);
}
