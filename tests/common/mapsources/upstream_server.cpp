// SPDX-License-Identifier: GPL-3.0-or-later
#include "upstream_server.hpp"

// Binds a loopback listener to port 0, so the system picks a free port, then reads that port back
// from the server's URI list for port() and base(). If listening fails the list is empty and port_
// stays 0.
UpstreamServer::UpstreamServer() {
  loop_.run([this] {
    server_ = soup_server_new(nullptr, nullptr);
    // The null path makes this the default handler, so requests arrive here whatever their path
    // and the handler does the routing.
    soup_server_add_handler(server_, nullptr, &UpstreamServer::handler, this, nullptr);
    GInetAddress* lo = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* sa = g_inet_socket_address_new(lo, 0);
    soup_server_listen(server_, sa, SoupServerListenOptions(0), nullptr);
    g_object_unref(sa);
    g_object_unref(lo);
    GSList* uris = soup_server_get_uris(server_);
    if (uris) port_ = soup_uri_get_port(static_cast<SoupURI*>(uris->data));
    // The caller owns both the list and the URIs in it.
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(soup_uri_free));
  });
}

UpstreamServer::~UpstreamServer() {
  loop_.run([this] {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  });
}

void UpstreamServer::set_metadata(std::string reply, unsigned status) {
  // mu_ is shared with the handler, so replies can be changed while the server is running.
  std::lock_guard<std::mutex> l(mu_);
  metadata_ = std::move(reply);
  metadata_status_ = status;
}

void UpstreamServer::set_missing(std::set<std::string> qks) {
  std::lock_guard<std::mutex> l(mu_);
  missing_ = std::move(qks);
}

void UpstreamServer::set_tile_body(std::string body) {
  std::lock_guard<std::mutex> l(mu_);
  tile_body_ = std::move(body);
}

std::vector<std::string> UpstreamServer::requests() {
  std::lock_guard<std::mutex> l(mu_);
  return requests_;
}

void UpstreamServer::handler(SoupServer*, SoupMessage* msg, const char* path, GHashTable*,
                             SoupClientContext*, gpointer p) {
  auto* self = static_cast<UpstreamServer*>(p);
  // Held for the whole request, so one reply never mixes old and new settings.
  std::lock_guard<std::mutex> l(self->mu_);
  SoupURI* uri = soup_message_get_uri(msg);
  std::string full = path;
  if (uri && soup_uri_get_query(uri)) full += std::string("?") + soup_uri_get_query(uri);
  // Recorded before routing, so refused and missing paths show up in requests() too.
  self->requests_.push_back(full);
  std::string sp = path;
  if (sp.rfind("/REST/V1/Imagery/Metadata/", 0) == 0) {
    soup_message_set_status(msg, self->metadata_status_);
    // With another status the reply carries no body.
    if (self->metadata_status_ == 200)
      soup_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, self->metadata_.data(),
                                self->metadata_.size());
    return;
  }
  const std::string pre = "/tiles/a";
  const std::string post = ".jpeg";
  if (sp.rfind(pre, 0) == 0 && sp.size() >= pre.size() + post.size() &&
      sp.compare(sp.size() - post.size(), post.size(), post) == 0) {
    // For "/tiles/a012.jpeg", 16 characters less 8 and 5 leave the 3 of "012".
    std::string qk = sp.substr(pre.size(), sp.size() - pre.size() - post.size());
    if (self->missing_.count(qk)) {
      soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
      return;
    }
    const std::string body = self->tile_body_.empty() ? "tile:" + qk : self->tile_body_;
    // Copied because body is a local that ends with this call.
    soup_message_set_response(msg, "image/jpeg", SOUP_MEMORY_COPY, body.data(), body.size());
    soup_message_set_status(msg, SOUP_STATUS_OK);
    return;
  }
  // Unknown paths answer 403, which a test can tell from the 404 of a missing tile.
  soup_message_set_status(msg, SOUP_STATUS_FORBIDDEN);
}
