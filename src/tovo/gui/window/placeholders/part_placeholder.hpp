// SPDX-License-Identifier: GPL-3.0-or-later
// PartPlaceholder: what a window_parts factory gives until the object's own issue lands.
//
// It is the core's do-nothing neighbour (no effect, neutral answers) holding an empty
// widget of the type the dock or the window packs, so the assembly runs its steps and
// connects its handlers in their final order with nothing real behind them. `Null` is the
// neighbour's do-nothing class, or window_parts::Part for objects the core never calls.
// The owning issue replaces the factory's body and deletes its use of this class.
#pragma once

#include <gtkmm.h>

template <class Null, class Widget = Gtk::Box>
class PartPlaceholder : public Null {
 public:
  PartPlaceholder() { widget_.set_name("placeholder"); }
  Widget& widget() { return widget_; }

 private:
  Widget widget_;
};
