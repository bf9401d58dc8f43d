// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dbus/tovo_server.hpp"

#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "core/missions/mission_text.hpp"
#include "link/transport/uri_parser.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

namespace {

// Exports the program's state and operations as a D-Bus object. Calls and property access enter
// through static GDBus callbacks, pass admit, which finds the server and checks the caller's user,
// and for methods end in dispatch, which unpacks the arguments and answers. The operations hand
// their work to handlers connected to the i_ signals, with a fixed result when none is connected.
// Changes go out through the forwarders of each Registration. UploadMission is answered later: its
// hook is kept until a result is reported, another upload replaces it or the server goes. These
// names and type strings must match the variants built below.
const char kIntrospection[] = R"(<node>
  <interface name="org.tovokit.tovo">
    <method name="GetStateNames">
      <arg type="as" name="names" direction="out"/>
      <arg type="i" name="result" direction="out"/>
    </method>
    <method name="GetVelocity">
      <arg type="u" name="speed" direction="out"/>
      <arg type="u" name="course" direction="out"/>
    </method>
    <method name="GetPolarCoordinates">
      <arg type="u" name="range" direction="out"/>
      <arg type="u" name="direction" direction="out"/>
      <arg type="u" name="azimuth" direction="out"/>
    </method>
    <method name="GetHome">
      <arg type="d" name="latitude" direction="out"/>
      <arg type="d" name="longitude" direction="out"/>
      <arg type="i" name="altitude" direction="out"/>
    </method>
    <method name="GetLocation">
      <arg type="d" name="latitude" direction="out"/>
      <arg type="d" name="longitude" direction="out"/>
      <arg type="i" name="altitude" direction="out"/>
    </method>
    <method name="GetState">
      <arg type="i" name="result" direction="out"/>
    </method>
    <method name="GetWaypointNumber">
      <arg type="i" name="result" direction="out"/>
    </method>
    <method name="GetSats">
      <arg type="y" name="nsats" direction="out"/>
      <arg type="y" name="fix" direction="out"/>
    </method>
    <method name="SetMission">
      <arg type="s" name="mission" direction="in"/>
      <arg type="u" name="result" direction="out"/>
    </method>
    <method name="LoadMission">
      <arg type="s" name="filename" direction="in"/>
      <arg type="u" name="result" direction="out"/>
    </method>
    <method name="ClearMission"/>
    <method name="LoadBlackbox">
      <arg type="s" name="filename" direction="in"/>
    </method>
    <method name="LoadTovoLog">
      <arg type="s" name="filename" direction="in"/>
    </method>
    <method name="GetDevices">
      <arg type="as" name="devices" direction="out"/>
    </method>
    <method name="UploadMission">
      <arg type="b" name="to_eeprom" direction="in"/>
      <arg type="i" name="result" direction="out"/>
    </method>
    <method name="ConnectionStatus">
      <arg type="s" name="device" direction="out"/>
      <arg type="b" name="result" direction="out"/>
    </method>
    <method name="ConnectDevice">
      <arg type="s" name="device" direction="in"/>
      <arg type="b" name="result" direction="out"/>
    </method>
    <signal name="HomeChanged">
      <arg type="d" name="latitude"/>
      <arg type="d" name="longitude"/>
      <arg type="i" name="altitude"/>
    </signal>
    <signal name="LocationChanged">
      <arg type="d" name="latitude"/>
      <arg type="d" name="longitude"/>
      <arg type="i" name="altitude"/>
    </signal>
    <signal name="PolarChanged">
      <arg type="u" name="range"/>
      <arg type="u" name="direction"/>
      <arg type="u" name="azimuth"/>
    </signal>
    <signal name="VelocityChanged">
      <arg type="u" name="speed"/>
      <arg type="u" name="course"/>
    </signal>
    <signal name="StateChanged">
      <arg type="i" name="state"/>
    </signal>
    <signal name="SatsChanged">
      <arg type="y" name="nsats"/>
      <arg type="y" name="fix"/>
    </signal>
    <signal name="WaypointChanged">
      <arg type="i" name="wp"/>
    </signal>
    <signal name="Quit"/>
    <property name="DbusPosInterval" type="u" access="readwrite"/>
  </interface>
</node>
)";

