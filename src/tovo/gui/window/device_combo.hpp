// SPDX-License-Identifier: GPL-3.0-or-later
// DeviceCombo: the window's device combo "comboboxtext1" as a mirror of the core's
// DeviceChooser.
//
// Every change of the chooser refills the combo (its own handler blocked meanwhile); the
// user's choice of a row makes that entry active, and typing into the entry sets the
// chooser's text. Main loop only.
#pragma once

#include <gtkmm.h>

#include "core/connection/device_chooser.hpp"

class DeviceCombo {
 public:
  DeviceCombo(Gtk::ComboBoxText& combo, DeviceChooser& chooser);
  ~DeviceCombo();
  DeviceCombo(const DeviceCombo&) = delete;
  DeviceCombo& operator=(const DeviceCombo&) = delete;

 private:
  void refill();
  void on_changed();

  Gtk::ComboBoxText& combo_;
  DeviceChooser& chooser_;
  sigc::connection chooser_changed_;
  sigc::connection combo_changed_;
};
