// SPDX-License-Identifier: GPL-3.0-or-later
// PowerState: watches the host's battery through UPower on the system bus.
//
// A ground station often runs on a laptop in a field. After init() it follows UPower's
// display device (the combined battery of the host) and emits signal_host_power_alert()
// with a short text each time that device changes while it is discharging at a low,
// critical or action warning level. Every such change raises an alert of its own. The
// start asks UPower without waiting (the window does not wait for a slow service); the
// calls are bounded by the time-out given at construction. Main loop only.
#pragma once

#include <gio/gio.h>
#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/gobj.hpp"

class PowerState {
 public:
  static constexpr const char* kBusName = "org.freedesktop.UPower";
  static constexpr const char* kObjectPath = "/org/freedesktop/UPower";
  static constexpr const char* kInterface = "org.freedesktop.UPower";
  static constexpr const char* kDeviceInterface = "org.freedesktop.UPower.Device";
  // A call time-out of -1 is the bus library's default.
  static constexpr int kDefaultTimeoutMs = -1;

  explicit PowerState(int timeout_ms = kDefaultTimeoutMs);
  ~PowerState();
  PowerState(const PowerState&) = delete;
  PowerState& operator=(const PowerState&) = delete;

  // Connects to UPower on the system bus (DBUS_SYSTEM_BUS_ADDRESS when set) and finds its
  // display device; `done` is called from the main loop when that is settled (never after
  // this object is gone). False, with "UPower: <error>" in the program log, when there is
  // no bus, no UPower or no display device. True once the device is known, even when its
  // change signals cannot be followed (then no alert ever comes; that is logged too). A
  // call while an earlier one is still asking is answered with that one's result.
  using Done = std::function<void(bool)>;
  void init(Done done);

  // "Host power: 87%, state: Discharging (2), warn: None (1)".
  std::string show_status();
  // The texts of the device's State and WarningLevel, as in state_text and warning_text.
  std::string bstate();
  std::string battery_warning();

  // The device's properties: the cached value, else one Properties.Get call; 0 when
  // neither gives a value of the right type (also before init()).
  double percentage();
  uint32_t state();
  uint32_t warning_level();
  int64_t time_to_empty();

  // "Charging", "Fully Charged"...; empty for a value UPower does not define.
  static std::string state_text(uint32_t state);
  // "None", "Low", "Very low", "Critical!"...; empty for an unknown value.
  static std::string warning_text(uint32_t level);
  // The alert for these readings: "Host Power Low, 14%, 10:00 remaining".
  static std::string alert_text(uint32_t level, double percentage, int64_t time_to_empty);

  // Raised with the alert text.
  sigc::signal<void(std::string)>& signal_host_power_alert() { return host_power_alert_; }

 private:
  // The property's value: from `changed` when it holds it, else as read from the device.
  GVariant* read_property(const char* name, const GVariantType* type, GVariant* changed);
  uint32_t read_u32(const char* name, GVariant* changed);
  void on_properties_changed(GVariant* params);
  static void on_g_signal(GDBusProxy*, const gchar* sender, const gchar* signal, GVariant* params,
                          gpointer self);
  // The steps of init(), each a reply from the bus.
  static void on_display_device(GObject* source, GAsyncResult* result, gpointer self);
  static void on_device(GObject* source, GAsyncResult* result, gpointer self);
  static void on_properties(GObject* source, GAsyncResult* result, gpointer self);
  void finish(bool ok);

  int timeout_ms_ = kDefaultTimeoutMs;
  gobj::Ref<GDBusConnection> connection_;
  // The display device, and its properties interface whose change signal is followed.
  gobj::Ref<GDBusProxy> device_;
  gobj::Ref<GDBusProxy> properties_;
  gulong signal_handler_ = 0;
  // Cancelled with this object, so no reply reaches it afterwards.
  gobj::Ref<GCancellable> cancellable_;
  std::vector<Done> waiting_;
  sigc::signal<void(std::string)> host_power_alert_;
};
