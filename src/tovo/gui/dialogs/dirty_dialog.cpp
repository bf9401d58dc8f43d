// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/dirty_dialog.hpp"

namespace gui {

// Asks what to do with unsaved mission changes, one question at a time. run() stores the callback
// and shows a dialog from make(); on_response() takes both out of the object again before it
// reports the choice, so a question is answered once.
DirtyDialog::~DirtyDialog() {
  alive_.reset();
  dialog_.reset();
  retired_.clear();
}

std::unique_ptr<Gtk::Dialog> DirtyDialog::make(bool with_cancel) {
  auto d = std::make_unique<Gtk::Dialog>("Uncommitted mission file");
  d->set_border_width(5);
  auto* label = Gtk::make_managed<Gtk::Label>(
      "Uncommitted mission changes will be lost unless the current mission is saved.");
  d->get_content_area()->pack_start(*label, true, true);
  d->add_button("Don't Save", kDontSave);
  d->add_button("Save", kSave);
  if (with_cancel) d->add_button("Cancel", kCancel);
  d->set_modal(true);
  label->show();
  return d;
}

void DirtyDialog::run(bool with_cancel, Answer answer) {
  // A question still open is cancelled: its caller must not wait for ever.
  if (dialog_) on_response(kCancel);
  dialog_ = make(with_cancel);
  if (parent_) dialog_->set_transient_for(*parent_);
  answer_ = std::move(answer);
  dialog_->signal_response().connect([this](int r) { on_response(r); });
  dialog_->show();
}

void DirtyDialog::on_response(int response) {
  if (!dialog_) return;
  dialog_->hide();
  // The dialog goes once its own signal has returned.
  Glib::signal_idle().connect_once([old = std::shared_ptr<Gtk::Dialog>(std::move(dialog_))] {});
  // Taken out before the call, so that a callback which asks again through run() does not lose its
  // new answer.
  auto answer = std::move(answer_);
  answer_ = nullptr;
  if (!answer) return;
  if (response == kDontSave) {
    answer(Choice::DONT_SAVE);
  } else if (response == kSave) {
    answer(Choice::SAVE);
  } else {
    // Closing the window lands here too, as does any other response id.
    answer(std::nullopt);
  }
}

}  // namespace gui
