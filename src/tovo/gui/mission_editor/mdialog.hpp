// SPDX-License-Identifier: GPL-3.0-or-later
// MDialog: lists the missions of the loaded set with a check button each, so the user can
// pick missions to remove. It shows itself when made and goes on any response; "Remove"
// with at least one box checked first hands over the mask of the checked missions. The
// mask has 32 bits, so a larger set lists its first 32 missions. Main loop only.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <span>
#include <vector>

#include "mission/mission.hpp"

class MDialog : public Gtk::Dialog {
 public:
  static constexpr int REMOVE = 1001;
  static constexpr int CLOSE = 1000;
  static constexpr size_t MAX_LISTED = 32;

  // Builds and shows the dialog; it deletes itself after its response. The returned
  // pointer is valid until then (the caller connects to its signal at once).
  static MDialog* create(std::span<const Mission> missions, const Glib::ustring& title,
                         Gtk::Window* parent);

  // Bit i set for each checked mission i.
  sigc::signal<void(uint32_t)>& signal_remitems() { return remitems_; }

  // The check buttons, in mission order (for the tests).
  const std::vector<Gtk::CheckButton*>& buttons() const { return buttons_; }

 private:
  MDialog(std::span<const Mission> missions, const Glib::ustring& title);
  void on_answer(int id);

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 2};
  std::vector<Gtk::CheckButton*> buttons_;
  sigc::signal<void(uint32_t)> remitems_;
};
