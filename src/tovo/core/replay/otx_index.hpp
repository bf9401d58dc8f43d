// SPDX-License-Identifier: GPL-3.0-or-later
// OTXIndex: the flights of a transmitter log, as the transmitter-log chooser lists them.
//
// It runs "trailcast --metas F" (or "helmscan --metas F" without trailcast) and turns each
// 7-field line into a row; an indexer that cannot be started lists nothing. The window's
// OTXDialog shows the rows. Main loop only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/replay/async_lines.hpp"
#include "core/replay/log_index.hpp"

class OTXIndex {
 public:
  using Row = std::function<void(const log_index::Flight& flight)>;
  using Done = std::function<void()>;

  explicit OTXIndex(bool use_trailcast) : trailcast_(use_trailcast) {}

  // The indexer's command line for a file.
  std::vector<std::string> argv(const std::string& file) const;
  // Indexes `file`; `row` for each flight, `done` at the end (also when nothing started).
  void index(const std::string& file, Row row, Done done);
  bool busy() const { return run_ && run_->running(); }

 private:
  bool trailcast_;
  std::unique_ptr<AsyncLines> run_, old_;
};
