// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desktop/power_state.hpp"

#include "base/tovo_log.hpp"
#include "core/desktop/upower_enums.hpp"
#include "desktop/bus_connection.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Reads the host's battery from UPower over the system bus and emits a text alert when a
// discharging battery is at a warning level. The start is a chain of asynchronous steps: init asks
// for the display device's path, on_display_device builds its proxy, on_device builds a second
// proxy for change signals, and on_properties connects to it. Failures and success alike end in
// finish, which answers the queued callbacks. From then on both the getters and the alert take
// their values through read_property.
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// A Variant gives back one reference, so it may only hold a value whose reference the holder owns,
// never a borrowed one.
struct VariantUnref {
  void operator()(GVariant* v) const noexcept {
    if (v) g_variant_unref(v);
  }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

void log_error(const char* what) { TovoLog::message("UPower: %s\n", what); }

void log_error(const gobj::Error& err) { log_error(err.message("unknown error").c_str()); }

// The readings that make an alert: discharging at one of the warning levels.
bool is_alert_level(uint32_t level) {
  // Only the level is tested here; on_properties_changed checks the discharging state beforehand.
  return level == enums::to_underlying(UPowerDeviceWarningLevel::LOW) ||
         level == enums::to_underlying(UPowerDeviceWarningLevel::CRITICAL) ||
         level == enums::to_underlying(UPowerDeviceWarningLevel::ACTION);
}

}  // namespace

PowerState::PowerState(int timeout_ms) : timeout_ms_(timeout_ms) {}

PowerState::~PowerState() {
  // The pending step then ends with G_IO_ERROR_CANCELLED, and its callback returns before it uses
  // the self pointer, which is dangling by that time.
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  // The handler id is only valid together with its proxy, so this comes before the proxy is
  // released.
  if (signal_handler_) g_signal_handler_disconnect(properties_.get(), signal_handler_);
  properties_.reset();
  device_.reset();
  if (connection_) g_dbus_connection_close(connection_.get(), nullptr, nullptr, nullptr);
}

void PowerState::init(Done done) {
  // done can run before init returns: here, and when no connection can be opened.
  if (device_) {
    if (done) done(true);
    return;
  }
  if (done) waiting_.push_back(std::move(done));
  // cancellable_ exists only while a start is running. A caller that arrives meanwhile is just
  // queued and gets the result of that start.
  if (cancellable_) return;  // already asking
  // A retry after a failed start begins on a fresh connection.
  if (connection_) g_dbus_connection_close(connection_.get(), nullptr, nullptr, nullptr);
  std::string error;
  // Opening the connection is local (a socket and its handshake with the bus daemon);
  // what may wait on UPower itself is asked without waiting below.
  connection_ = bus_connection::open(G_BUS_TYPE_SYSTEM, &error);
  if (!connection_) {
    log_error(error.c_str());
    finish(false);
    return;
  }
  cancellable_.reset(g_cancellable_new());
  // Only the display device's path is asked of the manager object: none of its
  // properties or signals are needed.
  g_dbus_connection_call(connection_.get(), kBusName, kObjectPath, kInterface, "GetDisplayDevice",
                         nullptr, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, timeout_ms_,
                         cancellable_.get(), &PowerState::on_display_device, this);
}

void PowerState::on_display_device(GObject* source, GAsyncResult* result, gpointer self) {
  gobj::Error err;
  Variant reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, err.out())};
  // Cancelled: this object is gone.
  if (err.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* ps = static_cast<PowerState*>(self);
  if (!reply) {
    log_error(err);
    ps->finish(false);
    return;
  }
  const gchar* path = nullptr;
  // The path is borrowed from reply and is valid only as long as reply lives.
  g_variant_get(reply.get(), "(&o)", &path);
  // Without flags the proxy loads the device's properties and keeps them up to date, which gives
  // read_property its cache.
  g_dbus_proxy_new(ps->connection_.get(), G_DBUS_PROXY_FLAGS_NONE, nullptr, kBusName, path,
                   kDeviceInterface, ps->cancellable_.get(), &PowerState::on_device, self);
}