// Parsed once; GDBus keeps a reference for each registration.
GDBusInterfaceInfo* interface_info() {
  // The result is kept even when parsing fails, so each later registration then fails too instead
  // of parsing again.
  static GDBusNodeInfo* node = [] {
    gobj::Error err;
    GDBusNodeInfo* n = g_dbus_node_info_new_for_xml(kIntrospection, err.out());
    if (!n && err)
      TOVO_UNCAUGHT_ERROR(err.message().c_str(), g_quark_to_string(err.get()->domain),
                          err.get()->code);
    return n;
  }();
  // The XML describes a single interface. The node is never freed, so the pointer stays valid for
  // the whole run.
  return node ? node->interfaces[0] : nullptr;
}

// The device strings that go to the MQTT source; they may carry a password.
bool is_mqtt_uri(std::string_view s) {
  static constexpr std::array<std::string_view, 5> prefixes = {"mqtt://", "ssl://", "mqtts://",
                                                               "ws://", "wss://"};
  // substr clamps to the text's length, so a string shorter than a prefix compares unequal. The
  // comparison is case-sensitive.
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](std::string_view p) { return s.substr(0, p.size()) == p; });
}

// The servers by the connection and path they are exported on. The GDBus callbacks find
// their server here rather than through user data, so nothing is owned by GDBus and a
// call that is dispatched after its server went finds none.
std::map<std::pair<GDBusConnection*, std::string>, TovoServer*>& exports() {
  // Created on first use, which makes it independent of the order in which statics are
  // initialised. The raw connection pointer in a key stays valid because the Registration holds a
  // reference until unregister_object has erased the entry.
  static std::map<std::pair<GDBusConnection*, std::string>, TovoServer*> m;
  return m;
}

// Bounds the per-registration cache of senders, since each client that connects to the bus brings
// a new unique name.
constexpr size_t kUidCacheLimit = 256;
// The lookup blocks its thread, so this is also the longest that one unknown sender can hold up
// the main loop.
constexpr int kUidLookupTimeoutMs = 5000;

}  // namespace

// One exported object: the connection it lives on, its path, the GDBus id and the links from the
// server's signals to the bus. The forwarders capture its address, so it is kept behind a
// unique_ptr and must not be moved or copied.
struct TovoServer::Registration {
  gobj::Ref<GDBusConnection> connection;
  std::string path;
  guint id = 0;
  std::vector<sigc::connection> forwarders;
  // Unique names are never reused on a bus, so a sender's user is looked up once.
  std::map<std::string, uid_t> sender_uids;

  ~Registration() {
    // The lambdas hold a raw pointer to this object; left connected, the next change would call
    // into freed memory.
    for (auto& c : forwarders) c.disconnect();
  }

  // Broadcasts on the registered path, as the destination is null. A floating `args` is consumed
  // by the call, so callers pass a fresh variant and do not free it; null stands for a signal
  // without arguments.
  void emit(const char* name, GVariant* args) {
    // A closed connection only means nobody can listen any more.
    gobj::Error err;
    g_dbus_connection_emit_signal(connection.get(), nullptr, path.c_str(),
                                  TovoServer::INTERFACE_NAME, name, args, err.out());
  }
};

// The user this process runs as is the one user whose calls caller_allowed lets through.
TovoServer::TovoServer() : allowed_uid_(getuid()) {}

TovoServer::~TovoServer() {
  // The idle callback holds a raw pointer to this server, so it has to go before anything else is
  // torn down.
  if (resume_source_) g_source_remove(resume_source_);
  resume_source_ = 0;
  // A caller still waiting for its upload is answered rather than left to time out.
  if (resume_hook_) {
    auto hook = std::move(resume_hook_);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly. Doing so
    // before the call also means the hook finds no pending upload if it comes back here.
    resume_hook_ = nullptr;
    hook(UPLOAD_REFUSED);
  }
  while (!registrations_.empty()) unregister_object(registrations_.back()->id);
}

