// SPDX-License-Identifier: GPL-3.0-or-later
// DirtyDialog: the question "Uncommitted mission file" asked before unsaved mission changes
// are lost.
//
// The answer is DONT_SAVE or SAVE; cancelling (offered when with_cancel) or closing the
// dialog answers none, and the caller then abandons what it was about to do. The answer may
// come before run() returns.
//
// Signals the core handles: none (the response is the answer).
#pragma once

#include <functional>
#include <optional>

class DirtyDialog {
 public:
  enum class Choice { DONT_SAVE, SAVE };
  using Answer = std::function<void(std::optional<Choice> choice)>;

  virtual ~DirtyDialog() = default;

  virtual void run(bool with_cancel, Answer answer) = 0;
};

// Cannot ask, so every question is cancelled.
class NullDirtyDialog : public DirtyDialog {
 public:
  void run(bool, Answer answer) override {
    if (answer) answer(std::nullopt);
  }
};
