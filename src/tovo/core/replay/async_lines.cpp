// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/async_lines.hpp"

#include <glib.h>

#include <csignal>

#include "base/gobj.hpp"
#include "base/tovo_log.hpp"

// Runs a child program and feeds one of its output streams to a callback from two main-loop
// sources: an IO watch that reads lines and a child watch that notes the exit. The two can end in
// either order, so each sets its own flag and maybe_done() reports the end when both are set.
// stop() closes the stream at once but leaves the child watch in place to reap the program.
// Destruction removes both sources before it signals the child, so neither can call back into a
// dead object and `done` is dropped.
AsyncLines::~AsyncLines() {
  if (watch_) g_source_remove(watch_);
  if (child_watch_) g_source_remove(child_watch_);
  if (channel_) g_io_channel_unref(static_cast<GIOChannel*>(channel_));
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    g_spawn_close_pid(pid_);
  }
}

bool AsyncLines::start(const std::vector<std::string>& argv, Stream stream, Line line, Done done,
                       std::string& error) {
  std::vector<char*> v;
  for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  // Without DO_NOT_REAP_CHILD GLib would reap the child itself and the child watch below would
  // have nothing to wait for.
  int flags = G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD;
  flags |= stream == Stream::OUT ? G_SPAWN_STDERR_TO_DEV_NULL : G_SPAWN_STDOUT_TO_DEV_NULL;
  GPid pid = 0;
  int fd = -1;
  gobj::Error err;
  if (!g_spawn_async_with_pipes(nullptr, v.data(), nullptr, static_cast<GSpawnFlags>(flags),
                                nullptr, nullptr, &pid, nullptr,
                                stream == Stream::OUT ? &fd : nullptr,
                                stream == Stream::ERR ? &fd : nullptr, err.out())) {
    error = err.message();
    return false;
  }
  pid_ = pid;
  line_ = std::move(line);
  done_ = std::move(done);
  exited_ = eof_ = false;
  GIOChannel* ch = g_io_channel_unix_new(fd);
  g_io_channel_set_close_on_unref(ch, TRUE);
  // A null encoding passes the bytes through unconverted; the default, UTF-8, would turn any other
  // byte sequence into a read error.
  g_io_channel_set_encoding(ch, nullptr, nullptr);
  channel_ = ch;
  watch_ = g_io_add_watch(ch, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                          reinterpret_cast<GIOFunc>(&AsyncLines::on_input), this);
  // Idle priority ranks below the IO watch, so output that is already waiting is handled before
  // the exit.
  child_watch_ = g_child_watch_add_full(G_PRIORITY_DEFAULT_IDLE, pid, on_exit, this, nullptr);
  return true;
}

int AsyncLines::on_input(void* channel, int, void* data) {
  auto* self = static_cast<AsyncLines*>(data);
  auto* ch = static_cast<GIOChannel*>(channel);
  gchar* text = nullptr;
  gsize len = 0;
  gobj::Error err;
  const GIOStatus st = g_io_channel_read_line(ch, &text, &len, nullptr, err.out());
  if (st == G_IO_STATUS_NORMAL && text) {
    const std::string line(text, len);
    g_free(text);
    if (self->line_) self->line_(line);
    return self->watch_ != 0;  // stop() from the handler ends the watch
  }
  g_free(text);
  // No full line is there yet; the watch stays and the channel keeps the partial text in its
  // buffer.
  if (st == G_IO_STATUS_AGAIN) return TRUE;
  if (st == G_IO_STATUS_ERROR) {
    if (err.get() && err.get()->domain == G_CONVERT_ERROR) {
      TovoLog::message("ConvertError: %s\n", err.message().c_str());
    } else {
      TovoLog::message("IOChannelError: %s\n", err.message().c_str());
    }
  }
  // Returning FALSE removes this source, so the id is cleared first to keep finish_reading() from
  // removing it as well.
  self->watch_ = 0;
  self->finish_reading();
  return FALSE;
}

void AsyncLines::finish_reading() {
  eof_ = true;
  // Still set when stop() brought us here, also from within the line handler; on_input() then sees
  // 0 and returns FALSE.
  if (watch_) {
    g_source_remove(watch_);
    watch_ = 0;
  }
  if (channel_) {
    g_io_channel_shutdown(static_cast<GIOChannel*>(channel_), FALSE, nullptr);
    g_io_channel_unref(static_cast<GIOChannel*>(channel_));
    channel_ = nullptr;
  }
  maybe_done();
}

void AsyncLines::on_exit(int pid, int, void* data) {
  auto* self = static_cast<AsyncLines*>(data);
  g_spawn_close_pid(pid);
  self->pid_ = 0;
  self->child_watch_ = 0;
  self->exited_ = true;
  // What the program wrote before it ended is still read: the stream ends by itself.
  self->maybe_done();
}

void AsyncLines::maybe_done() {
  if (!exited_ || !eof_) return;
  // The callback is moved out before it runs, so it is no longer held here while it executes.
  if (auto done = std::move(done_)) done();
}

void AsyncLines::stop() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
  // eof_ starts out true, so stopping an object that was never started does nothing, and a second
  // stop() does not close the stream twice.
  if (!eof_) finish_reading();
}