const char* TovoServer::introspection_xml() { return kIntrospection; }

// Returns the GDBus id, or 0 on failure with the reason in `error` when the caller passed one. The
// same server can be registered on several connections or paths; each gets its own Registration
// and forwarders.
guint TovoServer::register_object(GDBusConnection* connection, const std::string& path,
                                  std::string* error) {
  TOVO_RETURN_VAL_IF_FAIL(connection != NULL, 0u);
  GDBusInterfaceInfo* info = interface_info();
  if (!info) {
    if (error) *error = "the interface description does not parse";
    return 0;
  }
  static const GDBusInterfaceVTable vtable = {&TovoServer::on_method_call,
                                              &TovoServer::on_get_property,
                                              &TovoServer::on_set_property,
                                              {nullptr}};
  gobj::Error err;
  const guint id = g_dbus_connection_register_object(connection, path.c_str(), info, &vtable,
                                                     nullptr, nullptr, err.out());
  if (id == 0) {
    if (error) *error = err.message("registration failed");
    return 0;
  }
  // Entered after GDBus has accepted the object, so a failed registration leaves no entry behind.
  exports()[{connection, path}] = this;

  auto reg = std::make_unique<Registration>();
  // An extra reference of its own keeps the connection alive for emitting and for unregistering,
  // whatever the caller does with the one it passed.
  reg->connection.reset(G_DBUS_CONNECTION(g_object_ref(connection)));
  reg->path = path;
  reg->id = id;
  // Stays valid when `reg` is moved into the vector, because the move transfers the pointer and
  // not the object.
  Registration* r = reg.get();
  // Each format string has to agree with the argument types of that signal in the XML: (ddi) is
  // two doubles and an int32, (yy) two bytes.
  reg->forwarders = {
      home_changed_.connect([r](double lat, double lon, int32_t alt) {
        r->emit("HomeChanged", g_variant_new("(ddi)", lat, lon, alt));
      }),
      location_changed_.connect([r](double lat, double lon, int32_t alt) {
        r->emit("LocationChanged", g_variant_new("(ddi)", lat, lon, alt));
      }),
      polar_changed_.connect([r](uint32_t range, uint32_t direction, uint32_t azimuth) {
        r->emit("PolarChanged", g_variant_new("(uuu)", range, direction, azimuth));
      }),
      velocity_changed_.connect([r](uint32_t speed, uint32_t course) {
        r->emit("VelocityChanged", g_variant_new("(uu)", speed, course));
      }),
      state_changed_.connect([r](TovoServerState s) {
        r->emit("StateChanged", g_variant_new("(i)", enums::to_underlying(s)));
      }),
      sats_changed_.connect([r](uint8_t nsats, uint8_t fix) {
        r->emit("SatsChanged", g_variant_new("(yy)", nsats, fix));
      }),
      waypoint_changed_.connect(
          [r](int32_t wp) { r->emit("WaypointChanged", g_variant_new("(i)", wp)); }),
      quit_.connect([r] { r->emit("Quit", nullptr); }),
  };
  registrations_.push_back(std::move(reg));
  return id;
}

bool TovoServer::unregister_object(guint id) {
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [id](const auto& r) { return r->id == id; });
  if (it == registrations_.end()) return false;
  // Taken out of the vector first: the erase would otherwise destroy the object whose connection
  // and path the next two calls need. When it goes out of scope at the end, the forwarders are
  // disconnected and the connection reference is dropped.
  std::unique_ptr<Registration> reg = std::move(*it);
  registrations_.erase(it);
  g_dbus_connection_unregister_object(reg->connection.get(), id);
  exports().erase({reg->connection.get(), reg->path});
  return true;
}

// ---- callers ----

