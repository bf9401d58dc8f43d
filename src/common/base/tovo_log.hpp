// SPDX-License-Identifier: GPL-3.0-or-later
// TovoLog: the program log of the GUI programs.
//
// One process-wide, time-stamped text log, appended to "tovo_stderr_<date>.txt" in
// TOVO_LOG_DIR (else the home folder, else the current folder) and echoed to standard
// error when that is a terminal. Callable from any thread: each line is formatted into
// one string and written with one write under a lock, so lines never tear.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

class TovoLog {
 public:
  TovoLog() = delete;

  // Writes the time stamp, one blank and the formatted message. Callers end their
  // formats with a newline; none is added. Opens the log on first use.
  [[gnu::format(printf, 1, 2)]] static void message(const char* format, ...);
  [[gnu::format(printf, 1, 0)]] static void vmessage(const char* format, va_list args);

  // As message(), and the message also reaches standard error exactly once, whether or not
  // the log echoes: for the line a user must see when the program cannot go on.
  [[gnu::format(printf, 1, 2)]] static void message_and_stderr(const char* format, ...);

  // The string unchanged to the log, and to standard error when echoing; no time stamp.
  static void puts(std::string_view text);
  // The string unchanged to the log file only.
  static void fputs(std::string_view text);
  // The string to standard error when echoing; nothing to the file.
  static void sputs(std::string_view text);
  // Later lines use this time format (GLib date-time codes).
  static void set_time_format(std::string format);

  // The file the log writes to, empty when it fell back to standard error or is not open.
  static std::string path();
};
