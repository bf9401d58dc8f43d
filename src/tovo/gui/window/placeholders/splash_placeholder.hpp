// SPDX-License-Identifier: GPL-3.0-or-later
// SplashPlaceholder: the splash window until it is built; it shows nothing and keeps the
// last text it was given, so the assembly's progress can still be read back.
#pragma once

#include <string>

#include "gui/window/window_parts.hpp"

class SplashPlaceholder : public window_parts::Splash {
 public:
  void show() override { shown_ = true; }
  void set_text(std::string_view text) override { text_ = text; }
  bool shown() const { return shown_; }
  const std::string& text() const { return text_; }

 private:
  bool shown_ = false;
  std::string text_;
};
