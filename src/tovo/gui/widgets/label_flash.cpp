// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/label_flash.hpp"

// Puts the mark on the label and starts a one-shot timer; the text is saved only when none is
// running.
void LabelFlash::flash(const std::string& mark, unsigned ms) {
  if (!label_) return;
  if (!timer_.connected()) saved_ = label_->get_text();
  timer_.disconnect();
  label_->set_text(mark);
  timer_ = Glib::signal_timeout().connect(
      [this] {
        label_->set_text(saved_);
        return false;
      },
      ms);
}
