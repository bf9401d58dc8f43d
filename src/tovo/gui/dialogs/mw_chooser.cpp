// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/mw_chooser.hpp"

#include <cstdint>
#include <string>

#include "base/check.hpp"

std::unique_ptr<MWChooser> MWChooser::create(const Glib::RefPtr<Gtk::Builder>& builder) {
  TOVO_RETURN_VAL_IF_FAIL(builder, nullptr);
  GObject* object = gtk_builder_get_object(builder->gobj(), "mwchooser");
  TOVO_RETURN_VAL_IF_FAIL(object != nullptr && GTK_IS_DIALOG(object), nullptr);
  return std::unique_ptr<MWChooser>(new MWChooser(builder, Glib::wrap(GTK_DIALOG(object))));
}

MWChooser::MWChooser(Glib::RefPtr<Gtk::Builder> builder, Gtk::Dialog* dialog)
    : builder_(std::move(builder)), dialog_(dialog) {
  // The buttons are numbered from 1; the first gap (or a widget of another kind) ends them.
  for (int i = 1;; ++i) {
    const std::string id = "radiobutton" + std::to_string(i);
    GObject* object = gtk_builder_get_object(builder_->gobj(), id.c_str());
    if (object == nullptr || !GTK_IS_RADIO_BUTTON(object)) break;
    buttons_.push_back(Glib::wrap(GTK_RADIO_BUTTON(object)));
  }
}

mw_chooser::MWVAR MWChooser::get_version(mw_chooser::MWVAR suggested) {
  if (!buttons_.empty()) {
    // Family n is button n - 1; UNDEF wraps round to the top of a byte, past the end.
    const auto index = static_cast<uint8_t>(enums::to_underlying(suggested) - 1);
    const std::size_t at = index < buttons_.size() ? index : buttons_.size() - 1;
    buttons_[at]->set_active(true);
  }
  dialog_->show_all();
  const int response = dialog_->run();
  dialog_->hide();
  if (response == kResponseNone) return mw_chooser::MWVAR::UNDEF;

  std::size_t chosen = 0;
  while (chosen < buttons_.size() && !buttons_[chosen]->get_active()) ++chosen;
  switch (chosen) {
    case 0:
      return mw_chooser::MWVAR::MWOLD;
    case 1:
      return mw_chooser::MWVAR::MWNEW;
    case 2:
      return mw_chooser::MWVAR::CF;
    default:
      return mw_chooser::MWVAR::UNDEF;
  }
}
