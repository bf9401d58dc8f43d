// SPDX-License-Identifier: GPL-3.0-or-later
// A widget of a UI file by its id, as the dialogs take theirs from a builder.
#pragma once

#include <gtkmm/builder.h>

namespace gui {

// The widget of that id, or null when the builder has none of that id and type (the
// builder warns then, naming the id).
template <class W>
W* get_widget(const Glib::RefPtr<Gtk::Builder>& builder, const char* id) {
  W* w = nullptr;
  builder->get_widget(id, w);
  return w;
}

}  // namespace gui
