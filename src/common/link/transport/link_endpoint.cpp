// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/link_endpoint.hpp"

#include <glib.h>

#include "base/text.hpp"
#include "link/transport/default_gateway.hpp"
#include "link/transport/uri_parser.hpp"

namespace link_endpoint {
namespace {

// Leading decimal digits; none, a negative number or one beyond int is 0.
int number(std::string_view text) {
  const int value = text::leading_number<int>(text).value_or(0);
  return value < 0 ? 0 : value;
}

// Hosts come back from the splitter with the brackets of an IPv6 literal kept.
std::string bare_host(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    return host.substr(1, host.size() - 2);
  return host;
}

}  // namespace

std::string device_name(std::string_view text) {
  return std::string(text.substr(0, text.find(' ')));
}

bool is_bt_address(std::string_view name) {
  if (name.size() != 17) return false;
  for (std::size_t i = 2; i < 17; i += 3)
    if (name[i] != ':') return false;
  return true;
}

std::string serial_host() {
  if (const char* env = g_getenv("TOVO_SERIAL_HOST")) return env;
  return default_gateway::lookup();
}

LinkEndpoint parse(std::string_view name, int default_rate,
                   const std::function<std::string()>& serial_host_value) {
  LinkEndpoint ep;
  if (is_bt_address(name)) {
    ep.kind = LinkEndpoint::Kind::BLUETOOTH;
    ep.device = std::string(name);
    return ep;
  }

  std::optional<uri_parser::UriParts> uri;
  if (!name.starts_with('/')) {
    std::string text(name);
    if (auto at = text.find(kSerialHostToken); at != std::string::npos)
      text.replace(at, kSerialHostToken.size(), serial_host_value());
    uri = uri_parser::parse(text);
  }
  if (uri) {
    ep.kind = uri->scheme == "tcp" ? LinkEndpoint::Kind::TCP : LinkEndpoint::Kind::UDP;
    ep.host = bare_host(uri->host.value_or(""));
    ep.port = uri->port > 0 ? uri->port : 0;
    if (uri->path) {
      auto pieces = text::split(*uri->path, ':');
      if (pieces.size() == 2 && !pieces[0].empty()) {
        ep.peer_host = bare_host(std::string(pieces[0].substr(1)));
        ep.peer_port = number(pieces[1]);
      }
    }
    if (uri->query) {
      auto pieces = text::split(*uri->query, '=');
      if (pieces.size() == 2 && pieces[0] == "bind") {
        ep.peer_host = ep.host;
        ep.peer_port = ep.port;
        ep.port = number(pieces[1]);
        ep.host.clear();
      }
    }
    return ep;
  }

  ep.kind = LinkEndpoint::Kind::SERIAL;
  auto pieces = text::split(name, '@');
  if (pieces.size() == 2) {
    ep.device = std::string(pieces[0]);
    ep.rate = number(pieces[1]);
  } else {
    ep.device = std::string(name);
    ep.rate = default_rate;
  }
  return ep;
}

}  // namespace link_endpoint
