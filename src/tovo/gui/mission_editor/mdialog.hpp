// SPDX-License-Identifier: GPL-3.0-or-later
// gui::MDialog: the core's question which missions of the loaded set to remove, asked in an
// MDialogWindow. The window lists the missions with a check button each, shows itself when
// made and goes on any response; "Remove" with at least one box checked first hands over
// the mask of the checked missions. The mask has 32 bits, so a larger set lists its first
// 32 missions. Main loop only.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <span>
#include <vector>

#include "core/neighbours/mdialog.hpp"

namespace gui {

class MDialogWindow : public Gtk::Dialog {
 public:
  static constexpr int REMOVE = 1001;
  static constexpr int CLOSE = 1000;
  static constexpr size_t MAX_LISTED = 32;

  // Builds and shows the dialog; it deletes itself after its response. The returned
  // pointer is valid until then (the caller connects to its signals at once).
  static MDialogWindow* create(std::span<const Mission> missions, const Glib::ustring& title,
                               Gtk::Window* parent);

  // Bit i set for each checked mission i; emitted before "answered".
  sigc::signal<void(uint32_t)>& signal_remitems() { return remitems_; }
  // Once per dialog, after any response.
  sigc::signal<void()>& signal_answered() { return answered_; }

  // The check buttons, in mission order (for the tests).
  const std::vector<Gtk::CheckButton*>& buttons() const { return buttons_; }

 private:
  MDialogWindow(std::span<const Mission> missions, const Glib::ustring& title);
  void on_answer(int id);

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 2};
  std::vector<Gtk::CheckButton*> buttons_;
  sigc::signal<void(uint32_t)> remitems_;
  sigc::signal<void()> answered_;
};

class MDialog : public ::MDialog {
 public:
  explicit MDialog(Gtk::Window& parent) : parent_(parent) {}
  // The answer comes once: the mask, or none when nothing was checked or the window closed.
  void run(const std::vector<Mission>& missions, std::string_view title, Answer answer) override;

 private:
  Gtk::Window& parent_;
};

}  // namespace gui