bool TovoServer::caller_allowed(Registration& reg, const gchar* sender) {
  GDBusConnection* c = reg.connection.get();
  // Stays empty when the user cannot be determined, including a bus message without a sender, and
  // an empty value ends in refusal.
  std::optional<uid_t> uid;
  // A message bus gives each connection a unique name; having none marks a peer-to-peer
  // connection, where no bus can be asked about the sender.
  if (!g_dbus_connection_get_unique_name(c)) {
    // A direct connection: the peer is whoever authenticated on the socket.
    if (GCredentials* creds = g_dbus_connection_get_peer_credentials(c)) {
      const uid_t u = g_credentials_get_unix_user(creds, nullptr);
      // GLib returns -1 when the credentials hold no Unix user; that must not be taken for a real
      // id.
      if (u != static_cast<uid_t>(-1)) uid = u;
    }
  } else if (sender) {
    // The cache spares the blocking round trip on later calls of the same client.
    auto it = reg.sender_uids.find(sender);
    if (it != reg.sender_uids.end()) {
      uid = it->second;
    } else {
      gobj::Error err;
      // Asks the bus itself rather than the sender. The expected reply type is given, so an answer
      // of another shape comes back as an error and the unpacking below can rely on a single
      // uint32.
      GVariant* r = g_dbus_connection_call_sync(
          c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "GetConnectionUnixUser", g_variant_new("(s)", sender), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, kUidLookupTimeoutMs, nullptr, err.out());
      if (r) {
        guint32 u = 0;
        g_variant_get(r, "(u)", &u);
        g_variant_unref(r);
        uid = u;
        // Dropping the whole cache costs no more than fresh lookups. A failed lookup is not
        // stored, so that sender's next call asks again.
        if (reg.sender_uids.size() >= kUidCacheLimit) reg.sender_uids.clear();
        reg.sender_uids.emplace(sender, u);
      } else {
        TovoLog::message("D-Bus: cannot tell the user of %s: %s\n", sender,
                         err.message("no answer").c_str());
      }
    }
  }
  if (uid && *uid == allowed_uid_) return true;
  if (uid)
    TovoLog::message("D-Bus: refused a call from %s (user %u)\n", sender ? sender : "peer",
                     static_cast<unsigned>(*uid));
  else
    TovoLog::message("D-Bus: refused a call from %s (user unknown)\n", sender ? sender : "peer");
  return false;
}

TovoServer* TovoServer::admit(GDBusConnection* connection, const gchar* object_path,
                              const gchar* sender, GError** error) {
  // The map says which server owns the path; the loop below then finds the matching registration,
  // which holds the connection and the user cache needed for the check.
  auto it = exports().find({connection, object_path ? object_path : ""});
  TovoServer* self = it == exports().end() ? nullptr : it->second;
  Registration* reg = nullptr;
  if (self)
    for (auto& r : self->registrations_)
      if (r->connection.get() == connection && r->path == object_path) reg = r.get();
  // Reached when the server has gone or the object was unregistered while the call was still
  // waiting to be dispatched.
  if (!reg) {
    g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT,
                        "The service is going away");
    return nullptr;
  }
  if (!self->caller_allowed(*reg, sender)) {
    g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
                        "Caller is not the user running tovo");
    return nullptr;
  }
  // A non-null result means that the object still exists and the caller was accepted. On null,
  // `error` is set and the callback has to pass it on.
  return self;
}

void TovoServer::on_method_call(GDBusConnection* connection, const gchar* sender,
                                const gchar* object_path, const gchar*, const gchar* method_name,
                                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  gobj::Error err;
  TovoServer* self = admit(connection, object_path, sender, err.out());
  if (!self) {
    // The invocation takes ownership of the error, which is why it is released from its holder
    // here.
    g_dbus_method_invocation_take_error(invocation, err.release());
    return;
  }
  // No exception of a handler may cross into GDBus and the main loop.
  try {
    self->dispatch(method_name, parameters, invocation);
  } catch (const std::exception& e) {
    TovoLog::message("D-Bus: %s failed: %s\n", method_name, e.what());
    g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED,
                                                  e.what());
  }
}

