// SPDX-License-Identifier: GPL-3.0-or-later
// A private connection to the system or session bus.
//
// The desktop clients talk to the bus on a connection of their own: the
// process-wide shared one ends the program when its bus goes away, and a connection of
// one's own follows the bus address in the environment at the time it is opened.
#pragma once

#include <gio/gio.h>

#include <string>

#include "base/gobj.hpp"

namespace bus_connection {

// A new connection to the bus of that type; null, with the reason in error (when given),
// when it cannot be reached.
gobj::Ref<GDBusConnection> open(GBusType type, std::string* error = nullptr);

}  // namespace bus_connection
