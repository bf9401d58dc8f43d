// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/device_combo.hpp"

#include "gui/widgets/handler_blocker.hpp"

// Copies state both ways between a combo box and a DeviceChooser. The two handlers run in opposite
// directions, and each blocks the other's connection while it writes, so a change isn't echoed
// back to its source.
DeviceCombo::DeviceCombo(Gtk::ComboBoxText& combo, DeviceChooser& chooser)
    : combo_(combo), chooser_(chooser) {
  combo_changed_ = combo_.signal_changed().connect([this] { on_changed(); });
  chooser_changed_ = chooser_.signal_changed().connect([this] { refill(); });
  refill();
}

DeviceCombo::~DeviceCombo() {
  chooser_changed_.disconnect();
  combo_changed_.disconnect();
}

void DeviceCombo::refill() {
  const HandlerBlocker quiet{combo_changed_};
  combo_.remove_all();
  for (const auto& e : chooser_.entries()) combo_.append(e);
  // A negative index means no entry is active; the chooser's text is then shown instead.
  if (chooser_.active() >= 0) {
    combo_.set_active(chooser_.active());
  } else if (auto* entry = combo_.get_entry()) {
    entry->set_text(chooser_.text());
  }
}

void DeviceCombo::on_changed() {
  // Unblocked, the chooser's signal would run refill and empty the combo mid-edit.
  const HandlerBlocker quiet{chooser_changed_};
  const int row = combo_.get_active_row_number();
  if (row >= 0) {
    chooser_.set_active(row);
  } else if (auto* entry = combo_.get_entry()) {
    chooser_.set_text(entry->get_text());
  }
}
