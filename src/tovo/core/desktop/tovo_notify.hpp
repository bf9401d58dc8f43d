// SPDX-License-Identifier: GPL-3.0-or-later
// TovoNotify: short desktop notifications through the freedesktop notification service
// on the session bus.
//
// Notifications are a courtesy: without a service nothing is reported, and once a call
// has failed the sender stays silent for good, so a missing or broken service costs at
// most one call. Each call is synchronous and bounded by the time-out given at
// construction. Main loop only.
#pragma once

#include <gio/gio.h>

#include <string>

#include "base/gobj.hpp"

class TovoNotify {
 public:
  static constexpr const char* kBusName = "org.freedesktop.Notifications";
  static constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
  static constexpr const char* kInterface = "org.freedesktop.Notifications";
  static constexpr const char* kAppName = "tovo";
  static constexpr const char* kAppIcon = "tovo_icon";
  static constexpr int kExpireTimeoutMs = 5000;
  // A call time-out of -1 is the bus library's default.
  static constexpr int kDefaultTimeoutMs = -1;

  // A sender on a connection of its own to the session bus (DBUS_SESSION_BUS_ADDRESS
  // when set). Without a bus it is made anyway and never sends.
  explicit TovoNotify(int timeout_ms = kDefaultTimeoutMs);
  // A sender on a connection the caller already has, such as the application's.
  explicit TovoNotify(GDBusConnection* connection, int timeout_ms = kDefaultTimeoutMs);
  ~TovoNotify();
  TovoNotify(const TovoNotify&) = delete;
  TovoNotify& operator=(const TovoNotify&) = delete;

  // Shows summary and body for five seconds at low urgency; does nothing when the sender
  // is not usable. A failed call makes it unusable.
  void send_notification(const std::string& summary, const std::string& body);

  // Whether notifications may still be sent.
  bool usable() const { return usable_; }

 private:
  void make_proxy(GDBusConnection* connection);

  int timeout_ms_ = kDefaultTimeoutMs;
  bool own_connection_ = false;
  gobj::Ref<GDBusConnection> connection_;
  gobj::Ref<GDBusProxy> proxy_;
  GVariant* hints_ = nullptr;  // a{sv}, floating reference sunk
  bool usable_ = false;
};
