// SPDX-License-Identifier: GPL-3.0-or-later
// prefs::follow_settings: what the core does once the preferences' OK was written: the
// device choice is built again from the new device names, a periodic speech interval of 0
// becomes 15 in memory, and the speech control can be used again. Main loop only.
#pragma once

class TovoCore;

namespace prefs {

void follow_settings(TovoCore& core);

}  // namespace prefs
