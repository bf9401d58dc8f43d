// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission/json_io.hpp"

#include "base/gobj.hpp"
#include "base/text_file.hpp"
#include "mission/mission_files.hpp"

#include <glib.h>
#include <json-glib/json-glib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace json_io {

namespace {

// Converts missions to and from JSON text. from_json refuses empty or too deeply nested text
// before the recursive parser sees it, then builds a Mission per segment: parse_segment hands
// "meta" to parse_meta and "mission" to parse_items, in the order the text has them. to_json goes
// the other way through encode_mission and then drops a suffix the generator leaves on exponent
// numbers. Reading is lenient about single values, which fall back to 0 or an empty string, while
// a document that is no JSON object is refused with a reason.
std::optional<std::vector<Mission>> refuse(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

JsonNode* member(JsonObject* o, const char* name) {
  return o ? json_object_get_member(o, name) : nullptr;
}

JsonObject* as_object(JsonNode* n) {
  return n && JSON_NODE_HOLDS_OBJECT(n) ? json_node_get_object(n) : nullptr;
}

JsonArray* as_array(JsonNode* n) {
  return n && JSON_NODE_HOLDS_ARRAY(n) ? json_node_get_array(n) : nullptr;
}

// The limits are tested before the cast because converting a double outside the int range is
// undefined. 3e9 gives INT32_MAX, -3.7 loses its fraction and gives -3, and infinity gives 0, not
// the limit.
int32_t clamp_int(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A number of any JSON kind as an int; anything else reads as 0.
int32_t as_int(JsonNode* n) {
  if (!n || !JSON_NODE_HOLDS_VALUE(n)) return 0;
  switch (json_node_get_value_type(n)) {
    case G_TYPE_INT64: {
      const gint64 v = json_node_get_int(n);
      return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    }
    case G_TYPE_DOUBLE: return clamp_int(json_node_get_double(n));
    case G_TYPE_BOOLEAN: return json_node_get_boolean(n) ? 1 : 0;
    default: return 0;
  }
}

double as_double(JsonNode* n) {
  if (!n || !JSON_NODE_HOLDS_VALUE(n)) return 0.0;
  switch (json_node_get_value_type(n)) {
    // A coordinate written without a decimal point, such as 51, arrives as an integer.
    case G_TYPE_INT64: return static_cast<double>(json_node_get_int(n));
    case G_TYPE_DOUBLE: {
      // The parser turns 1e400 into infinity, which no mission can use or write back.
      const double v = json_node_get_double(n);
      return std::isfinite(v) ? v : 0.0;
    }
    case G_TYPE_BOOLEAN: return json_node_get_boolean(n) ? 1.0 : 0.0;
    default: return 0.0;
  }
}

const char* as_string(JsonNode* n) {
  if (!n || !JSON_NODE_HOLDS_VALUE(n) || json_node_get_value_type(n) != G_TYPE_STRING) return "";
  const char* s = json_node_get_string(n);
  return s ? s : "";
}

void parse_details(JsonObject* o, Mission& m) {
  JsonObjectIter iter;
  const char* name;
  JsonNode* v;
  json_object_iter_init_ordered(&iter, o);
  while (json_object_iter_next_ordered(&iter, &name, &v)) {
    if (std::strcmp(name, "distance") == 0)
      m.distance = as_double(v);
    else if (std::strcmp(name, "nav-speed") == 0)
      m.nav_speed = as_double(v);
    else if (std::strcmp(name, "fly-time") == 0)
      m.fly_time = as_int(v);
    else if (std::strcmp(name, "loiter-time") == 0)
      m.loiter_time = as_int(v);
  }
}

// home-x is a longitude and home-y a latitude, as parse_items uses them. Names such as "save-date"
// and "generator", which encode_mission writes, have no branch here and are ignored.
void parse_meta(JsonObject* o, Mission& m) {
  JsonObjectIter iter;
  const char* name;
  JsonNode* v;
  json_object_iter_init_ordered(&iter, o);
  while (json_object_iter_next_ordered(&iter, &name, &v)) {
    if (std::strcmp(name, "zoom") == 0) {
      m.zoom = static_cast<uint32_t>(as_int(v));
    } else if (std::strcmp(name, "cx") == 0) {
      m.cx = as_double(v);
    } else if (std::strcmp(name, "cy") == 0) {
      m.cy = as_double(v);
    } else if (std::strcmp(name, "home-x") == 0) {
      m.homex = as_double(v);
    } else if (std::strcmp(name, "home-y") == 0) {
      m.homey = as_double(v);
    } else if (std::strcmp(name, "details") == 0) {
      if (JsonObject* d = as_object(v)) parse_details(d, m);
    }
  }
}

// Builds the item list while widening the mission's altitude maximum and bounding box, and hands
// the list over only at the end. An array element that is no object is skipped, so the list can be
// shorter than the array.
void parse_items(JsonArray* a, Mission& m) {
  std::vector<MissionItem> items;
  const guint n = json_array_get_length(a);
  items.reserve(n);
  for (guint i = 0; i < n; i++) {
    JsonObject* o = as_object(json_array_get_element(a, i));
    if (!o) continue;
    MissionItem it;
    it.no = as_int(member(o, "no"));
    it.action = msp::lookup_name(as_string(member(o, "action")));
    it.lat = as_double(member(o, "lat"));
    it.lon = as_double(member(o, "lon"));
    if (JsonNode* alt = member(o, "alt")) {
      it.alt = as_int(alt);
      if (it.alt > m.max_alt) m.max_alt = it.alt;
    }
    it.param1 = as_int(member(o, "p1"));
    it.param2 = as_int(member(o, "p2"));
    it.param3 = as_int(member(o, "p3"));
    if (JsonNode* flag = member(o, "flag")) {
      it.flag = static_cast<uint8_t>(as_int(flag) & 0xff);
      // Only the home known at this point: "meta" has to come before "mission".
      if (it.flag == MissionItem::FLAG_HOME) {
        // Each coordinate is filled in separately and only when it is exactly 0. This happens
        // before the box test below, so the box takes in the home position and not the 0.
        if (it.lat == 0.0) it.lat = m.homey;
        if (it.lon == 0.0) it.lon = m.homex;
      }
    }
    // These actions stay out of the box: a JUMP stored with lat and lon 0 would otherwise stretch
    // it to that point.
    if (!(it.is(MSPAction::RTH) || it.is(MSPAction::JUMP) || it.is(MSPAction::SET_HEAD))) {
      if (it.lat > m.maxy) m.maxy = it.lat;
      if (it.lat < m.miny) m.miny = it.lat;
      if (it.lon > m.maxx) m.maxx = it.lon;
      if (it.lon < m.minx) m.minx = it.lon;
    }
    items.push_back(it);
  }
  m.update_meta(std::move(items));
}

// Walks the members in document order instead of asking for them by name, which is what makes the
// place of "meta" matter. A part of the wrong type is ignored, and an object with neither part
// gives a default Mission.
Mission parse_segment(JsonObject* o) {
  Mission m;
  JsonObjectIter iter;
  const char* name;
  JsonNode* v;
  json_object_iter_init_ordered(&iter, o);
  while (json_object_iter_next_ordered(&iter, &name, &v)) {
    if (std::strcmp(name, "meta") == 0) {
      if (JsonObject* meta = as_object(v)) parse_meta(meta, m);
    } else if (std::strcmp(name, "mission") == 0) {
      if (JsonArray* items = as_array(v)) parse_items(items, m);
    }
  }
  return m;
}

// JSON has no infinity or NaN; such a value is written as null, which reads back as 0.
void add_number(JsonBuilder* b, double v) {
  if (std::isfinite(v))
    json_builder_add_double_value(b, v);
  else
    json_builder_add_null_value(b);
}

// json-glib 1.6 appends ".0" to every double printed without a '.', exponent forms
// included, so 1e-08 comes out as the invalid number 1e-08.0. Drop that suffix from
// numbers outside strings.
void mend_exponents(std::string& text) {
  // Copies the text and leaves out only the unwanted suffix. For 1e-08.0 the "e" follows a digit,
  // j runs past "-08" to the dot, those characters are copied, and i is moved onto the final 0 so
  // that the loop goes on after it. The result is 1e-08.
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    out.push_back(c);
    if (in_string) {
      if (c == '\\' && i + 1 < text.size())
        out.push_back(text[++i]);
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    // The digit before it tells an exponent from the letter in true or false.
    if ((c == 'e' || c == 'E') && i > 0 && g_ascii_isdigit(text[i - 1])) {
      size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) j++;
      const size_t digits = j;
      while (j < text.size() && g_ascii_isdigit(text[j])) j++;
      if (j == digits) continue;
      out.append(text, i + 1, j - i - 1);
      i = j - 1;
      if (j + 1 < text.size() && text[j] == '.' && text[j + 1] == '0' &&
          (j + 2 == text.size() || !g_ascii_isdigit(text[j + 2])))
        i = j + 1;
    }
  }
  text.swap(out);
}

// Writes one complete object at the builder's current position, so it serves both as the whole
// document and as an element of the "missions" array. Every begin needs its matching end, and
// every value inside an object needs its name first.
void encode_mission(JsonBuilder* b, const Mission& m, const std::string& date) {
  json_builder_begin_object(b);
  json_builder_set_member_name(b, "meta");
  json_builder_begin_object(b);
  json_builder_set_member_name(b, "save-date");
  json_builder_add_string_value(b, date.c_str());
  json_builder_set_member_name(b, "cx");
  add_number(b, m.cx);
  json_builder_set_member_name(b, "cy");
  add_number(b, m.cy);
  json_builder_set_member_name(b, "details");
  json_builder_begin_object(b);
  json_builder_set_member_name(b, "distance");
  add_number(b, m.distance);
  json_builder_end_object(b);
  json_builder_set_member_name(b, "generator");
  json_builder_add_string_value(b, "tovo");
  json_builder_end_object(b);

  json_builder_set_member_name(b, "mission");
  json_builder_begin_array(b);
  const auto items = m.ways();
  for (size_t k = 0; k < items.size(); k++) {
    const MissionItem& it = items[k];
    json_builder_begin_object(b);
    json_builder_set_member_name(b, "no");
    // The number comes from the position, not from the item's no: items numbered 4, 7 and 9 are
    // written as 1, 2 and 3.
    json_builder_add_int_value(b, static_cast<gint64>(k) + 1);
    json_builder_set_member_name(b, "action");
    json_builder_add_string_value(b, msp::get_wpname(it.action).c_str());
    json_builder_set_member_name(b, "lat");
    add_number(b, it.lat);
    json_builder_set_member_name(b, "lon");
    add_number(b, it.lon);
    json_builder_set_member_name(b, "alt");
    json_builder_add_int_value(b, it.alt);
    json_builder_set_member_name(b, "p1");
    json_builder_add_int_value(b, it.param1);
    json_builder_set_member_name(b, "p2");
    json_builder_add_int_value(b, it.param2);
    json_builder_set_member_name(b, "p3");
    json_builder_add_int_value(b, it.param3);
    json_builder_set_member_name(b, "flag");
    json_builder_add_int_value(b, it.flag);
    json_builder_end_object(b);
  }
  json_builder_end_array(b);
  json_builder_end_object(b);
}

}  // namespace

// Counts open brackets on the raw text, without recursion. Brackets inside strings do not count,
// and a surplus closing bracket leaves the depth at 0, because the unsigned counter would wrap. It
// does not judge validity: text of exactly MAX_DEPTH levels passes and goes on to the parser.
bool too_deep(std::string_view text) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        i++;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_DEPTH) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      depth--;
    }
  }
  return false;
}

