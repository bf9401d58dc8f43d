// SPDX-License-Identifier: GPL-3.0-or-later
// TovoIFProxy: the D-Bus proxy (a GDBusProxy subclass registered as "TovoIFProxy") of
// tovo's object "/org/tovokit/tovo", carrying an interface description with the one
// method the planner calls, "SetMission" (in "msg" s, out "result" u). It ignores the
// service's signals.
//
// The call is synchronous: it holds the caller's main loop until tovo answers or the
// proxy's default time-out passes, which the planner leaves at the bus library's
// default (25 seconds). Main loop only.
#pragma once

#include <gio/gio.h>

#include "base/gobj.hpp"
#include "planner/tovo_if.hpp"

G_BEGIN_DECLS
#define TOVO_TYPE_IF_PROXY (tovo_if_proxy_get_type())
G_DECLARE_FINAL_TYPE(TovoIFProxy, tovo_if_proxy, TOVO, IF_PROXY, GDBusProxy)
G_END_DECLS

namespace tovo_if {

inline constexpr const char* kBusName = "org.tovokit.tovo";
inline constexpr const char* kObjectPath = "/org/tovokit/tovo";
inline constexpr const char* kInterface = "org.tovokit.tovo";

// The interface description the proxy carries (not a new reference).
GDBusInterfaceInfo* interface_info();

// Starts creating a proxy on connection for tovo's name, path and interface, with no
// proxy flags; finish() in the callback.
void proxy_new(GDBusConnection* connection, GCancellable* cancellable, GAsyncReadyCallback callback,
               gpointer user_data);
TovoIFProxy* proxy_new_finish(GAsyncResult* result, GError** error);

// The "SetMission" call.
gboolean proxy_set_mission(TovoIFProxy* proxy, const char* text, guint32* result, GError** error);

}  // namespace tovo_if

// The proxy as a TovoIF; holds a reference.
class TovoIFProxyClient : public TovoIF {
 public:
  explicit TovoIFProxyClient(TovoIFProxy* proxy) : proxy_(proxy) {}
  std::optional<uint32_t> set_mission(const std::string& text, std::string* error) override;
  TovoIFProxy* proxy() const { return proxy_.get(); }

 private:
  gobj::Ref<TovoIFProxy> proxy_;
};
