// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/uri_parser.hpp"

#include <vector>

#include "base/check.hpp"
#include "base/text.hpp"

namespace uri_parser {
namespace {

struct Pieces {
  std::string_view first;
  std::optional<std::string_view> second;
};

// Cuts at the separator and keeps the first two pieces; the second ends at the next
// separator, and anything after that is dropped.
Pieces split2(std::string_view text, std::string_view sep) {
  auto cut = text.find(sep);
  if (cut == std::string_view::npos) return {text, std::nullopt};
  auto rest = text.substr(cut + sep.size());
  return {text.substr(0, cut), rest.substr(0, rest.find(sep))};
}

bool has(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

// Leading decimal digits (no blanks or sign before them); no digits is 0. Saturates
// instead of overflowing.
int leading_number(std::optional<std::string_view> text) {
  if (!text || text->empty() || !text::is_digit(text->front())) return 0;
  return text::leading_int<int>(*text);
}

std::optional<std::string> str(std::optional<std::string_view> piece) {
  if (!piece) return std::nullopt;
  return std::string(*piece);
}

// A text whose first "//" directly follows a ':' has a scheme part.
bool has_scheme_part(std::string_view text, std::size_t* dslash) {
  *dslash = text.find("//");
  return *dslash != std::string_view::npos && *dslash > 0 && text[*dslash - 1] == ':';
}

std::optional<UriParts> parse_without_scheme_part(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  UriParts parts;
  parts.scheme = std::string(text.substr(0, colon));
  std::string_view path = text.substr(colon + 1);
  if (has(path, "?")) {
    auto [before, query] = split2(path, "?");
    path = before;
    if (has(*query, "#")) {
      auto [q, fragment] = split2(*query, "#");
      parts.query = std::string(q);
      parts.fragment = str(fragment);
    } else {
      parts.query = std::string(*query);
    }
  }
  parts.path = std::string(path);
  return parts;
}

void parse_authority(std::string_view authority, UriParts& parts) {
  if (has(authority, "@")) {
    auto [userinfo, hostport] = split2(authority, "@");
    if (has(userinfo, ".") || has(userinfo, ":")) {
      auto [user, pass] = split2(userinfo, has(userinfo, ".") ? "." : ":");
      parts.user = std::string(user);
      parts.pass = str(pass);
    } else {
      parts.user = std::string(userinfo);
      parts.pass = std::string();
    }
    if (has(*hostport, ":")) {
      auto [host, port] = split2(*hostport, ":");
      parts.host = std::string(host);
      parts.port = leading_number(port);
    } else {
      parts.host = std::string(*hostport);
      parts.port = -1;
    }
    return;
  }
  if (has(authority, "[") && has(authority, "]:")) {
    auto [host, port] = split2(authority, "]:");
    parts.host = std::string(host) + "]";
    parts.port = leading_number(port);
  } else if (has(authority, ":") && !has(authority, "[") && !has(authority, "]")) {
    auto [host, port] = split2(authority, ":");
    parts.host = std::string(host);
    parts.port = leading_number(port);
  } else {
    parts.host = std::string(authority);
    parts.port = 0;
  }
}

void parse_path(const std::vector<std::string_view>& segments, UriParts& parts) {
  std::string path = "/";
  for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
    path.append(segments[i]);
    path.push_back('/');
  }
  std::string_view last = segments.back();
  if (has(last, "?")) {
    auto [before, query] = split2(last, "?");
    path.append(before);
    if (has(last, "#")) {
      auto [q, fragment] = split2(*query, "#");
      parts.query = std::string(q);
      parts.fragment = str(fragment);
    } else {
      parts.query = std::string(*query);
    }
  } else if (has(last, "#")) {
    auto [before, fragment] = split2(last, "#");
    path.append(before);
    parts.fragment = str(fragment);
  } else {
    path.append(last);
  }
  parts.path = std::move(path);
}

}  // namespace

std::optional<UriParts> parse(std::string_view text) {
  std::size_t dslash = 0;
  if (!has_scheme_part(text, &dslash)) return parse_without_scheme_part(text);

  UriParts parts;
  auto [first, rest] = split2(text, "//");
  parts.scheme = std::string(first.substr(0, first.size() - 1));
  auto segments = text::split(*rest, '/');
  parse_authority(segments.front(), parts);
  if (segments.size() > 1) parse_path(segments, parts);
  return parts;
}

std::optional<UriParts> parse(const char* text) {
  TOVO_RETURN_VAL_IF_FAIL(text != nullptr, std::nullopt);
  return parse(std::string_view(text));
}

std::string redact_password(std::string_view text) {
  std::size_t dslash = 0;
  std::string out(text);
  if (!has_scheme_part(text, &dslash)) return out;
  std::string_view rest = text.substr(dslash + 2);
  std::string_view authority = rest.substr(0, rest.find('/'));
  // A password holding an '@' of its own ends at the last one.
  auto at = authority.rfind('@');
  if (at == std::string_view::npos) return out;
  std::string_view userinfo = authority.substr(0, at);
  // parse() reads the password after a '.' when there is one, a person after the ':'; the
  // mask starts at whichever comes first, so neither reading leaves a piece of it readable.
  auto sep = userinfo.find_first_of(".:");
  if (sep == std::string_view::npos) return out;
  out.replace(dslash + 2 + sep + 1, at - sep - 1, "****");
  return out;
}

}  // namespace uri_parser