void PowerState::on_device(GObject*, GAsyncResult* result, gpointer self) {
  gobj::Error err;
  gobj::Ref<GDBusProxy> device{g_dbus_proxy_new_finish(result, err.out())};
  if (err.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* ps = static_cast<PowerState*>(self);
  if (!device) {
    log_error(err);
    ps->finish(false);
    return;
  }
  // Covers calls made through the proxy; the direct Get in read_property passes the time-out
  // itself.
  g_dbus_proxy_set_default_timeout(device.get(), ps->timeout_ms_);
  const gchar* path = g_dbus_proxy_get_object_path(device.get());
  // This proxy serves only to receive PropertiesChanged, so it has no properties to load.
  g_dbus_proxy_new(ps->connection_.get(), G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr,
                   kBusName, path, kProperties, ps->cancellable_.get(), &PowerState::on_properties,
                   self);
  // The callback comes from the main loop, not from inside the call above, so device_ is set
  // before on_properties runs. The move leaves the proxy object, and the path it owns, in place.
  ps->device_ = std::move(device);
}

void PowerState::on_properties(GObject*, GAsyncResult* result, gpointer self) {
  gobj::Error err;
  gobj::Ref<GDBusProxy> properties{g_dbus_proxy_new_finish(result, err.out())};
  if (err.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* ps = static_cast<PowerState*>(self);
  if (!properties) {
    // Not fatal: the getters need only device_, so the start still reports true, but no alerts
    // will come.
    log_error(err);
  } else {
    ps->properties_ = std::move(properties);
    ps->signal_handler_ = g_signal_connect(ps->properties_.get(), "g-signal",
                                           G_CALLBACK(&PowerState::on_g_signal), self);
  }
  ps->finish(true);
}

void PowerState::finish(bool ok) {
  // Marks the start as over, so a callback that calls init after a failure begins a new one.
  cancellable_.reset();
  // The device is only kept once the whole start has settled.
  if (!ok) device_.reset();
  // Taken out first, because a callback may call init and add to waiting_ while the loop runs.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& done : waiting) done(ok);
}

// Gives a reference the caller must release, or null. The order is the signal's values, the
// proxy's cache, then the bus. A value of the wrong type in changed falls through to the cache,
// but one in the cache ends the search with null.
GVariant* PowerState::read_property(const char* name, const GVariantType* type, GVariant* changed) {
  if (changed) {
    if (GVariant* v = g_variant_lookup_value(changed, name, type)) return v;
  }
  if (!device_) return nullptr;
  if (GVariant* v = g_dbus_proxy_get_cached_property(device_.get(), name)) {
    if (g_variant_is_of_type(v, type)) return v;
    g_variant_unref(v);
    return nullptr;
  }
  // Reached only when the cache lacks the property; it blocks the caller until the reply or the
  // time-out.
  Variant reply{g_dbus_connection_call_sync(
      connection_.get(), kBusName, g_dbus_proxy_get_object_path(device_.get()), kProperties, "Get",
      g_variant_new("(ss)", kDeviceInterface, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
      timeout_ms_, nullptr, nullptr)};
  if (!reply) return nullptr;
  GVariant* v = nullptr;
  // This takes a reference of its own on the inner value, which therefore outlives reply.
  g_variant_get(reply.get(), "(v)", &v);
  if (v && g_variant_is_of_type(v, type)) return v;
  if (v) g_variant_unref(v);
  return nullptr;
}

uint32_t PowerState::read_u32(const char* name, GVariant* changed) {
  Variant v{read_property(name, G_VARIANT_TYPE_UINT32, changed)};
  // A value that could not be read looks the same as a reported 0.
  return v ? g_variant_get_uint32(v.get()) : 0;
}

double PowerState::percentage() {
  Variant v{read_property("Percentage", G_VARIANT_TYPE_DOUBLE, nullptr)};
  return v ? g_variant_get_double(v.get()) : 0.0;
}

uint32_t PowerState::state() { return read_u32("State", nullptr); }

uint32_t PowerState::warning_level() { return read_u32("WarningLevel", nullptr); }

int64_t PowerState::time_to_empty() {
  Variant v{read_property("TimeToEmpty", G_VARIANT_TYPE_INT64, nullptr)};
  return v ? g_variant_get_int64(v.get()) : 0;
}

std::string PowerState::state_text(uint32_t state) {
  switch (static_cast<UPowerBatteryState>(state)) {
    case UPowerBatteryState::UNKNOWN: return "Unknown";
    case UPowerBatteryState::CHARGING: return "Charging";
    case UPowerBatteryState::DISCHARGING: return "Discharging";
    case UPowerBatteryState::EMPTY: return "Empty";
    case UPowerBatteryState::FULLY_CHARGED: return "Fully Charged";
    case UPowerBatteryState::PENDING_CHARGE: return "Pending Charge";
    case UPowerBatteryState::PENDING_DISCHARGE: return "Pending Discharge";
  }
  // A number that matches no case gives an empty text; show_status still prints the number beside
  // it.
  return {};
}

std::string PowerState::warning_text(uint32_t level) {
  switch (static_cast<UPowerDeviceWarningLevel>(level)) {
    // UNKNOWN and NONE share a text, so only the number in show_status tells them apart.
    case UPowerDeviceWarningLevel::UNKNOWN:
    case UPowerDeviceWarningLevel::NONE: return "None";
    case UPowerDeviceWarningLevel::DISCHARGING: return "Discharging";
    case UPowerDeviceWarningLevel::LOW: return "Low";
    case UPowerDeviceWarningLevel::CRITICAL: return "Very low";
    case UPowerDeviceWarningLevel::ACTION: return "Critical!";
  }
  return {};
}

std::string PowerState::bstate() { return state_text(state()); }

std::string PowerState::battery_warning() { return warning_text(warning_level()); }

std::string PowerState::show_status() {
  // Each value is read once, so a text and its number always belong together. The empty precision
  // in the format counts as 0: 79.6 is shown as 80%.
  const double pct = percentage();
  const uint32_t st = state();
  const uint32_t warn = warning_level();
  // The numbers carry no decimal mark, so the locale does not matter here.
  gobj::Str text{g_strdup_printf("Host power: %0.f%%, state: %s (%u), warn: %s (%u)", pct,
                                 state_text(st).c_str(), st, warning_text(warn).c_str(), warn)};
  return text.get();
}

// For level LOW, 9.6 and 605 the result is "Host Power Low, 10%, 10:05 remaining".
std::string PowerState::alert_text(uint32_t level, double percentage, int64_t time_to_empty) {
  gobj::Str head{g_strdup_printf("Host Power %s, %.0f%%", warning_text(level).c_str(), percentage)};
  std::string text = head.get();
  // Zero also stands for a time that could not be read, so the tail is left out. Otherwise 605
  // splits into 605 / 60 = 10 and 605 % 60 = 5, padded to 05.
  if (time_to_empty > 0) {
    gobj::Str tail{g_strdup_printf(", %" G_GINT64_FORMAT ":%02" G_GINT64_FORMAT " remaining",
                                   static_cast<gint64>(time_to_empty / 60),
                                   static_cast<gint64>(time_to_empty % 60))};
    text += tail.get();
  }
  return text;
}

void PowerState::on_properties_changed(GVariant* params) {
  // g_variant_get below needs exactly this type, so other parameters are dropped first.
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(sa{sv}as)"))) return;
  const gchar* iface = nullptr;
  GVariant* changed_raw = nullptr;
  // iface is borrowed from params, while changed_raw is a new reference that changed takes over.
  // The null skips the list of invalidated names.
  g_variant_get(params, "(&s@a{sv}@as)", &iface, &changed_raw, nullptr);
  Variant changed{changed_raw};
  // The same object may carry other interfaces whose properties share these names.
  if (std::strcmp(iface, kDeviceInterface) != 0) return;
  bool relevant = false;
  // A null type accepts a value of any type, as only its presence counts. A signal with nothing
  // but TimeToEmpty raises no alert.
  for (const char* name : {"Percentage", "State", "WarningLevel"}) {
    Variant v{g_variant_lookup_value(changed.get(), name, nullptr)};
    if (v) relevant = true;
  }
  if (!relevant) return;

  // Values that came with the signal are taken from it, so the alert never lags behind
  // the device proxy's own copy of them.
  if (read_u32("State", changed.get()) != enums::to_underlying(UPowerBatteryState::DISCHARGING))
    return;
  // If the signal brought only Percentage, the level comes from the device proxy, so the alert
  // repeats with each such change while the level stays that low.
  const uint32_t level = read_u32("WarningLevel", changed.get());
  if (!is_alert_level(level)) return;
  // A missing percentage is shown as 0%, and a missing time drops out of the text.
  Variant pct{read_property("Percentage", G_VARIANT_TYPE_DOUBLE, changed.get())};
  Variant tte{read_property("TimeToEmpty", G_VARIANT_TYPE_INT64, changed.get())};
  const std::string text = alert_text(level, pct ? g_variant_get_double(pct.get()) : 0.0,
                                      tte ? g_variant_get_int64(tte.get()) : 0);
  host_power_alert_.emit(text);
}

void PowerState::on_g_signal(GDBusProxy*, const gchar*, const gchar* signal, GVariant* params,
                             gpointer self) {
  // "g-signal" reports whatever signal the proxy receives, so the name is checked before the
  // parameters are unpacked.
  if (std::strcmp(signal, "PropertiesChanged") != 0) return;
  static_cast<PowerState*>(self)->on_properties_changed(params);
}
