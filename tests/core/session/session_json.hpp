// SPDX-License-Identifier: GPL-3.0-or-later
// Reading session log lines back in the tests, with json-glib directly (not through the
// replay's reader), so a fault of the reader cannot hide one of the writer.
#pragma once

#include <json-glib/json-glib.h>

#include <optional>
#include <string>
#include <vector>

namespace sessiontest {

// One parsed line: the member names in file order and the object.
struct Line {
  std::string text;
  std::vector<std::string> keys;
  JsonNode* root = nullptr;

  Line() = default;
  Line(const Line&) = delete;
  Line(Line&& o) noexcept : text(std::move(o.text)), keys(std::move(o.keys)), root(o.root) {
    o.root = nullptr;
  }
  ~Line() {
    if (root) json_node_unref(root);
  }

  JsonObject* obj() const { return json_node_get_object(root); }
  bool has(const char* k) const { return json_object_has_member(obj(), k); }
  std::string str(const char* k) const { return json_object_get_string_member(obj(), k); }
  int64_t num(const char* k) const { return json_object_get_int_member(obj(), k); }
  double dbl(const char* k) const { return json_object_get_double_member(obj(), k); }
  bool boolean(const char* k) const { return json_object_get_boolean_member(obj(), k); }
  JsonNodeType kind(const char* k) const {
    return json_node_get_node_type(json_object_get_member(obj(), k));
  }
  // The value as the JSON text wrote it: "int", "double", "string", "bool", "null"...
  std::string value_type(const char* k) const {
    JsonNode* n = json_object_get_member(obj(), k);
    if (JSON_NODE_HOLDS_NULL(n)) return "null";
    if (!JSON_NODE_HOLDS_VALUE(n)) return "container";
    switch (json_node_get_value_type(n)) {
      case G_TYPE_INT64: return "int";
      case G_TYPE_DOUBLE: return "double";
      case G_TYPE_STRING: return "string";
      case G_TYPE_BOOLEAN: return "bool";
      default: return "other";
    }
  }
};

inline std::optional<Line> parse(const std::string& text) {
  JsonParser* p = json_parser_new();
  Line l;
  l.text = text;
  bool ok = json_parser_load_from_data(p, text.c_str(), -1, nullptr) && json_parser_get_root(p) &&
            JSON_NODE_HOLDS_OBJECT(json_parser_get_root(p));
  if (ok) {
    l.root = json_node_copy(json_parser_get_root(p));
    // json-glib keeps members in insertion order.
    GList* members = json_object_get_members(json_node_get_object(l.root));
    for (GList* m = members; m; m = m->next) l.keys.emplace_back(static_cast<char*>(m->data));
    g_list_free(members);
  }
  g_object_unref(p);
  if (!ok) return std::nullopt;
  return l;
}

}  // namespace sessiontest
