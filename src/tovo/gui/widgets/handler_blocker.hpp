// SPDX-License-Identifier: GPL-3.0-or-later
// HandlerBlocker: keeps a widget's own handlers quiet while the program itself writes to
// the widget, so values that telemetry sets many times a second are never taken back as
// the user's edits, and a helper that shows or hides a widget is not called back by it.
//
// It blocks the connections when made and gives each its former state back when it
// goes, so blockers nest: an inner one leaves a connection blocked for the outer one, and
// a connection blocked before stays blocked. It holds copies of the connections, which
// name the same handlers; connections that are empty or already disconnected are left
// alone. Main loop only, like the handlers it blocks.
#pragma once

#include <sigc++/connection.h>

#include <initializer_list>
#include <utility>
#include <vector>

class HandlerBlocker {
 public:
  explicit HandlerBlocker(std::initializer_list<sigc::connection> connections) {
    held_.reserve(connections.size());
    for (sigc::connection c : connections) {
      const bool was_blocked = c.block(true);
      held_.emplace_back(std::move(c), was_blocked);
    }
  }
  ~HandlerBlocker() {
    // In reverse, so a connection named twice ends as it began.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) it->first.block(it->second);
  }
  HandlerBlocker(const HandlerBlocker&) = delete;
  HandlerBlocker& operator=(const HandlerBlocker&) = delete;

 private:
  std::vector<std::pair<sigc::connection, bool>> held_;
};