// Every branch has to answer `inv` once: an unanswered call leaves the client waiting for its
// time-out. Apart from UploadMission, the answer is given before this returns, or by
// on_method_call if the handler throws.
void TovoServer::dispatch(const std::string& m, GVariant* p, GDBusMethodInvocation* inv) {
  // The reply takes over the floating variant. Null gives an empty reply, for methods without out
  // arguments.
  auto reply = [inv](GVariant* v) { g_dbus_method_invocation_return_value(inv, v); };

  if (m == "GetStateNames") {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    const auto names = get_state_names();
    for (const auto& n : names) g_variant_builder_add(&b, "s", n.c_str());
    // Passing the builder for "as" ends it and consumes its contents, so it needs no clearing
    // afterwards.
    reply(g_variant_new("(asi)", &b, static_cast<int32_t>(names.size())));
  } else if (m == "GetVelocity") {
    reply(g_variant_new("(uu)", velocity.speed, velocity.course));
  } else if (m == "GetPolarCoordinates") {
    reply(g_variant_new("(uuu)", polar.range, polar.direction, polar.azimuth));
  } else if (m == "GetHome") {
    reply(g_variant_new("(ddi)", home.latitude, home.longitude, home.altitude));
  } else if (m == "GetLocation") {
    reply(g_variant_new("(ddi)", location.latitude, location.longitude, location.altitude));
  } else if (m == "GetState") {
    reply(g_variant_new("(i)", enums::to_underlying(state)));
  } else if (m == "GetWaypointNumber") {
    reply(g_variant_new("(i)", waypoint));
  } else if (m == "GetSats") {
    reply(g_variant_new("(yy)", sats.nsats, sats.fix));
  } else if (m == "SetMission") {
    const gchar* text = nullptr;
    // "&s" borrows the text from the parameters without copying it, so the pointer must not be
    // kept beyond this call.
    g_variant_get(p, "(&s)", &text);
    std::string error;
    const auto n = set_mission(text, &error);
    // No value means the text was refused and becomes a D-Bus error, while 0 is an ordinary
    // answer.
    if (n)
      reply(g_variant_new("(u)", *n));
    else
      g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.InvalidArgs",
                                                 ("Not a mission: " + error).c_str());
  } else if (m == "LoadMission") {
    const gchar* file = nullptr;
    g_variant_get(p, "(&s)", &file);
    reply(g_variant_new("(u)", load_mission(file)));
  } else if (m == "ClearMission") {
    clear_mission();
    reply(nullptr);
  } else if (m == "LoadBlackbox" || m == "LoadTovoLog") {
    const gchar* file = nullptr;
    g_variant_get(p, "(&s)", &file);
    if (m == "LoadBlackbox")
      load_blackbox(file);
    else
      load_tovo_log(file);
    reply(nullptr);
  } else if (m == "GetDevices") {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    for (const auto& d : get_devices()) g_variant_builder_add(&b, "s", d.c_str());
    reply(g_variant_new("(as)", &b));
  } else if (m == "UploadMission") {
    // "b" stores a gboolean, which is int-sized; the address of a C++ bool would be too small for
    // it.
    gboolean to_eeprom = FALSE;
    g_variant_get(p, "(b)", &to_eeprom);
    // The invocation is answered exactly once, when the hook runs.
    upload_mission(to_eeprom, [inv](int32_t result) {
      // Runs after dispatch has returned in the usual case. The invocation stays alive until it is
      // answered, and this call takes it over.
      g_dbus_method_invocation_return_value(inv, g_variant_new("(i)", result));
    });
  } else if (m == "ConnectionStatus") {
    const auto device = connection_status();
    // D-Bus has no null string, so no open device is sent as an empty string together with false.
    reply(g_variant_new("(sb)", device ? device->c_str() : "", device.has_value()));
  } else if (m == "ConnectDevice") {
    const gchar* device = nullptr;
    g_variant_get(p, "(&s)", &device);
    reply(g_variant_new("(b)", connect_device(device)));
  } else {
    g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "No such method %s", m.c_str());
  }
}

