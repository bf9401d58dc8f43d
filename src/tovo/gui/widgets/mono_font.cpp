// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/mono_font.hpp"

#include "base/check.hpp"
#include "base/tovo_log.hpp"

namespace {
// Keeps one process-wide flag and, while it is set, lets apply() style single widgets.
bool mono_font_fixed = false;
}  // namespace

void MonoFont::set_fixed(bool fixed) { mono_font_fixed = fixed; }

bool MonoFont::fixed() { return mono_font_fixed; }

void MonoFont::apply(Gtk::Widget* widget) {
  TOVO_RETURN_IF_FAIL(widget != NULL);
  if (!mono_font_fixed) return;
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(kStyleText);
  } catch (const Glib::Error& e) {
    TovoLog::message("label context %s\n", e.what().c_str());
    return;
  }
  auto context = widget->get_style_context();
  // A provider added to a style context reaches that widget alone, not its children, so each label
  // needs its own call.
  context->add_provider(provider, kPriority);
  context->add_class(kStyleClass);
}
