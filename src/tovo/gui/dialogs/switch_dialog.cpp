// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/switch_dialog.hpp"

#include <cstdlib>

namespace gui {

SwitchDialog::SwitchDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent) {
  builder->get_widget("switch-dialogue", dialog_);
  if (!dialog_) return;
  dialog_->set_transient_for(parent);
  response_ = dialog_->signal_response().connect([this](int id) {
    dialog_->hide();
    if (id == kQuit) std::exit(kQuitStatus);
  });
}

SwitchDialog::~SwitchDialog() {
  response_.disconnect();
  if (dialog_) dialog_->hide();
}

void SwitchDialog::runner() {
  if (dialog_) dialog_->show_all();
}

}  // namespace gui