GVariant* TovoServer::on_get_property(GDBusConnection* connection, const gchar* sender,
                                      const gchar* object_path, const gchar*,
                                      const gchar* property_name, GError** error, gpointer) {
  TovoServer* self = admit(connection, object_path, sender, error);
  // Returning null with `error` set makes GDBus send that error to the caller.
  if (!self) return nullptr;
  if (std::strcmp(property_name, "DbusPosInterval") == 0)
    return g_variant_new_uint32(self->dbus_pos_interval_);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No such property %s",
              property_name);
  return nullptr;
}

gboolean TovoServer::on_set_property(GDBusConnection* connection, const gchar* sender,
                                     const gchar* object_path, const gchar*,
                                     const gchar* property_name, GVariant* value, GError** error,
                                     gpointer) {
  TovoServer* self = admit(connection, object_path, sender, error);
  if (!self) return FALSE;
  // The type is tested first because g_variant_get_uint32 requires a uint32. An unknown name and a
  // wrong type both end in the error at the bottom.
  if (std::strcmp(property_name, "DbusPosInterval") == 0 &&
      g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    // Handlers of the change signal run on the main loop; none may throw into GDBus.
    try {
      self->set_dbus_pos_interval(g_variant_get_uint32(value));
    } catch (const std::exception& e) {
      g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, e.what());
      return FALSE;
    }
    return TRUE;
  }
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "Cannot set %s", property_name);
  return FALSE;
}

// ---- operations ----

std::vector<std::string> TovoServer::get_state_names() {
  std::vector<std::string> names;
  for (const auto& e : enums::entries<TovoServerState>()) {
    const auto pos = e.name.find("STATE_");
    // Drops everything up to and including the marker, whose length is 6: a name ending in STATE_X
    // gives X. Names without the marker are kept whole.
    names.emplace_back(pos == std::string_view::npos ? e.name : e.name.substr(pos + 6));
  }
  return names;
}

std::string TovoServer::masked(const std::string& device) const {
  // Applied to what leaves over the bus, so clients see MQTT URIs with the password redacted and
  // other device names as they are.
  return is_mqtt_uri(device) ? uri_parser::redact_password(device) : device;
}

std::string TovoServer::unmasked(const std::string& device) const {
  // Clients get masked strings from GetDevices and send them back to connect, so the real entry
  // has to be found again. An exact match wins, then the first entry whose masked form is equal.
  // Text that matches neither is returned as given, which allows devices that are not in the list.
  if (std::find(devices.begin(), devices.end(), device) != devices.end()) return device;
  for (const auto& d : devices)
    if (masked(d) == device) return d;
  return device;
}

std::vector<std::string> TovoServer::get_devices() {
  // Emitted before the list is read, so that a handler can bring `devices` up to date. The index
  // it returns matters to connection_status and is ignored here.
  if (!i_get_devices_.empty()) i_get_devices_.emit();
  std::vector<std::string> out;
  out.reserve(devices.size());
  for (const auto& d : devices) out.push_back(masked(d));
  return out;
}

std::optional<std::string> TovoServer::connection_status() {
  // The handler's result is a position in `devices`, with a negative value for no open device. The
  // sign is tested before the cast, which would turn -1 into a huge index.
  const int32_t index = i_get_devices_.empty() ? -1 : i_get_devices_.emit();
  // An index the list does not have is no open device either.
  if (index < 0 || static_cast<size_t>(index) >= devices.size()) return std::nullopt;
  return masked(devices[static_cast<size_t>(index)]);
}

std::optional<uint32_t> TovoServer::set_mission(const char* mission, std::string* error) {
  TOVO_RETURN_VAL_IF_FAIL(mission != NULL, std::optional<uint32_t>(0));
  const std::string_view text(mission);
  // Used purely as a check: what it read is not kept, and the handler gets the original text.
  // Refused text never reaches the handler.
  if (!mission_text::read(text, error)) {
    TovoLog::message("D-Bus: mission text of %zu bytes refused: %s\n", text.size(),
                     error ? error->c_str() : "not a mission");
    return std::nullopt;
  }
  // Copied into a string because the text is borrowed from the call's parameters.
  return i_set_mission_.empty() ? 0u : i_set_mission_.emit(std::string(text));
}

