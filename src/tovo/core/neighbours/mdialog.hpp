// SPDX-License-Identifier: GPL-3.0-or-later
// MDialog: the dialog that picks segments of a mission set to remove.
//
// It shows one check box per mission ("Id: %d Points: %u, Dist: %.0fm") under the given
// title. The answer is the mask of the checked missions (bit i = mission i + 1), given when
// the user removes at least one; closing the dialog answers none. The answer may come
// before run() returns.
//
// Signals the core handles: none ("remitems" is the answer).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "mission/mission.hpp"

class MDialog {
 public:
  using Answer = std::function<void(std::optional<uint32_t> mask)>;

  virtual ~MDialog() = default;

  virtual void run(const std::vector<Mission>& missions, std::string_view title, Answer answer) = 0;
};

// Cannot ask, so every question is cancelled.
class NullMDialog : public MDialog {
 public:
  void run(const std::vector<Mission>&, std::string_view, Answer answer) override {
    if (answer) answer(std::nullopt);
  }
};
