// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/log_file_chooser.hpp"

namespace gui {

// Shows a chooser without blocking and reports the picked log through the callback, which gets
// nullopt on cancel or without a usable name. The dialog stays in dialog_ until an idle call after
// its response.
void LogFileChooser::choose(const std::optional<std::string>& folder, Answer answer) {
  dialog_ =
      std::make_unique<Gtk::FileChooserDialog>("Select a log file", Gtk::FILE_CHOOSER_ACTION_OPEN);
  auto& d = *dialog_;
  d.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  d.add_button("_Open", Gtk::RESPONSE_ACCEPT);
  d.set_select_multiple(false);
  if (parent_) d.set_transient_for(*parent_);
  auto logs = Gtk::FileFilter::create();
  logs->set_name("Log");
  logs->add_pattern("*.log");
  d.add_filter(logs);
  auto all = Gtk::FileFilter::create();
  all->set_name("All Files");
  all->add_pattern("*");
  d.add_filter(all);
  if (folder) d.set_current_folder(*folder);
  d.signal_response().connect([this, answer = std::move(answer)](int id) {
    std::optional<std::string> file;
    if (id == Gtk::RESPONSE_ACCEPT) file = dialog_->get_filename();
    dialog_->hide();
    // The dialog goes after this handler has returned.
    Glib::signal_idle().connect_once([this, shown = dialog_.get()] {
      // A choose() made before this idle call has put a new dialog here, which must stay.
      if (dialog_.get() == shown) dialog_.reset();
    });
    if (answer) answer(file && !file->empty() ? file : std::nullopt);
  });
  d.show();
}

}  // namespace gui
