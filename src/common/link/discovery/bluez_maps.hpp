// SPDX-License-Identifier: GPL-3.0-or-later
// bluez: the decoded forms of what BlueZ's object manager and properties interfaces send.
//
// a{sv} becomes a property map (each value taken out of its variant), a{sa{sv}} an
// interface map and a{oa{sa{sv}}} an object map. The decoders check the type first, so a
// reply of the wrong shape gives nothing rather than a crash; the encoders make the same
// forms for an object exported on a bus.
#pragma once

#include <glibmm/variant.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bluez {

constexpr const char* bus_name = "org.bluez";
constexpr const char* adapter_interface = "org.bluez.Adapter1";
constexpr const char* device_interface = "org.bluez.Device1";

using PropMap = std::map<std::string, Glib::VariantBase>;  // property -> value
using InterfaceMap = std::map<std::string, PropMap>;       // interface -> properties
using ObjectMap = std::map<std::string, InterfaceMap>;     // object path -> interfaces

std::optional<PropMap> decode_properties(const Glib::VariantBase& a_sv);
std::optional<InterfaceMap> decode_interfaces(const Glib::VariantBase& a_sa_sv);
std::optional<ObjectMap> decode_objects(const Glib::VariantBase& a_oa_sa_sv);

// The wire forms of the maps, for the exported side: each value wrapped in a variant.
Glib::VariantBase encode_properties(const PropMap& props);            // a{sv}
Glib::VariantBase encode_interfaces(const InterfaceMap& interfaces);  // a{sa{sv}}
Glib::VariantBase encode_objects(const ObjectMap& objects);           // a{oa{sa{sv}}}

// Typed reads of one value; nullopt when the value is of another type.
std::optional<std::string> as_string(const Glib::VariantBase& v);  // s or o
std::optional<bool> as_bool(const Glib::VariantBase& v);
std::optional<std::uint32_t> as_uint(const Glib::VariantBase& v);  // u, or q widened
std::optional<std::vector<std::string>> as_strv(const Glib::VariantBase& v);

// Typed reads from a property map: the empty result when missing or of another type.
std::string prop_string(const PropMap& props, const std::string& key);
std::vector<std::string> prop_strv(const PropMap& props, const std::string& key);

// The value in D-Bus text notation without type annotations ("true", "'hci0'").
std::string print(const Glib::VariantBase& v);

}  // namespace bluez
