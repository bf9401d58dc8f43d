// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/feeds/line_feed.hpp"

#include <gio/gio.h>

#include <array>
#include <cstring>
#include <utility>

#include "base/gobj.hpp"
#include "core/feeds/feed_signals.hpp"

namespace {

// Feeds are plain TCP to the address given, never through a configured proxy.
GSocketClient* direct_client() {
  GSocketClient* client = g_socket_client_new();
  g_socket_client_set_enable_proxy(client, FALSE);
  return client;
}

}  // namespace

// One open(): it lives as long as the feed holds it or an asynchronous call is pending
// (each call owns a reference), so GIO never writes into freed memory. `owner` is null
// once the feed let go of it; callbacks then only release what they hold.
struct LineFeed::Attempt {
  LineFeed* owner = nullptr;
  gobj::Ref<GCancellable> cancellable{g_cancellable_new()};
  gobj::Ref<GSocketClient> client{direct_client()};
  gobj::Ref<GSocketConnection> connection;
  std::string request;
  Done done;
  std::array<char, 4096> chunk{};
  std::string partial;
  bool dropping = false;  // inside a line that outgrew max_line
  bool reading = false;

  using Token = std::shared_ptr<Attempt>;
  static gpointer token(const Token& a) { return new Token(a); }
  static Token take(gpointer data) {
    std::unique_ptr<Token> t(static_cast<Token*>(data));
    return std::move(*t);
  }

  void close_connection() {
    reading = false;
    if (connection) g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
    connection.reset();
  }

  // Tells the caller of open() how it went; the feed may be gone afterwards.
  static void report(const Token& a, Outcome outcome, const std::string& error) {
    Done done = std::move(a->done);
    a->done = nullptr;
    if (done) done(outcome, error);
  }

  static void fail(const Token& a, const gobj::Error& error) {
    const std::string message = error.message("failed");
    a->close_connection();
    if (a->owner) a->owner->attempt_.reset();
    a->owner = nullptr;
    report(a, Outcome::FAILED, message);
  }

  static void on_connected(GObject* source, GAsyncResult* result, gpointer data) {
    Token a = take(data);
    gobj::Error error;
    GSocketConnection* c =
        g_socket_client_connect_finish(G_SOCKET_CLIENT(source), result, error.out());
    if (c) a->connection.reset(c);
    if (!a->owner) {
      a->close_connection();
      return;
    }
    if (!c) return fail(a, error);
    if (a->request.empty()) return start(a);
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(c));
    g_output_stream_write_all_async(out, a->request.data(), a->request.size(), G_PRIORITY_DEFAULT,
                                    a->cancellable.get(), on_written, token(a));
  }

  static void on_written(GObject* source, GAsyncResult* result, gpointer data) {
    Token a = take(data);
    gobj::Error error;
    const bool ok =
        g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, error.out());
    if (!a->owner) {
      a->close_connection();
      return;
    }
    if (!ok) return fail(a, error);
    start(a);
  }

  static void start(const Token& a) {
    a->reading = true;
    read_next(a);
    report(a, Outcome::CONNECTED, {});
  }

  static void read_next(const Token& a) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(a->connection.get()));
    g_input_stream_read_async(in, a->chunk.data(), a->chunk.size(), G_PRIORITY_DEFAULT,
                              a->cancellable.get(), on_read, token(a));
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    Token a = take(data);
    gobj::Error error;
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, error.out());
    if (!a->owner) {
      a->close_connection();
      return;
    }
    if (n < 0) return end(a, error.message("read failed"));
    if (n == 0) {
      if (!a->partial.empty() && !a->dropping) {
        const std::string last = std::move(a->partial);
        a->partial.clear();
        feed_signals::emit(a->owner->line_, last);
        if (!a->owner) return a->close_connection();
      }
      return end(a, {});
    }
    if (!hand_on(a, a->chunk.data(), static_cast<std::size_t>(n))) return a->close_connection();
    read_next(a);
  }

  // Emits every line the chunk completes; false when a handler let go of the feed.
  static bool hand_on(const Token& a, const char* p, std::size_t n) {
    while (n > 0) {
      const char* nl = static_cast<const char*>(memchr(p, '\n', n));
      const std::size_t take = nl ? static_cast<std::size_t>(nl - p) + 1 : n;
      if (!a->dropping) {
        if (a->partial.size() + take > max_line) {
          a->dropping = true;
          a->partial.clear();
        } else {
          a->partial.append(p, take);
        }
      }
      p += take;
      n -= take;
      if (!nl) break;
      if (a->dropping) {
        a->dropping = false;
        continue;
      }
      const std::string line = std::move(a->partial);
      a->partial.clear();
      feed_signals::emit(a->owner->line_, line);
      if (!a->owner) return false;
    }
    return true;
  }

  static void end(const Token& a, const std::string& error) {
    LineFeed* owner = a->owner;
    a->close_connection();
    a->owner = nullptr;
    owner->attempt_.reset();
    feed_signals::emit(owner->end_, error);
  }
};

LineFeed::LineFeed() = default;

LineFeed::~LineFeed() { close(); }

void LineFeed::open(const std::string& host, uint16_t port, std::string request, Done done) {
  close();
  auto a = std::make_shared<Attempt>();
  a->owner = this;
  a->request = std::move(request);
  a->done = std::move(done);
  attempt_ = a;
  // Each resolved address is tried in turn: "localhost" often names ::1 first while a
  // receiver listens on IPv4 only.
  gobj::Ref<GSocketConnectable> address{g_network_address_new(host.c_str(), port)};
  g_socket_client_connect_async(a->client.get(), address.get(), a->cancellable.get(),
                                Attempt::on_connected, Attempt::token(a));
}

void LineFeed::close() {
  std::shared_ptr<Attempt> a = std::move(attempt_);
  attempt_.reset();
  if (!a) return;
  a->owner = nullptr;
  a->done = nullptr;
  // Whatever is pending completes later and only releases the connection.
  g_cancellable_cancel(a->cancellable.get());
}

bool LineFeed::is_connected() const { return attempt_ && attempt_->reading; }
