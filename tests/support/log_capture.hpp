// SPDX-License-Identifier: GPL-3.0-or-later
// LogCapture: collects the messages of GLib's default log handler for as long as it lives,
// one line each, so a test can assert on what was logged, or that nothing was; the old
// handler comes back at destruction. Messages of the structured log API pass it by.
// Main thread only.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
 public:
  struct Message {
    std::string domain;
    GLogLevelFlags level;
    std::string text;
  };

  LogCapture() { old_ = g_log_set_default_handler(&LogCapture::handler, this); }
  ~LogCapture() { g_log_set_default_handler(old_, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every message so far, each followed by a newline.
  std::string text;

  int count() const { return static_cast<int>(messages_.size()); }
  // Every message with its domain and level.
  const std::vector<Message>& messages() const { return messages_; }

 private:
  static void handler(const gchar* domain, GLogLevelFlags level, const gchar* message,
                      gpointer self) {
    auto* capture = static_cast<LogCapture*>(self);
    const std::string text = message ? message : "";
    capture->text += text + "\n";
    capture->messages_.push_back({domain ? domain : "", level, text});
  }
  GLogFunc old_ = nullptr;
  std::vector<Message> messages_;
};

}  // namespace testsupport