uint32_t TovoServer::load_mission(const char* filename) {
  TOVO_RETURN_VAL_IF_FAIL(filename != NULL, 0u);
  // Without a handler nothing is loaded and the result is 0, the same as for a null name.
  return i_load_mission_.empty() ? 0u : i_load_mission_.emit(filename);
}

// This signal returns nothing, so emitting it with no handler connected simply has no effect and
// needs no test.
void TovoServer::clear_mission() { i_clear_mission_.emit(); }

void TovoServer::load_blackbox(const char* filename) {
  TOVO_RETURN_IF_FAIL(filename != NULL);
  i_load_blackbox_.emit(filename);
}

void TovoServer::load_tovo_log(const char* filename) {
  TOVO_RETURN_IF_FAIL(filename != NULL);
  i_load_tovo_log_.emit(filename);
}

bool TovoServer::connect_device(const char* device) {
  TOVO_RETURN_VAL_IF_FAIL(device != NULL, false);
  // Unmasked before it is handed on, as a redacted URI could not log in.
  return i_connect_device_.empty() ? false : i_connect_device_.emit(unmasked(device));
}

// Starts an upload and keeps `done` for its result. One hook is held at a time, so whatever is
// pending gets its answer before the new call is stored.
void TovoServer::upload_mission(bool to_eeprom, std::function<void(int32_t)> done) {
  if (resume_source_) {
    // The earlier upload has ended and its answer is due: give it before taking the new call.
    g_source_remove(resume_source_);
    resume_source_ = 0;
    resume_upload();
  }
  // Here the earlier upload has not reported yet. Its caller is told that it was replaced, since
  // the next result will belong to the new call.
  if (resume_hook_) {
    auto earlier = std::move(resume_hook_);
    resume_hook_ = nullptr;
    earlier(UPLOAD_REPLACED);
  }
  if (i_upload_mission_.empty()) {
    // Nobody would ever report a result, so the answer is given at once and the hook is not
    // stored.
    if (done) done(0);
    return;
  }
  // Stored before the emit, as a handler may report a result while the signal is still running.
  // Even then the answer waits for the idle source.
  resume_hook_ = std::move(done);
  try {
    i_upload_mission_.emit(to_eeprom);
  } catch (const std::exception& e) {
    // The hook holds the call: answer it here, as nothing else will.
    TovoLog::message("D-Bus: upload request failed: %s\n", e.what());
    auto hook = std::move(resume_hook_);
    // If the handler had reported before it threw, the idle source still fires, finds no hook and
    // does nothing, so the call is not answered twice.
    resume_hook_ = nullptr;
    if (hook) hook(UPLOAD_REFUSED);
  }
}

void TovoServer::report_upload_result(int32_t result) {
  upload_result = result;
  // Several reports before the idle callback runs share one source. The value is read when it
  // runs, so the latest result is the one sent.
  if (resume_source_) return;
  // Deferred to the main loop, so the hook does not run inside the code that reports. Priority 200
  // is GLib's default idle priority: events of default priority that are ready go first.
  resume_source_ = g_idle_add_full(
      200,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<TovoServer*>(data);
        // The source ends with this callback, so its id must not be left for the destructor or
        // upload_mission to remove. Clearing it first also lets a report made from within the hook
        // arm a new source.
        self->resume_source_ = 0;
        self->resume_upload();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void TovoServer::resume_upload() {
  // No one waits when the upload was not requested over D-Bus or its caller has already been
  // answered; the result then just stays in upload_result.
  if (!resume_hook_) return;
  auto hook = std::move(resume_hook_);
  resume_hook_ = nullptr;
  hook(upload_result);
}

void TovoServer::set_dbus_pos_interval(uint32_t ticks) {
  // Setting the current value again emits nothing, so a handler that writes the value back does
  // not start a loop.
  if (ticks == dbus_pos_interval_) return;
  dbus_pos_interval_ = ticks;
  dbus_pos_interval_changed_.emit(ticks);
}
