// SPDX-License-Identifier: GPL-3.0-or-later
// MonoFont: switches a widget to a monospace font when the user asked for fixed-width
// figures.
//
// The main window sets the process-wide flag once from the user's settings; until it is
// set, apply() leaves every widget as it is.
#pragma once

#include <gtkmm.h>

class MonoFont {
 public:
  MonoFont() = delete;

  // The style class apply() adds, and the style text behind it.
  static constexpr const char* kStyleClass = "monolabel";
  static constexpr const char* kStyleText = ".monolabel {font-family: monospace;}";
  // One above the user's own style sheets.
  static constexpr guint kPriority = GTK_STYLE_PROVIDER_PRIORITY_USER + 1;

  static void set_fixed(bool fixed);
  static bool fixed();

  // Gives the widget the monospace style when the flag is set.
  static void apply(Gtk::Widget* widget);
};
