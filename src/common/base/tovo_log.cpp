// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/tovo_log.hpp"

#include "base/check.hpp"
#include "base/gobj.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>

namespace {

struct LogState {
  std::mutex lock;
  bool opened = false;
  int fd = -1;
  bool echo = false;
  std::string time_format = "%FT%T%z";
  std::string path;
};

LogState& state() {
  static LogState s;
  return s;
}

void write_all(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// Called with the lock held.
void open_log(LogState& s) {
  if (s.opened) return;
  s.echo = ::isatty(STDERR_FILENO) == 1;

  std::string dir;
  if (const char* d = g_getenv("TOVO_LOG_DIR")) {
    dir = d;
  } else if (const char* h = g_get_home_dir(); h && *h) {
    dir = h;
  } else {
    dir = "./";
  }

  char date[64];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%F", &local);
  gobj::Str name{g_strdup_printf("tovo_stderr_%s.txt", date)};
  gobj::Str file{g_build_filename(dir.c_str(), name.get(), nullptr)};

  // The first line holds the command line, which may name a device with its password:
  // the file is the user's alone, also when an earlier run made it readable to others.
  s.fd = ::open(file.get(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (s.fd >= 0) {
    struct stat st {};
    if (::fstat(s.fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 &&
        st.st_uid == ::geteuid()) {
      ::fchmod(s.fd, st.st_mode & 0700);
    }
    s.path = file.get();
  } else {
    // Every line must still reach standard error, and only once.
    s.echo = false;
    s.fd = STDERR_FILENO;
    s.path.clear();
  }
  const char* fmt = g_getenv("TOVO_TIME_FMT");
  s.time_format = fmt ? fmt : "%FT%T%z";
  s.opened = true;
}

std::string time_stamp(const std::string& format) {
  GDateTime* now = g_date_time_new_now_local();
  gchar* text = g_date_time_format(now, format.c_str());
  g_date_time_unref(now);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// One stamped line to the log. With `to_stderr` the line also reaches standard error
// once: stamped when the log echoes or is standard error itself, else plain.
void write_line(const char* body, bool to_stderr) {
  LogState& s = state();
  std::lock_guard guard(s.lock);
  open_log(s);
  std::string line = time_stamp(s.time_format);
  line += ' ';
  line += body;
  write_all(s.fd, line);
  if (s.echo) {
    write_all(STDERR_FILENO, line);
  } else if (to_stderr && s.fd != STDERR_FILENO) {
    write_all(STDERR_FILENO, body);
  }
}

}  // namespace

void TovoLog::message(const char* format, ...) {
  TOVO_RETURN_IF_FAIL(format != nullptr);
  va_list args;
  va_start(args, format);
  vmessage(format, args);
  va_end(args);
}

void TovoLog::vmessage(const char* format, va_list args) {
  TOVO_RETURN_IF_FAIL(format != nullptr);
  gobj::Str body{g_strdup_vprintf(format, args)};
  write_line(body.get(), false);
}

void TovoLog::message_and_stderr(const char* format, ...) {
  TOVO_RETURN_IF_FAIL(format != nullptr);
  va_list args;
  va_start(args, format);
  gobj::Str body{g_strdup_vprintf(format, args)};
  va_end(args);
  write_line(body.get(), true);
}

void TovoLog::puts(std::string_view text) {
  LogState& s = state();
  std::lock_guard guard(s.lock);
  open_log(s);
  write_all(s.fd, text);
  if (s.echo) write_all(STDERR_FILENO, text);
}

void TovoLog::fputs(std::string_view text) {
  LogState& s = state();
  std::lock_guard guard(s.lock);
  open_log(s);
  write_all(s.fd, text);
}

void TovoLog::sputs(std::string_view text) {
  LogState& s = state();
  std::lock_guard guard(s.lock);
  open_log(s);
  if (s.echo) write_all(STDERR_FILENO, text);
}

void TovoLog::set_time_format(std::string format) {
  LogState& s = state();
  std::lock_guard guard(s.lock);
  s.time_format = std::move(format);
}

std::string TovoLog::path() {
  LogState& s = state();
  std::lock_guard guard(s.lock);
  return s.path;
}