std::optional<std::vector<Mission>> from_json(std::string_view text, std::string* error) {
  std::vector<Mission> out;
  if (text.empty()) return refuse(error, "empty mission text");
  if (too_deep(text)) return refuse(error, "JSON nested too deeply");
  gobj::Ref<JsonParser> parser(json_parser_new());
  gobj::Error err;
  if (!json_parser_load_from_data(parser.get(), text.data(), static_cast<gssize>(text.size()),
                                  err.out()))
    return refuse(error, "not valid JSON: " + err.message("parse error"));
  JsonObject* root = as_object(json_parser_get_root(parser.get()));
  if (!root) return refuse(error, "not a mission document");
  if (JsonNode* set = member(root, "missions")) {
    JsonArray* a = as_array(set);
    // A "missions" that is no array gives an empty list, which counts as success; only nullopt is
    // a failure.
    if (!a) return out;
    const guint n = json_array_get_length(a);
    for (guint i = 0; i < n; i++)
      if (JsonObject* seg = as_object(json_array_get_element(a, i)))
        out.push_back(parse_segment(seg));
  } else {
    out.push_back(parse_segment(root));
  }
  return out;
}

std::optional<std::vector<Mission>> read_json_file(const std::string& path, std::string* error) {
  std::string text, reason;
  if (!text_file::read_regular(path, text, &reason)) return refuse(error, path + ": " + reason);
  auto missions = from_json(text, &reason);
  if (!missions) return refuse(error, path + ": " + reason);
  return missions;
}

