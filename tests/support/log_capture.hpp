// SPDX-License-Identifier: GPL-3.0-or-later
// LogCapture: collects the messages of GLib's default log handler for as long as it lives,
// one line each, so a test can assert on what was logged; the old handler comes back at
// destruction. Main thread only.
#pragma once

#include <glib.h>

#include <string>

namespace testsupport {

class LogCapture {
 public:
  LogCapture() { old_ = g_log_set_default_handler(&LogCapture::handler, this); }
  ~LogCapture() { g_log_set_default_handler(old_, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::string text;

 private:
  static void handler(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
    static_cast<LogCapture*>(self)->text += std::string(message) + "\n";
  }
  GLogFunc old_ = nullptr;
};

}  // namespace testsupport
