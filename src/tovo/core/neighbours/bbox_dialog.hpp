// SPDX-License-Identifier: GPL-3.0-or-later
// BBoxDialog: the chooser of a blackbox log to replay.
//
// It checks the decoder, indexes the file and lets the user pick one of its logs, the model
// type and the GPS options. The answer is the choice (with the video start offset when one
// is set); closing the dialog answers none. The answer may come before run() returns.
//
// Signals the core handles ("complete" is the answer; the window connects the others to
// these core members):
//   "new-pos" (latitude, longitude)        -> on_bbox_new_pos (centres the map)
//   "videofile" (file name or URI)         -> the window makes the VideoPlayer, then
//                                             on_bbox_videofile
//   "rescale" (left, bottom, right, top)   -> on_bbox_rescale (zooms to the log's box)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class BBoxDialog {
 public:
  struct Result {
    std::string file;
    int index = 0;       // the log within the file
    int model_type = 0;  // list row - 1
    uint32_t flags = 0;  // bit 0 force the GPS course, bit 1 force the GPS altitude
    int duration = 0;    // seconds, from the log's minutes:seconds
    std::optional<int64_t> video_offset;  // ns, when a video start offset is set
  };
  using Answer = std::function<void(std::optional<Result> result)>;

  virtual ~BBoxDialog() = default;

  // Shows the dialog for the file, or for a file still to be chosen.
  virtual void run(std::optional<std::string_view> file, Answer answer) = 0;
  // Computes the log's bounding box on a worker thread; it arrives as "rescale".
  virtual void find_bbox_box(std::string_view file, int index) = 0;
};

// Cannot ask, so every question is cancelled.
class NullBBoxDialog : public BBoxDialog {
 public:
  void run(std::optional<std::string_view>, Answer answer) override {
    if (answer) answer(std::nullopt);
  }
  void find_bbox_box(std::string_view, int) override {}
};
