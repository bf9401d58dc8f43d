// SPDX-License-Identifier: GPL-3.0-or-later
// OTXDialog: the chooser of a transmitter log to replay.
//
// It indexes the log and lets the user pick a flight and the model type; it hides itself
// before it answers. The answer is the choice; closing the dialog answers none. The answer
// may come before prepare() returns.
//
// Signals the core handles: none ("ready" is the answer).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class OTXDialog {
 public:
  struct Result {
    std::string file;
    int index = 0;       // the flight within the log
    int duration = 0;    // seconds
    int model_type = 0;  // list row - 1
  };
  using Answer = std::function<void(std::optional<Result> result)>;

  virtual ~OTXDialog() = default;

  // Indexes the file (or one still to be chosen) and shows the dialog.
  virtual void prepare(std::optional<std::string_view> file, Answer answer) = 0;
};

// Cannot ask, so every question is cancelled.
class NullOTXDialog : public OTXDialog {
 public:
  void prepare(std::optional<std::string_view>, Answer answer) override {
    if (answer) answer(std::nullopt);
  }
};
