// SPDX-License-Identifier: GPL-3.0-or-later
// TovoServer: the object behind the D-Bus service "org.tovokit.tovo".
//
// It knows nothing of missions, links or replays. The main application stores the last
// flight state in it; the read-only methods answer from that; every command method
// becomes one of the internal "i--" signals, which the main application handles
// synchronously before the reply goes out; and the state signals the main application
// emits here are forwarded to the bus on every connection the object is registered on.
// Only callers running as the program's own Unix user are answered. Main loop only.
#pragma once

#include "core/dbus/tovo_server_state.hpp"

#include <gio/gio.h>
#include <sigc++/sigc++.h>

#include <sys/types.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TovoServer {
 public:
  static constexpr const char* BUS_NAME = "org.tovokit.tovo";
  static constexpr const char* OBJECT_PATH = "/org/tovokit/tovo";
  static constexpr const char* INTERFACE_NAME = "org.tovokit.tovo";

  // Answers of UploadMission besides the number of points sent. TIMED_OUT is what the
  // main application reports after its upload time-out; REFUSED what it reports when it
  // does not start the upload (also the answer when the service goes away first);
  // REPLACED answers a call that a later UploadMission call displaced.
  static constexpr int32_t UPLOAD_REFUSED = -1;
  static constexpr int32_t UPLOAD_TIMED_OUT = -2;
  static constexpr int32_t UPLOAD_REPLACED = -3;

  struct Position {
    double latitude = 0.0;   // degrees
    double longitude = 0.0;  // degrees
    int32_t altitude = 0;    // metres
  };
  struct Velocity {
    uint32_t speed = 0;   // m/s
    uint32_t course = 0;  // degrees
  };
  // The craft seen from home.
  struct Polar {
    uint32_t range = 0;      // metres
    uint32_t direction = 0;  // degrees, bearing from home
    uint32_t azimuth = 0;    // degrees, elevation angle
  };
  struct Sats {
    uint8_t nsats = 0;
    uint8_t fix = 0;
  };

  // The last state, written by the main application and read by the methods.
  TovoServerState state = TovoServerState::DISARMED;
  Position location;
  Position home;
  Velocity velocity;
  Polar polar;
  Sats sats;
  // Filled by the "i--get-devices" handler; handed out with MQTT passwords masked.
  std::vector<std::string> devices;
  // What the next resumption of a waiting UploadMission call answers.
  int32_t upload_result = 0;
  int32_t waypoint = -1;  // -1: not navigating

  TovoServer();
  ~TovoServer();
  TovoServer(const TovoServer&) = delete;
  TovoServer& operator=(const TovoServer&) = delete;

  // The interface description published to clients.
  static const char* introspection_xml();

  // Exports the object at path on connection and connects the bus forwarders. The
  // registration id, or 0 with the reason in error (when given).
  guint register_object(GDBusConnection* connection, const std::string& path,
                        std::string* error = nullptr);
  // Drops one registration and its forwarders; false when id is not one of ours.
  bool unregister_object(guint id);

  // ---- in-process forms of the methods, with the same results ----
  // The 15 state value names without their common prefix, in value order.
  static std::vector<std::string> get_state_names();
  Velocity get_velocity() const { return velocity; }
  Polar get_polar_coordinates() const { return polar; }
  Position get_home() const { return home; }
  Position get_location() const { return location; }
  TovoServerState get_state() const { return state; }
  int32_t get_waypoint_number() const { return waypoint; }
  Sats get_sats() const { return sats; }
  // Refreshes the device list through "i--get-devices"; the list, passwords masked.
  std::vector<std::string> get_devices();
  // Refreshes the device list; the active device (masked) while the main link is open.
  std::optional<std::string> connection_status();

  // The point count of the text's first mission (0 for none), from "i--set-mission".
  // Text that is no mission document is handed to nobody: std::nullopt and the reason
  // in error. A null text logs the violated condition and gives 0.
  std::optional<uint32_t> set_mission(const char* mission, std::string* error = nullptr);
  uint32_t load_mission(const char* filename);
  void clear_mission();
  void load_blackbox(const char* filename);
  void load_tovo_log(const char* filename);
  bool connect_device(const char* device);

  // Starts an upload through "i--upload-mission"; done receives the result once the
  // main application reports the end (report_upload_result). One call waits at a time:
  // an earlier waiting call is answered UPLOAD_REPLACED first. Without a handler the
  // answer is 0 at once.
  void upload_mission(bool to_eeprom, std::function<void(int32_t)> done);
  bool upload_pending() const { return static_cast<bool>(resume_hook_); }
  // For the main application at the end of an upload (or when it refuses one): stores
  // the result and resumes the waiting call from an idle call at priority 200.
  void report_upload_result(int32_t result);
  // Answers the waiting call with upload_result now.
  void resume_upload();

  // Least number of 100 ms ticks between two emissions of the position signals; 0 lets
  // every position through. Also the D-Bus property DbusPosInterval.
  uint32_t get_dbus_pos_interval() const { return dbus_pos_interval_; }
  void set_dbus_pos_interval(uint32_t ticks);
  sigc::signal<void(uint32_t)>& signal_dbus_pos_interval_changed() {
    return dbus_pos_interval_changed_;
  }

  // The Unix user whose calls are answered; the program's own unless changed.
  uid_t allowed_uid() const { return allowed_uid_; }
  void set_allowed_uid(uid_t uid) { allowed_uid_ = uid; }

  // ---- internal signals, handled by the main application ----
  // Without a handler they give 0, 0, -1 (no open link) and false.
  sigc::signal<uint32_t(const std::string&)>& signal_i_set_mission() { return i_set_mission_; }
  sigc::signal<uint32_t(const std::string&)>& signal_i_load_mission() { return i_load_mission_; }
  sigc::signal<void()>& signal_i_clear_mission() { return i_clear_mission_; }
  sigc::signal<int32_t()>& signal_i_get_devices() { return i_get_devices_; }
  sigc::signal<void(bool)>& signal_i_upload_mission() { return i_upload_mission_; }
  sigc::signal<bool(const std::string&)>& signal_i_connect_device() { return i_connect_device_; }
  sigc::signal<void(const std::string&)>& signal_i_load_blackbox() { return i_load_blackbox_; }
  sigc::signal<void(const std::string&)>& signal_i_load_tovo_log() { return i_load_tovo_log_; }

  // ---- state signals, emitted by the main application, forwarded to the bus ----
  sigc::signal<void(double, double, int32_t)>& signal_home_changed() { return home_changed_; }
  sigc::signal<void(double, double, int32_t)>& signal_location_changed() {
    return location_changed_;
  }
  sigc::signal<void(uint32_t, uint32_t, uint32_t)>& signal_polar_changed() {
    return polar_changed_;
  }
  sigc::signal<void(uint32_t, uint32_t)>& signal_velocity_changed() { return velocity_changed_; }
  sigc::signal<void(TovoServerState)>& signal_state_changed() { return state_changed_; }
  sigc::signal<void(uint8_t, uint8_t)>& signal_sats_changed() { return sats_changed_; }
  sigc::signal<void(int32_t)>& signal_waypoint_changed() { return waypoint_changed_; }
  sigc::signal<void()>& signal_quit() { return quit_; }

 private:
  struct Registration;

  static void on_method_call(GDBusConnection* connection, const gchar* sender,
                             const gchar* object_path, const gchar* interface_name,
                             const gchar* method_name, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer user_data);
  static GVariant* on_get_property(GDBusConnection* connection, const gchar* sender,
                                   const gchar* object_path, const gchar* interface_name,
                                   const gchar* property_name, GError** error, gpointer user_data);
  static gboolean on_set_property(GDBusConnection* connection, const gchar* sender,
                                  const gchar* object_path, const gchar* interface_name,
                                  const gchar* property_name, GVariant* value, GError** error,
                                  gpointer user_data);

  // The live server exported at path on connection when the sender may call it; else
  // nullptr with the error to answer.
  static TovoServer* admit(GDBusConnection* connection, const gchar* object_path,
                           const gchar* sender, GError** error);
  bool caller_allowed(Registration& reg, const gchar* sender);
  void dispatch(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation);
  std::string masked(const std::string& device) const;
  // The device list entry that a (possibly masked) name given by a caller stands for.
  std::string unmasked(const std::string& device) const;

  std::vector<std::unique_ptr<Registration>> registrations_;
  std::function<void(int32_t)> resume_hook_;
  guint resume_source_ = 0;
  uint32_t dbus_pos_interval_ = 2;
  uid_t allowed_uid_;

  sigc::signal<void(uint32_t)> dbus_pos_interval_changed_;
  sigc::signal<uint32_t(const std::string&)> i_set_mission_;
  sigc::signal<uint32_t(const std::string&)> i_load_mission_;
  sigc::signal<void()> i_clear_mission_;
  sigc::signal<int32_t()> i_get_devices_;
  sigc::signal<void(bool)> i_upload_mission_;
  sigc::signal<bool(const std::string&)> i_connect_device_;
  sigc::signal<void(const std::string&)> i_load_blackbox_;
  sigc::signal<void(const std::string&)> i_load_tovo_log_;
  sigc::signal<void(double, double, int32_t)> home_changed_;
  sigc::signal<void(double, double, int32_t)> location_changed_;
  sigc::signal<void(uint32_t, uint32_t, uint32_t)> polar_changed_;
  sigc::signal<void(uint32_t, uint32_t)> velocity_changed_;
  sigc::signal<void(TovoServerState)> state_changed_;
  sigc::signal<void(uint8_t, uint8_t)> sats_changed_;
  sigc::signal<void(int32_t)> waypoint_changed_;
  sigc::signal<void()> quit_;
};
