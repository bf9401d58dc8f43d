// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_test_server.hpp"

#include <arpa/inet.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace httptest {

namespace {
// Loopback tests talk to their own server, never through a proxy of the host's environment.
const bool kNoProxy = [] {
  // Runs while the constant is initialised at program start, so the variables are gone before a
  // test makes its first request.
  for (const char* v :
       {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(v);
  return true;
}();
}  // namespace

Server::Server(Handler handler) : handler_(std::move(handler)) {
  server_ = soup_server_new(nullptr, nullptr);
  GError* err = nullptr;
  // Port 0 lets the system pick a free port, which is read back from the server's URI.
  if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &err)) {
    std::string m = err->message;
    g_error_free(err);
    throw std::runtime_error("listen: " + m);
  }
  GSList* uris = soup_server_get_uris(server_);
  port_ = soup_uri_get_port(static_cast<SoupURI*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(soup_uri_free));
  // Added after listening starts, yet no request slips by: they are dispatched by the main loop,
  // which has not turned in between.
  soup_server_add_handler(
      server_, nullptr,
      [](SoupServer*, SoupMessage* msg, const char* path, GHashTable*, SoupClientContext*,
         gpointer data) {
        auto* self = static_cast<Server*>(data);
        Request r;
        r.method = msg->method;
        r.path = path;
        SoupURI* uri = soup_message_get_uri(msg);
        // The query is null for a URL without "?", and r.query then stays empty.
        if (uri && uri->query) r.query = uri->query;
        // Headers go into a map, so of a name sent twice the last value remains.
        SoupMessageHeadersIter it;
        const char *name, *value;
        soup_message_headers_iter_init(&it, msg->request_headers);
        while (soup_message_headers_iter_next(&it, &name, &value)) r.headers[name] = value;
        if (msg->request_body && msg->request_body->length)
          r.body.assign(msg->request_body->data, msg->request_body->length);
        // Recorded before the handler runs, so the handler's own request is already in requests()
        // and its index is size() - 1 below.
        self->requests_.push_back(r);
        Reply reply = self->handler_(r);
        if (reply.hold) {
          // Pausing keeps the server from sending the unfinished response when this callback
          // returns; the added reference keeps the message alive until release() or the destructor
          // drops it.
          soup_server_pause_message(self->server_, msg);
          self->held_.push_back({self->requests_.size() - 1, g_object_ref(msg), reply});
          return;
        }
        soup_message_set_status(msg, reply.status);
        soup_message_set_response(msg, reply.content_type.c_str(), SOUP_MEMORY_COPY,
                                  reply.body.data(), reply.body.size());
      },
      this, nullptr);
}

size_t Server::held() const { return held_.size(); }

// The index counts all requests, not just held ones: with requests 1 and 2 held, release(2)
// answers the later one first, and a second release(2) gives false.
bool Server::release(size_t i) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->request != i) continue;
    auto* msg = static_cast<SoupMessage*>(it->msg);
    soup_message_set_status(msg, it->reply.status);
    soup_message_set_response(msg, it->reply.content_type.c_str(), SOUP_MEMORY_COPY,
                              it->reply.body.data(), it->reply.body.size());
    // The response must be complete before the message resumes, since sending starts from here.
    soup_server_unpause_message(server_, msg);
    g_object_unref(msg);
    // Erasing invalidates the iterator, so the loop is left at once.
    held_.erase(it);
    return true;
  }
  return false;
}

Server::~Server() {
  // Replies still held are dropped without being sent.
  for (auto& h : held_) g_object_unref(h.msg);
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::string Server::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

unsigned refused_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // bind() with port 0 made the system choose, and getsockname() fetches that choice.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);  // bound but never listening: connections are refused
  return ntohs(a.sin_port);
}

}  // namespace httptest
