// SPDX-License-Identifier: GPL-3.0-or-later
// feed_signals: emission for signals whose handlers may destroy the signal's owner.
//
// sigc++ keeps a signal alive while it is being emitted, but when its owner is destroyed
// meanwhile the list of connected slots is never released. Emitting through a copy, which
// shares the slots, lets the copy release them once the emission is over.
#pragma once

#include <utility>

namespace feed_signals {

template <typename Signal, typename... Args>
void emit(const Signal& signal, Args&&... args) {
  Signal copy = signal;
  copy.emit(std::forward<Args>(args)...);
}

}  // namespace feed_signals
