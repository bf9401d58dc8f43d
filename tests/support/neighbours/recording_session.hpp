// SPDX-License-Identifier: GPL-3.0-or-later
// Recording fakes of the replay choosers: BBoxDialog, OTXDialog.
//
// Each call goes to the shared NeighbourLog; a dialog keeps its answer callback until the
// test answers.
#pragma once

#include "core/neighbours/bbox_dialog.hpp"
#include "core/neighbours/otx_dialog.hpp"
#include "neighbour_log.hpp"

class RecordingBBoxDialog : public BBoxDialog, protected Recorder {
 public:
  explicit RecordingBBoxDialog(NeighbourLog& log) : Recorder(log, "BBoxDialog") {}

  void run(std::optional<std::string_view> file, Answer answer) override {
    rec("run", file ? std::optional<Path>(Path{*file}) : std::nullopt);
    pending_ = std::move(answer);
  }
  void find_bbox_box(std::string_view file, int index) override {
    rec("find_bbox_box", Path{file}, index);
  }
  // Answers the open dialog; false when none is open.
  bool answer(std::optional<Result> result) {
    if (!pending_) return false;
    auto a = std::move(pending_);
    pending_ = nullptr;
    a(std::move(result));
    return true;
  }

 private:
  Answer pending_;
};

class RecordingOTXDialog : public OTXDialog, protected Recorder {
 public:
  explicit RecordingOTXDialog(NeighbourLog& log) : Recorder(log, "OTXDialog") {}

  void prepare(std::optional<std::string_view> file, Answer answer) override {
    rec("prepare", file ? std::optional<Path>(Path{*file}) : std::nullopt);
    pending_ = std::move(answer);
  }
  // Answers the open dialog; false when none is open.
  bool answer(std::optional<Result> result) {
    if (!pending_) return false;
    auto a = std::move(pending_);
    pending_ = nullptr;
    a(std::move(result));
    return true;
  }

 private:
  Answer pending_;
};
