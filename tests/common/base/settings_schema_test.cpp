// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled schema against the catalogue: every key, its type and its default.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "settings_catalogue.hpp"

using namespace settings_test;

namespace {

// The catalogue's initial value as the schema default it must equal ("none" is "").
GVariant* expected_default(const Expected& e) {
  // A std::string, so that the comparisons below look at the text and not at pointers.
  const std::string t = e.type;
  if (t == "as") return g_variant_new_strv(nullptr, 0);
  // A schema string cannot be absent, so none becomes "": "default-map" expects "", while
  // "gpsd-host" expects "localhost".
  if (t == "s") return g_variant_new_string(std::get<Str>(e.initial).value_or("").c_str());
  if (t == "d") return g_variant_new_double(std::get<double>(e.initial));
  if (t == "u") return g_variant_new_uint32(std::get<uint32_t>(e.initial));
  if (t == "i") return g_variant_new_int32(std::get<int32_t>(e.initial));
  if (t == "b") return g_variant_new_boolean(std::get<bool>(e.initial));
  // Reached for "enum", which the caller handles in a branch of its own and never passes here.
  return nullptr;
}

}  // namespace

TEST(SettingsSchema, HasExactlyTheCatalogueKeys) {
  auto schema = TovoSettings::find_schema();
  ASSERT_TRUE(schema);
  std::set<std::string> in_schema;
  for (const auto& k : schema->list_keys()) in_schema.insert(k.raw());
  std::set<std::string> in_catalogue;
  for (const auto& e : catalogue())
    if (e.key) in_catalogue.insert(e.key);
  // 93 rows less the one without a key. The set would swallow a key entered twice, and this count
  // would then fall short.
  EXPECT_EQ(in_catalogue.size(), 92u);
  EXPECT_EQ(in_schema, in_catalogue);
}

TEST(SettingsSchema, KeysHaveTheirTypesAndDefaults) {
  auto schema = TovoSettings::find_schema();
  ASSERT_TRUE(schema);
  for (const auto& e : catalogue()) {
    // A missing key is reported by the test above; asking GLib for a key the schema lacks is a
    // programmer error.
    if (!e.key || !schema->has_key(e.key)) continue;
    SCOPED_TRACE(e.key);
    GSettingsSchemaKey* key = g_settings_schema_get_key(schema->gobj(), e.key);
    const GVariantType* type = g_settings_schema_key_get_value_type(key);
    GVariant* def = g_settings_schema_key_get_default_value(key);
    GVariant* range = g_settings_schema_key_get_range(key);
    const char* form = nullptr;
    GVariant* values = nullptr;
    // "&s" lends a pointer into range, so form is valid only while range is held; "v" hands out a
    // reference of its own, released below.
    g_variant_get(range, "(&sv)", &form, &values);
    if (std::string(e.type) == "enum") {
      EXPECT_TRUE(g_variant_type_equal(type, G_VARIANT_TYPE_STRING));
      EXPECT_STREQ(form, "enum");
    } else {
      EXPECT_TRUE(g_variant_type_equal(type, G_VARIANT_TYPE(e.type)))
          << "type " << g_variant_type_peek_string(type);
      // The store bounds its few limited keys itself; the schema leaves them open.
      EXPECT_STREQ(form, "type");
      // New variants start with a floating reference; sinking it makes this one ours, to match the
      // unref below.
      GVariant* want = g_variant_ref_sink(expected_default(e));
      gchar* got_text = g_variant_print(def, TRUE);
      EXPECT_TRUE(g_variant_equal(def, want)) << "default " << got_text;
      g_free(got_text);
      g_variant_unref(want);
    }
    // The checks above are EXPECTs rather than ASSERTs, so a failed one still reaches these
    // releases.
    g_variant_unref(values);
    g_variant_unref(range);
    g_variant_unref(def);
    g_settings_schema_key_unref(key);
  }
}

// An enumeration key's default is its member numbered 0, and the members carry the
// numbers the program acts on.
TEST(SettingsSchema, EnumerationsHoldTheNumbersThatMatter) {
  auto s = Gio::Settings::create(TovoSettings::schema_id);
  struct Case {
    const char* key;
    std::vector<int> numbers;
  } cases[] = {
      {"forward", {0, 1, 2, 4}},
      {"smartport-fuel-unit", {0, 1, 2}},
      {"speak-amps", {0, 1, 2, 4, 17, 18, 20}},
      {"show-sticks", {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Without the reset, a value left by another test would be read instead of the default.
    s->reset(c.key);
    EXPECT_EQ(s->get_enum(c.key), 0);
    for (int n : c.numbers) {
      // set_enum returns false for a number that is no member of the enumeration.
      EXPECT_TRUE(s->set_enum(c.key, n)) << n;
      EXPECT_EQ(s->get_enum(c.key), n);
    }
    s->reset(c.key);
  }
}
