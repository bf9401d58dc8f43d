// SPDX-License-Identifier: GPL-3.0-or-later
// NetworkManagerProxy: a client of NetworkManager on the system bus, to learn whether
// the host is on line.
//
// It keeps the manager's State property cached (filled when the service appears, kept
// current by its change signals, cleared when the service goes away) and re-emits the
// manager's StateChanged signal as signal_state_changed(). Main loop only.
#pragma once

#include <gio/gio.h>
#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/gobj.hpp"

class NetworkManagerProxy {
 public:
  static constexpr const char* kBusName = "org.freedesktop.NetworkManager";
  static constexpr const char* kObjectPath = "/org/freedesktop/NetworkManager";
  static constexpr const char* kInterface = "org.freedesktop.NetworkManager";
  // A call time-out of -1 is the bus library's default.
  static constexpr int kDefaultTimeoutMs = -1;

  // A proxy on a connection of its own to the system bus (DBUS_SYSTEM_BUS_ADDRESS when
  // set). Null, with the reason in error (when given), when the bus cannot be reached. A
  // manager that is not running is no failure: the state then reads 0.
  static std::unique_ptr<NetworkManagerProxy> create(int timeout_ms = kDefaultTimeoutMs,
                                                     std::string* error = nullptr);

  ~NetworkManagerProxy();
  NetworkManagerProxy(const NetworkManagerProxy&) = delete;
  NetworkManagerProxy& operator=(const NetworkManagerProxy&) = delete;

  // The current state: the cached property, else one call of Properties.Get bounded by
  // the time-out; 0 when neither gives a value.
  uint32_t get_state();
  // Asks for the state without waiting: the answer, when one comes within the time-out,
  // fills the cache. For a caller that must not be held up by a manager that is slow.
  void request_state() { refresh(); }
  // The cached property alone.
  std::optional<uint32_t> cached_state() const { return cached_; }
  // Whether the manager's name has an owner, as last seen.
  bool has_owner() const { return has_owner_; }

  // The manager's StateChanged, with the new state.
  sigc::signal<void(uint32_t)>& signal_state_changed() { return state_changed_; }

 private:
  NetworkManagerProxy(gobj::Ref<GDBusConnection> connection, int timeout_ms);

  void refresh();
  static void on_signal(GDBusConnection*, const gchar* sender, const gchar* path,
                        const gchar* iface, const gchar* member, GVariant* params, gpointer self);
  static void on_appeared(GDBusConnection*, const gchar* name, const gchar* owner, gpointer self);
  static void on_vanished(GDBusConnection*, const gchar* name, gpointer self);
  static void on_refreshed(GObject* source, GAsyncResult* res, gpointer self);

  gobj::Ref<GDBusConnection> connection_;
  gobj::Ref<GCancellable> cancellable_;
  int timeout_ms_ = kDefaultTimeoutMs;
  guint state_sub_ = 0;
  guint props_sub_ = 0;
  guint watch_ = 0;
  bool has_owner_ = false;
  std::optional<uint32_t> cached_;
  sigc::signal<void(uint32_t)> state_changed_;
};
