// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/tovo_settings.hpp"

#include <gio/gio.h>
#include <giomm/init.h>
#include <giomm/settingsschemakey.h>
#include <giomm/settingsschemasource.h>
#include <glibmm/miscutils.h>

#include <cstdio>
#include <cstdlib>

#include "base/tovo_log.hpp"

#ifndef TOVO_SCHEMA_INSTALL_DIR
// Only a fallback for builds that define no folder. schema_problem() puts it into its message and
// nothing here opens it as a path, so wording can stand in for a real folder.
#define TOVO_SCHEMA_INSTALL_DIR "the system's glib-2.0/schemas folder"
#endif

// Starts out empty. create() returns a store without placing it here, so the caller has to assign
// it.
std::shared_ptr<TovoSettings> tovo_conf;

using settings::Correction;
using settings::Kind;
using settings::Value;

// Joins a property's description to its typed accessors, so code working by key or by name can
// handle every kind through one Value type. Being a nested type built in a member function, it
// also reaches the private setters of read-only rows; only set_property_value() checks `writable`.
struct TovoSettings::Row {
  settings::PropertyInfo info;
  Value (*get)(const TovoSettings&);
  // The Value must hold the alternative of the row's kind, or std::get throws. read_row() ensures
  // this by switching on the kind, set_property_value() by comparing indices.
  void (*set)(TovoSettings&, Value&&);
};

