// SPDX-License-Identifier: GPL-3.0-or-later
// DeviceChooser: the list of device strings the main window's device combo shows, and the
// rules that keep it in step with the devices found and the ones the user keeps.
//
// Entries are device strings: a serial node (with an optional "@rate"), a Bluetooth entry
// "<address> <alias>", a tcp:// or udp:// URI or a broker URI. One entry may be active; the
// text is what the combo's entry holds (the active entry's, or what the user typed). The
// radar devices and the forward device are never listed, so they are never opened as the
// main link. The entries of the "device-names" key stay when a device of the same name
// goes. The environment variable TOVO_PREF_DEVICE, when it names a listed device, makes it
// the active entry after every addition. The window's combo mirrors the model on
// signal_changed(). Main loop only; GTK-free.
#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DeviceChooser {
 public:
  struct Rules {
    // A device that must not be listed (a radar device or the forward device).
    std::function<bool(std::string_view)> special;
    // The user's own device strings (the "device-names" key).
    std::function<std::vector<std::string>()> kept;
  };

  explicit DeviceChooser(Rules rules) : rules_(std::move(rules)) {}

  const std::vector<std::string>& entries() const { return entries_; }
  // The active entry's position, -1 when none.
  int active() const { return active_; }
  // The combo entry's text.
  const std::string& text() const { return text_; }

  // Makes an entry active (-1: none; the text stays).
  void set_active(int index);
  // The user typed into the combo's entry.
  void set_text(std::string text);

  // The position of the entry the string names, or -1: an entry equal to it, or a
  // Bluetooth entry whose address (the text before its first blank) is equal to it.
  int find(std::string_view device) const;
  // Lists the device at the top when it is not listed, and makes it active. Special
  // devices are ignored.
  void prepend(std::string_view device);
  // Lists the device at the end when it is not listed, applies TOVO_PREF_DEVICE and, when
  // nothing is active, makes the first entry active. The device's position, or -1 for a
  // special device.
  int append(std::string_view device);
  // Unlists the device, unless it is one of the user's own, and makes the first entry
  // active.
  void remove(std::string_view device);
  // The list from nothing: the USB serial ports at the top, the user's own device strings
  // as they stand, then the Bluetooth serial devices.
  void build(const std::vector<std::string>& usb, const std::vector<std::string>& bluetooth);

  // A device was found: a Bluetooth device, or any while the main link is open, is
  // appended; otherwise it is prepended and becomes the active entry.
  void device_added(std::string_view device, bool link_open);
  void device_removed(std::string_view device) { remove(device); }

  // A device the rules keep out of the list (and off the main link).
  bool special(std::string_view device) const { return rules_.special && rules_.special(device); }

  // Emitted after every change of the entries, the active entry or the text.
  sigc::signal<void()>& signal_changed() { return changed_; }

 private:
  void apply_preferred();
  void changed() { changed_.emit(); }

  Rules rules_;
  std::vector<std::string> entries_;
  int active_ = -1;
  std::string text_;
  sigc::signal<void()> changed_;
};
