// SPDX-License-Identifier: GPL-3.0-or-later
// A recording sink for the announcement codes and a recording view of the navigation
// status panel, for the panel's GTK-free half.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/enum_table.hpp"
#include "core/panels/nav_status_model.hpp"
#include "core/panels/vox_sink.hpp"

// Codes as "nick" or "nick!" (urgent); none while no thread exists.
class RecordingSink : public VoxSink {
 public:
  bool on = true;
  bool thread = true;
  std::vector<std::string> codes;
  int starts = 0, stops = 0;

  bool speech_on() const override { return on; }
  bool has_thread() const override { return thread; }
  void message(AudioThread::Vox code, bool urgent) override {
    if (!thread) return;
    codes.push_back(std::string(enums::nick(code)) + (urgent ? "!" : ""));
  }
  void start(std::optional<std::string_view>, bool, std::optional<std::string_view>) override {
    ++starts;
    on = thread = true;
  }
  void stop() override {
    ++stops;
    on = thread = false;
  }
  std::vector<std::string> take() { return std::exchange(codes, {}); }
};

class RecordingView : public NavStatusModel::View {
 public:
  using Label = NavStatusModel::Label;
  std::map<Label, std::string> texts;
  std::vector<std::string> classes;  // the power box's style classes
  std::optional<bool> amps_shown;
  int writes = 0;

  void set_text(Label label, const std::string& text) override {
    ++writes;
    texts[label] = text;
  }
  void set_markup(Label label, const std::string& markup) override {
    ++writes;
    texts[label] = markup;
  }
  void set_level_class(std::optional<std::string_view> old_class,
                       std::string_view new_class) override {
    ++writes;
    if (old_class) std::erase(classes, std::string(*old_class));
    classes.emplace_back(new_class);
  }
  void show_amps(bool shown) override {
    ++writes;
    amps_shown = shown;
  }
  std::string operator[](Label l) const {
    auto it = texts.find(l);
    return it == texts.end() ? "<unset>" : it->second;
  }
};
