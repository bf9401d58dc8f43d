// SPDX-License-Identifier: GPL-3.0-or-later
// A blocking HTTP request for the proxy tests.
#pragma once

#include <libsoup/soup.h>

#include <string>

struct HttpReply {
  unsigned status = 0;
  std::string body;
  std::string server, content_type, content_length, last_modified, accept_ranges;
};

inline HttpReply http_request(const char* method, const std::string& url) {
  HttpReply r;
  SoupSession* s = soup_session_new_with_options(SOUP_SESSION_TIMEOUT, 10u, nullptr);
  SoupMessage* m = soup_message_new(method, url.c_str());
  r.status = soup_session_send_message(s, m);
  if (m->response_body && m->response_body->length)
    r.body.assign(m->response_body->data, size_t(m->response_body->length));
  auto hdr = [m](const char* n) {
    const char* v = soup_message_headers_get_one(m->response_headers, n);
    return std::string(v ? v : "");
  };
  r.server = hdr("Server");
  r.content_type = hdr("Content-Type");
  r.content_length = hdr("Content-Length");
  r.last_modified = hdr("Last-Modified");
  r.accept_ranges = hdr("Accept-Ranges");
  g_object_unref(m);
  g_object_unref(s);
  return r;
}
