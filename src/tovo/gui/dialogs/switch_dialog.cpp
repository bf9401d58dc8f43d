// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/switch_dialog.hpp"

#include <cstdlib>

#include "gui/widgets/ui_objects.hpp"

namespace gui {

// The constructor only stores its arguments; the first runner() that finds the dialog in the
// builder connects the answer handler, and later calls show that same dialog again.
SwitchDialog::SwitchDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent)
    : builder_(builder), parent_(parent) {}

bool SwitchDialog::build() {
  if (dialog_) return true;
  if (!ui_objects::ensure(builder_, "tovo.ui", {"switch-dialogue"})) return false;
  builder_->get_widget("switch-dialogue", dialog_);
  if (!dialog_) return false;
  dialog_->set_transient_for(parent_);
  response_ = dialog_->signal_response().connect([this](int id) {
    dialog_->hide();
    if (id == kQuit) std::exit(kQuitStatus);
  });
  return true;
}

SwitchDialog::~SwitchDialog() {
  // The handler captures this, so it has to be gone before the object is.
  response_.disconnect();
  if (dialog_) dialog_->hide();
}

void SwitchDialog::runner() {
  if (build()) dialog_->show_all();
}

}  // namespace gui
