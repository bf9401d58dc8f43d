// SPDX-License-Identifier: GPL-3.0-or-later
// LogFileChooser: the "Select a log file" chooser of session logs to replay.
//
// Asked with the folder to start in (none: the toolkit's choice); answers the chosen file,
// or none when the user cancelled. The answer may come before choose() returns.
#pragma once

#include <functional>
#include <optional>
#include <string>

class LogFileChooser {
 public:
  using Answer = std::function<void(std::optional<std::string> file)>;
  virtual ~LogFileChooser() = default;
  virtual void choose(const std::optional<std::string>& folder, Answer answer) = 0;
};

// Cannot ask, so every question is cancelled.
class NullLogFileChooser : public LogFileChooser {
 public:
  void choose(const std::optional<std::string>&, Answer answer) override {
    if (answer) answer(std::nullopt);
  }
};