std::span<const TovoSettings::Row> TovoSettings::rows() {
#define TOVO_SETTINGS_ROW(kind, id, prop, key, init, access, corr)                                 \
  Row{{prop, key, Kind::kind, Correction::corr, std::string_view(#access) == "RW"},                \
      [](const TovoSettings& s) -> Value { return s.get_##id(); },                                 \
      [](TovoSettings& s, Value&& v) { s.set_##id(std::get<settings::value_t<Kind::kind>>(v)); }},
  // Built once and never moved. read_row() derives a row's index from its address, and readable_
  // follows the same order, so both depend on this one table.
  static const Row table[] = {TOVO_SETTINGS_PROPERTIES(TOVO_SETTINGS_ROW)};
#undef TOVO_SETTINGS_ROW
  return table;
}

std::span<const settings::PropertyInfo> TovoSettings::properties() {
  static const std::vector<settings::PropertyInfo> infos = [] {
    std::vector<settings::PropertyInfo> v;
    // The settings object has no row, so entries here sit one above their row: "devices" is row 0
    // but property 1.
    v.push_back({"settings", nullptr, Kind::Object, Correction::None, false});
    for (const auto& r : rows()) v.push_back(r.info);
    return v;
  }();
  return infos;
}

namespace {

// The GVariant type the store reads a row's key as.
const char* variant_type(Kind kind) {
  switch (kind) {
    case Kind::Strv: return "as";
    case Kind::Str: return "s";
    case Kind::Double: return "d";
    case Kind::Uint: return "u";
    case Kind::Int: return "i";
    case Kind::Bool: return "b";
    // GSettings stores an enumeration as its member's name, hence a string type. key_fits() must
    // look at the key's range to tell it from plain text.
    case Kind::Enum: return "s";
    case Kind::Object: break;
  }
  return "";
}

// Whether `schema` has `key` in the form the store reads it.
bool key_fits(const Glib::RefPtr<Gio::SettingsSchema>& schema, const char* key, Kind kind) {
  // Must come before the key is fetched, since GLib treats asking for an unknown key as a fatal
  // programming error. An empty schema simply fits nothing.
  if (!schema || !schema->has_key(key)) return false;
  GSettingsSchemaKey* k = g_settings_schema_get_key(schema->gobj(), key);
  bool fits = g_variant_type_equal(g_settings_schema_key_get_value_type(k),
                                   G_VARIANT_TYPE(variant_type(kind)));
  if (fits && kind == Kind::Enum) {
    GVariant* range = g_settings_schema_key_get_range(k);
    const char* form = nullptr;
    GVariant* detail = nullptr;
    // `form` is borrowed from `range`, so it is compared before `range` is released. `detail` is a
    // reference of its own and needs its own unref.
    g_variant_get(range, "(&sv)", &form, &detail);
    fits = g_strcmp0(form, "enum") == 0;
    g_variant_unref(detail);
    g_variant_unref(range);
  }
  g_settings_schema_key_unref(k);
  return fits;
}

void apply(Correction c, Value& v) {
  switch (c) {
    case Correction::None: break;
    case Correction::EmptyList: {
      auto& l = std::get<std::optional<std::vector<std::string>>>(v);
      if (!l) l.emplace();
      break;
    }
    case Correction::EmptyIsNone: {
      auto& s = std::get<std::optional<std::string>>(v);
      if (s && s->empty()) s.reset();
      break;
    }
    case Correction::SpeakInterval: {
      auto& u = std::get<uint32_t>(v);
      // Zero passes through unchanged: 0 stays 0, 1 and 14 become 15, and 20 stays 20.
      if (u > 0 && u < 15) u = 15;
      break;
    }
    case Correction::DistanceUnit: {
      auto& u = std::get<uint32_t>(v);
      if (u > 2) u = 0;
      break;
    }
    case Correction::SpeedUnit: {
      auto& u = std::get<uint32_t>(v);
      if (u > 3) u = 0;
      break;
    }
  }
}

}  // namespace

TovoSettings::TovoSettings() {
  Gio::init();
  schema_ = find_schema();
  if (schema_) {
    settings_ = Glib::wrap(g_settings_new_full(schema_->gobj(), nullptr, nullptr));
    // The store derives from sigc::trackable, so this connection ends with the store and no
    // handler runs on a destroyed object.
    settings_->signal_changed().connect(sigc::mem_fun(*this, &TovoSettings::on_changed));
  } else {
    TovoLog::message("Settings schema %s is not installed; using built-in values\n", schema_id);
  }
  // Adds one entry per row even without a schema, when all are false, so that a row's index is
  // always valid here. A row without a key is false too.
  for (const auto& r : rows())
    readable_.push_back(r.info.key && key_fits(schema_, r.info.key, r.info.kind));
}

TovoSettings::~TovoSettings() = default;

std::shared_ptr<TovoSettings> TovoSettings::create() { return std::make_shared<TovoSettings>(); }

Glib::RefPtr<Gio::SettingsSchema> TovoSettings::find_schema() {
  // Repeated here because schema_problem() and other static callers can arrive before any store
  // has been constructed.
  Gio::init();
  // The user's own folder first, on its own: a schema the user compiled there wins over
  // an installed one. A folder without readable compiled schemas is no error.
  const std::string dir = Glib::get_user_data_dir() + "/glib-2.0/schemas/";
  try {
    auto own = Gio::SettingsSchemaSource::create(dir, false, {});
    if (auto s = own->lookup(schema_id, false)) return s;
  } catch (const Glib::Error&) {
  }
  auto platform = Gio::SettingsSchemaSource::get_default();
  if (!platform) return {};
  // Looks through the parent sources as well, unlike the lookup in the user's folder, which must
  // not find an installed schema by that route.
  return platform->lookup(schema_id, true);
}

std::optional<std::string> TovoSettings::schema_problem() {
  const std::string how = std::string("install it with \"cmake --install <build folder>\" (into ") +
                          TOVO_SCHEMA_INSTALL_DIR +
                          ") or point GSETTINGS_SCHEMA_DIR at a folder holding it compiled";
  auto schema = find_schema();
  if (!schema)
    return std::string("The settings schema \"") + schema_id + "\" is not installed: " + how;
  // Stricter than the constructor: the first unfit key is reported as a problem, whereas a store
  // merely leaves that row unread.
  for (const auto& r : rows()) {
    if (r.info.key && !key_fits(schema, r.info.key, r.info.kind))
      return std::string("The settings schema \"") + schema_id + "\" is out of date (key \"" +
             r.info.key + "\" is missing or of another type): " + how;
  }
  return std::nullopt;
}

void TovoSettings::require_schema() {
  if (auto problem = schema_problem()) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    std::exit(1);
  }
}

void TovoSettings::read_row(const Row& row) {
  // `row` must be a reference into the rows() table; a copy would give a meaningless index.
  const auto i = static_cast<size_t>(&row - rows().data());
  // The property then keeps its present value. Asking GSettings for a missing key or one of
  // another type would abort the program.
  if (!settings_ || !readable_[i]) return;
  const Glib::ustring key = row.info.key;
  Value v;
  switch (row.info.kind) {
    case Kind::Strv: {
      std::vector<std::string> list;
      for (const auto& s : std::vector<Glib::ustring>(settings_->get_string_array(key)))
        list.push_back(s.raw());
      v = std::optional<std::vector<std::string>>(std::move(list));
      break;
    }
    case Kind::Str: v = std::optional<std::string>(settings_->get_string(key).raw()); break;
    case Kind::Double: v = settings_->get_double(key); break;
    case Kind::Uint: v = static_cast<uint32_t>(settings_->get_uint(key)); break;
    case Kind::Int: v = static_cast<int32_t>(settings_->get_int(key)); break;
    case Kind::Bool: v = settings_->get_boolean(key); break;
    case Kind::Enum: v = static_cast<int32_t>(settings_->get_enum(key)); break;
    case Kind::Object: return;
  }
  // Corrected before it is stored, so no reader (another thread included) ever sees a
  // value the program does not expect.
  apply(row.info.correction, v);
  // Goes through the ordinary setter, so signal_notify() fires during the read: for numbers and
  // strings only if the value changed, for lists every time.
  row.set(*this, std::move(v));
}

void TovoSettings::read_settings() {
  for (const auto& r : rows())
    if (r.info.key) read_row(r);
}

void TovoSettings::read_settings(std::string_view key) {
  for (const auto& r : rows())
    if (r.info.key && key == r.info.key) read_row(r);
}

void TovoSettings::on_changed(const Glib::ustring& key) {
  if (key.empty()) {
    TovoLog::message("TovoSettings: change notification without a key name\n");
    return;
  }
  // Read first, so that listeners to the update signal find the new value in memory. The signal
  // goes out even when the key belongs to no row.
  read_settings(key.raw());
  settings_update_.emit(key.raw());
}

// Callers must have checked that settings_ is set, as it is dereferenced at once.
bool TovoSettings::write(const char* key, const Glib::VariantBase& value) {
  if (!settings_->set_value(key, value)) {
    TovoLog::message("Settings: key %s is not writable\n", key);
    return false;
  }
  return true;
}

void TovoSettings::save_settings() {
  if (!settings_) {
    TovoLog::message("no local settings\n");
    return;
  }
  std::vector<Glib::ustring> devices;
  // A list that is none is saved as an empty one.
  for (const auto& d : get_devices().value_or(std::vector<std::string>{})) devices.emplace_back(d);
  using Glib::Variant;
  write("device-names", Variant<std::vector<Glib::ustring>>::create(devices));
  // The key cannot hold none, so an empty string is written. This row has no correction, so
  // reading it back gives an empty string, not none.
  write("default-map", Variant<Glib::ustring>::create(get_defmap().value_or("")));
  write("default-latitude", Variant<double>::create(get_latitude()));
  write("default-longitude", Variant<double>::create(get_longitude()));
  write("default-loiter", Variant<guint32>::create(get_loiter()));
  write("default-altitude", Variant<guint32>::create(get_altitude()));
  write("default-nav-speed", Variant<double>::create(get_nav_speed()));
  write("default-zoom", Variant<guint32>::create(get_zoom()));
  write("display-dms", Variant<bool>::create(get_dms()));
  write("speak-interval", Variant<guint32>::create(get_speakint()));
  write("display-distance", Variant<guint32>::create(get_p_distance()));
  write("display-speed", Variant<guint32>::create(get_p_speed()));
}

void TovoSettings::save_pane() {
  if (settings_) write("pwdw-p", Glib::Variant<double>::create(get_window_p()));
}

// Writes the argument, not the tote_floating property, which is not set here.
void TovoSettings::save_floating(bool floating) {
  if (settings_) write("tote-float-p", Glib::Variant<bool>::create(floating));
}

void TovoSettings::update(std::optional<std::string>& s, const std::optional<std::string>& v,
                          const char* prop) {
  // None and an empty string count as different, so going from one to the other is announced.
  if (s == v) return;
  s = v;
  notify_.emit(prop);
}

void TovoSettings::update(std::optional<std::vector<std::string>>& l,
                          const std::optional<std::vector<std::string>>& v, const char* prop) {
  // Every list handed in is a new list: it is always taken and announced.
  l = v;
  // Emitted after the store, so handlers read the new list. A handler that always sets the same
  // list again would re-enter without end, as no equality test stops it.
  notify_.emit(prop);
}

std::optional<Value> TovoSettings::get_property_value(std::string_view name) const {
  if (name == "settings") return Value(settings_);
  for (const auto& r : rows())
    if (r.info.name == name) return r.get(*this);
  TovoLog::message("TovoSettings: no property named \"%.*s\"\n", static_cast<int>(name.size()),
                   name.data());
  return std::nullopt;
}

bool TovoSettings::set_property_value(std::string_view name, Value value) {
  for (const auto& r : rows()) {
    if (r.info.name != name) continue;
    if (!r.info.writable) {
      TovoLog::message("TovoSettings: property \"%.*s\" is read-only\n",
                       static_cast<int>(name.size()), name.data());
      return false;
    }
    // Prevents a throw from std::get in the setter. Int and Enum share int32_t and accept each
    // other's values, but an int32_t for a Uint property is refused.
    if (value.index() != r.get(*this).index()) {
      TovoLog::message("TovoSettings: value of another type for property \"%.*s\"\n",
                       static_cast<int>(name.size()), name.data());
      return false;
    }
    // No correction is applied on this path: setting "speakint" to 5 keeps 5, while reading 5 from
    // its key stores 15.
    r.set(*this, std::move(value));
    return true;
  }
  // Reached when no row matched. "settings" exists but has no row, so it is reported as read-only
  // instead of unknown.
  TovoLog::message("TovoSettings: %s property \"%.*s\"\n", name == "settings" ? "read-only" : "no",
                   static_cast<int>(name.size()), name.data());
  return false;
}
