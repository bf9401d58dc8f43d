// SPDX-License-Identifier: GPL-3.0-or-later
// LabelFlash: a label shows a short mark for a moment, then its own text again.
//
// The map flashes "+" on "validated" when a position or an overlay arrived. A flash during
// a flash only restarts the time, so the text that comes back is the label's own. Main
// loop only.
#pragma once

#include <gtkmm.h>

#include <string>

class LabelFlash {
 public:
  LabelFlash() = default;
  ~LabelFlash() { timer_.disconnect(); }
  LabelFlash(const LabelFlash&) = delete;
  LabelFlash& operator=(const LabelFlash&) = delete;

  void set_label(Gtk::Label* label) { label_ = label; }
  void flash(const std::string& mark = "+", unsigned ms = 250);

 private:
  Gtk::Label* label_ = nullptr;
  std::string saved_;
  sigc::connection timer_;
};
