// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/session_log_record.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "base/gobj.hpp"

namespace {

// Converting a double outside the target range is undefined in C++, so the limits are tested
// first: 1e19 gives the largest int64, while -3.7 is in range and truncates to -3.
int64_t clamp_to_i64(double v) {
  if (std::isnan(v)) return 0;
  // 2^63 is exactly representable; anything at or beyond it is out of range.
  constexpr double lim = 9223372036854775808.0;
  if (v >= lim) return std::numeric_limits<int64_t>::max();
  if (v <= -lim) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

std::optional<SessionLogRecord> SessionLogRecord::parse(std::string_view line, std::string& error) {
  gobj::Ref<JsonParser> parser{json_parser_new()};
  GError* err = nullptr;
  std::string text(line);
  if (!json_parser_load_from_data(parser.get(), text.data(), static_cast<gssize>(text.size()),
                                  &err)) {
    error = err ? err->message : "parse error";
    if (err) g_error_free(err);
    return std::nullopt;
  }
  JsonNode* root = json_parser_get_root(parser.get());
  // A bare array or number can be valid JSON too, but it has no members to look up.
  if (!root || !JSON_NODE_HOLDS_OBJECT(root)) {
    error = "not a JSON object";
    return std::nullopt;
  }
  // The parser owns its root and is released on return, so the record takes a copy of its own.
  return SessionLogRecord(json_node_copy(root));
}

SessionLogRecord::SessionLogRecord(const SessionLogRecord& o)
    : root_(o.root_ ? json_node_copy(o.root_) : nullptr) {}

// The argument is already a copy or a moved value. After the swap it holds the old node and frees
// it on return, which also makes self-assignment work.
SessionLogRecord& SessionLogRecord::operator=(SessionLogRecord o) noexcept {
  std::swap(root_, o.root_);
  return *this;
}

SessionLogRecord::~SessionLogRecord() {
  // A moved-from record has no node left to release.
  if (root_) json_node_unref(root_);
}

// The node returned is borrowed and belongs to the record. Null means a missing key or a
// moved-from record.
JsonNode* SessionLogRecord::member(const char* key) const {
  if (!root_) return nullptr;
  JsonObject* obj = json_node_get_object(root_);
  return obj ? json_object_get_member(obj, key) : nullptr;
}

// A member written as JSON null counts as present, although get_int reads it as 0.
bool SessionLogRecord::has(const char* key) const { return member(key) != nullptr; }

std::string SessionLogRecord::type() const { return get_string("type").value_or(std::string()); }

int64_t SessionLogRecord::get_int(const char* key) const {
  JsonNode* n = member(key);
  if (!n || !JSON_NODE_HOLDS_VALUE(n)) return 0;
  // The parser stores whole numbers as int64 and those with a fraction or exponent as double, so
  // both kinds are accepted whatever the field expects. A quoted "12" is a string and reads as 0.
  switch (json_node_get_value_type(n)) {
    case G_TYPE_INT64: return json_node_get_int(n);
    case G_TYPE_DOUBLE: return clamp_to_i64(json_node_get_double(n));
    case G_TYPE_BOOLEAN: return json_node_get_boolean(n) ? 1 : 0;
    default: return 0;
  }
}

double SessionLogRecord::get_double(const char* key) const {
  JsonNode* n = member(key);
  if (!n || !JSON_NODE_HOLDS_VALUE(n)) return 0.0;
  switch (json_node_get_value_type(n)) {
    // Integers beyond 2^53 may lose their low bits here.
    case G_TYPE_INT64: return static_cast<double>(json_node_get_int(n));
    case G_TYPE_DOUBLE: return json_node_get_double(n);
    case G_TYPE_BOOLEAN: return json_node_get_boolean(n) ? 1.0 : 0.0;
    default: return 0.0;
  }
}

std::optional<std::string> SessionLogRecord::get_string(const char* key) const {
  JsonNode* n = member(key);
  if (!n || !JSON_NODE_HOLDS_VALUE(n) || json_node_get_value_type(n) != G_TYPE_STRING)
    return std::nullopt;
  const char* s = json_node_get_string(n);
  return s ? std::optional<std::string>(s) : std::nullopt;
}

std::optional<bool> SessionLogRecord::get_bool(const char* key) const {
  JsonNode* n = member(key);
  if (!n || !JSON_NODE_HOLDS_VALUE(n)) return std::nullopt;
  // Stricter than get_int: 1 reads as true, but 1.0 counts as absent.
  switch (json_node_get_value_type(n)) {
    case G_TYPE_BOOLEAN: return json_node_get_boolean(n) != FALSE;
    case G_TYPE_INT64: return json_node_get_int(n) != 0;
    default: return std::nullopt;
  }
}
