// SPDX-License-Identifier: GPL-3.0-or-later
// Name and nick tables of enumerations whose words are shown, logged or stored.
//
// A table lists (value, name, nick) in registration order; a lookup by value gives
// the first entry registered for it, as several names may share one value.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

template <typename E>
struct EnumEntry {
  E value;
  std::string_view name;
  std::string_view nick;
};

// Specialise with `static constexpr EnumEntry<E> entries[] = {...};`.
template <typename E>
struct EnumTraits;

namespace enums {

template <typename E>
constexpr std::span<const EnumEntry<E>> entries() {
  return std::span<const EnumEntry<E>>(EnumTraits<E>::entries);
}

template <typename E>
constexpr const EnumEntry<E>* find(E value) {
  for (const auto& e : entries<E>())
    if (e.value == value) return &e;
  return nullptr;
}

template <typename E>
constexpr std::string_view name(E value) {
  const auto* e = find(value);
  return e ? e->name : std::string_view{};
}

template <typename E>
constexpr std::string_view nick(E value) {
  const auto* e = find(value);
  return e ? e->nick : std::string_view{};
}

template <typename E>
constexpr std::optional<E> from_nick(std::string_view nick) {
  for (const auto& e : entries<E>())
    if (e.nick == nick) return e.value;
  return std::nullopt;
}

template <typename E>
constexpr std::optional<E> from_name(std::string_view name) {
  for (const auto& e : entries<E>())
    if (e.name == name) return e.value;
  return std::nullopt;
}

template <typename E>
constexpr auto to_underlying(E e) {
  return static_cast<std::underlying_type_t<E>>(e);
}

}  // namespace enums
