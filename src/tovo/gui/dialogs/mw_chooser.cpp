// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/mw_chooser.hpp"

#include <cstdint>
#include <string>

#include "base/check.hpp"

namespace {

// The builder's object `id` when it is a widget of type T; null otherwise, without the
// warning that Gtk::Builder::get_widget gives, since several ids are optional.
template <typename T>
T* optional_widget(const Glib::RefPtr<Gtk::Builder>& builder, const char* id) {
  GObject* object = gtk_builder_get_object(builder->gobj(), id);
  if (object == nullptr || !GTK_IS_WIDGET(object)) return nullptr;
  return dynamic_cast<T*>(Glib::wrap(GTK_WIDGET(object)));
}

}  // namespace

std::unique_ptr<MWChooser> MWChooser::create(const Glib::RefPtr<Gtk::Builder>& builder) {
  TOVO_RETURN_VAL_IF_FAIL(builder, nullptr);
  GObject* object = gtk_builder_get_object(builder->gobj(), "mwchooser");
  TOVO_RETURN_VAL_IF_FAIL(object != nullptr && GTK_IS_DIALOG(object), nullptr);
  // A second chooser would share the dialog, and each would delete it.
  TOVO_RETURN_VAL_IF_FAIL(Glib::ObjectBase::_get_current_wrapper(object) == nullptr, nullptr);
  MWChooser* chooser = nullptr;
  builder->get_widget_derived("mwchooser", chooser);
  return std::unique_ptr<MWChooser>(chooser);
}

MWChooser::MWChooser(BaseObjectType* cobject, const Glib::RefPtr<Gtk::Builder>& builder)
    : Gtk::Dialog(cobject), builder_(builder) {
  // The buttons are numbered from 1; the first gap (or a widget of another kind) ends them.
  for (int i = 1;; ++i) {
    const std::string id = "radiobutton" + std::to_string(i);
    GObject* object = gtk_builder_get_object(builder_->gobj(), id.c_str());
    if (object == nullptr || !GTK_IS_RADIO_BUTTON(object)) break;
    buttons_.push_back(Glib::wrap(GTK_RADIO_BUTTON(object)));
  }
  ok_button_ = optional_widget<Gtk::Button>(builder_, "ok_button");
  cancel_button_ = optional_widget<Gtk::Button>(builder_, "cancel_button");
}

std::optional<mw_chooser::MWVAR> MWChooser::get_version(mw_chooser::MWVAR suggested) {
  if (!buttons_.empty()) {
    // Family n is button n - 1; UNDEF wraps round to the top of a byte, past the end.
    const auto index = static_cast<uint8_t>(enums::to_underlying(suggested) - 1);
    const std::size_t at = index < buttons_.size() ? index : buttons_.size() - 1;
    buttons_[at]->set_active(true);
  }
  show_all();
  const int response = run();
  hide();
  if (response == kResponseNone) return std::nullopt;

  std::size_t chosen = 0;
  while (chosen < buttons_.size() && !buttons_[chosen]->get_active()) ++chosen;
  switch (chosen) {
    case 0: return mw_chooser::MWVAR::MWOLD;
    case 1: return mw_chooser::MWVAR::MWNEW;
    case 2: return mw_chooser::MWVAR::CF;
    default: return mw_chooser::MWVAR::UNDEF;
  }
}