std::string to_json(std::span<const Mission> missions, bool pretty) {
  // Taken once, so all missions of one document carry the same date.
  const std::string date = mission_files::save_date();
  gobj::Ref<JsonBuilder> b(json_builder_new());
  // A single mission is written bare; none or several are wrapped, so an empty span gives an
  // object with an empty "missions" array. from_json reads both forms.
  if (missions.size() == 1) {
    encode_mission(b.get(), missions[0], date);
  } else {
    json_builder_begin_object(b.get());
    json_builder_set_member_name(b.get(), "missions");
    json_builder_begin_array(b.get());
    for (const Mission& m : missions) encode_mission(b.get(), m, date);
    json_builder_end_array(b.get());
    json_builder_end_object(b.get());
  }
  JsonNode* root = json_builder_get_root(b.get());
  gobj::Ref<JsonGenerator> gen(json_generator_new());
  json_generator_set_root(gen.get(), root);
  json_generator_set_pretty(gen.get(), pretty);
  if (pretty) {
    json_generator_set_indent(gen.get(), 1);
    json_generator_set_indent_char(gen.get(), ' ');
  }
  gsize len = 0;
  gobj::Str text(json_generator_to_data(gen.get(), &len));
  json_node_unref(root);
  std::string out = text ? std::string(text.get(), len) : std::string();
  mend_exponents(out);
  return out;
}

bool to_json_file(const std::string& path, std::span<const Mission> missions, std::string* error) {
  return mission_files::write_atomically(path, to_json(missions, false), error);
}

}  // namespace json_io
