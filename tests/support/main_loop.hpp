// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the tests turn the default main context: until a condition holds, with a
// deadline that guards against a hanging test (never a timing target), for a while to see
// that nothing more arrives, or just long enough to dispatch what is ready.
//
// While pumping, the loop blocks in its poll and wakes at once for its own sources; a
// short tick wakes it as well, so conditions that another thread or process changes
// (a file written, a future ready) are seen without a sleep. GTK's events come through
// the same default context, so GUI tests use these too.
#pragma once

#include <functional>

namespace testsupport {

// Turns the default main context until `done` holds or `timeout_ms` passed; the last
// result of `done`, looked at once more when the time is up.
bool pump_until(const std::function<bool()>& done, int timeout_ms = 10000);

// Turns the default main context for `ms`, whatever happens.
void pump_for(int ms);

// Dispatches whatever is ready now, a few rounds over, so that what the dispatched
// callbacks hand to other threads and back (GDBus's worker, for one) lands too. Never
// waits for anything that is not ready.
void drain();

}  // namespace testsupport
