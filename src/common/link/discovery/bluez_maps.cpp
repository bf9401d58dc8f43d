// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_maps.hpp"

#include "base/gobj.hpp"

namespace bluez {
namespace {

bool is_type(const Glib::VariantBase& v, const char* type) {
  return v.gobj() && g_variant_is_of_type(const_cast<GVariant*>(v.gobj()), G_VARIANT_TYPE(type));
}

GVariant* raw(const Glib::VariantBase& v) { return const_cast<GVariant*>(v.gobj()); }

}  // namespace

std::optional<PropMap> decode_properties(const Glib::VariantBase& a_sv) {
  if (!is_type(a_sv, "a{sv}")) return std::nullopt;
  PropMap out;
  GVariantIter it;
  g_variant_iter_init(&it, raw(a_sv));
  const char* key = nullptr;
  GVariant* value = nullptr;
  // "&s" borrows the key; "v" hands over a reference to the unwrapped value.
  while (g_variant_iter_next(&it, "{&sv}", &key, &value))
    out.insert_or_assign(key, Glib::VariantBase(value, false));
  return out;
}

std::optional<InterfaceMap> decode_interfaces(const Glib::VariantBase& a_sa_sv) {
  if (!is_type(a_sa_sv, "a{sa{sv}}")) return std::nullopt;
  InterfaceMap out;
  GVariantIter it;
  g_variant_iter_init(&it, raw(a_sa_sv));
  const char* name = nullptr;
  GVariant* props = nullptr;
  while (g_variant_iter_next(&it, "{&s@a{sv}}", &name, &props)) {
    Glib::VariantBase holder(props, false);
    out.insert_or_assign(name, *decode_properties(holder));
  }
  return out;
}

std::optional<ObjectMap> decode_objects(const Glib::VariantBase& a_oa_sa_sv) {
  if (!is_type(a_oa_sa_sv, "a{oa{sa{sv}}}")) return std::nullopt;
  ObjectMap out;
  GVariantIter it;
  g_variant_iter_init(&it, raw(a_oa_sa_sv));
  const char* path = nullptr;
  GVariant* ifaces = nullptr;
  while (g_variant_iter_next(&it, "{&o@a{sa{sv}}}", &path, &ifaces)) {
    Glib::VariantBase holder(ifaces, false);
    out.insert_or_assign(path, *decode_interfaces(holder));
  }
  return out;
}

Glib::VariantBase encode_properties(const PropMap& props) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : props)
    if (value.gobj()) g_variant_builder_add(&b, "{sv}", name.c_str(), raw(value));
  return Glib::VariantBase(g_variant_builder_end(&b));
}

Glib::VariantBase encode_interfaces(const InterfaceMap& interfaces) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sa{sv}}"));
  for (const auto& [name, props] : interfaces)
    g_variant_builder_add(&b, "{s@a{sv}}", name.c_str(), raw(encode_properties(props)));
  return Glib::VariantBase(g_variant_builder_end(&b));
}

Glib::VariantBase encode_objects(const ObjectMap& objects) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{oa{sa{sv}}}"));
  for (const auto& [path, interfaces] : objects) {
    // A path that is no object path cannot go on the wire; the object is left out.
    if (!g_variant_is_object_path(path.c_str())) continue;
    g_variant_builder_add(&b, "{o@a{sa{sv}}}", path.c_str(), raw(encode_interfaces(interfaces)));
  }
  return Glib::VariantBase(g_variant_builder_end(&b));
}

std::optional<std::string> as_string(const Glib::VariantBase& v) {
  if (!is_type(v, "s") && !is_type(v, "o")) return std::nullopt;
  return std::string(g_variant_get_string(raw(v), nullptr));
}

std::optional<bool> as_bool(const Glib::VariantBase& v) {
  if (!is_type(v, "b")) return std::nullopt;
  return g_variant_get_boolean(raw(v)) != FALSE;
}

std::optional<std::uint32_t> as_uint(const Glib::VariantBase& v) {
  if (is_type(v, "u")) return g_variant_get_uint32(raw(v));
  if (is_type(v, "q")) return g_variant_get_uint16(raw(v));
  return std::nullopt;
}

std::optional<std::vector<std::string>> as_strv(const Glib::VariantBase& v) {
  if (!is_type(v, "as")) return std::nullopt;
  std::vector<std::string> out;
  GVariantIter it;
  g_variant_iter_init(&it, raw(v));
  const char* s = nullptr;
  while (g_variant_iter_next(&it, "&s", &s)) out.emplace_back(s);
  return out;
}

std::string prop_string(const PropMap& props, const std::string& key) {
  auto it = props.find(key);
  if (it == props.end()) return {};
  return as_string(it->second).value_or(std::string());
}

std::vector<std::string> prop_strv(const PropMap& props, const std::string& key) {
  auto it = props.find(key);
  if (it == props.end()) return {};
  return as_strv(it->second).value_or(std::vector<std::string>());
}

std::string print(const Glib::VariantBase& v) {
  if (!v.gobj()) return {};
  gobj::Str text{g_variant_print(raw(v), FALSE)};
  return text.get();
}

}  // namespace bluez
