// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/otx_dialog.hpp"

#include "core/replay/log_index.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace gui {

// Lets the user pick one flight from a log file and hands the choice to a callback. prepare()
// makes the widgets if needed, stores the callback and may start indexing a given file; choosing a
// file in the dialog starts it too. The index reports flights one by one, and each becomes a row
// of list_. A response ends in on_response(), which hides the dialog and calls the stored callback
// with the selected flight or with nothing.
OTXDialog::OTXDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent,
                     const std::optional<std::string>& folder, bool use_trailcast)
    : builder_(builder),
      parent_(parent),
      folder_(folder),
      use_trailcast_(use_trailcast),
      index_(use_trailcast) {}

// The widgets are taken (and added to the builder, when it does not hold them) as the
// dialog is first used.
bool OTXDialog::made() {
  // dialog_ doubles as the mark that the widgets are made, so columns, filters and handlers are
  // added once.
  if (dialog_) return true;
  if (!ui_objects::ensure(builder_, "tovo.ui", {"otx_dialog"})) return false;
  const auto& builder = builder_;
  builder->get_widget("otx_dialog", dialog_);
  if (!dialog_) return false;
  builder->get_widget("otx_cancel", cancel_);
  builder->get_widget("otx_ok", ok_);
  builder->get_widget("otx_treeview", treeview_);
  builder->get_widget("otx_combo", combo_);
  builder->get_widget("otx_filechooser", chooser_);
  list_ = Gtk::ListStore::create(cols_);
  treeview_->set_model(list_);
  treeview_->append_column("Index", cols_.index);
  treeview_->append_column("TimeStemp", cols_.stamp);
  treeview_->append_column("Duration", cols_.duration);
  treeview_->append_column("Lines", cols_.lines);

  auto logs = Gtk::FileFilter::create();
  logs->set_name("Log Files");
  logs->add_pattern("*.csv");
  if (use_trailcast_) {
    logs->add_pattern("*.txt");
    logs->add_pattern("*.bin");
  }
  chooser_->add_filter(logs);
  auto all = Gtk::FileFilter::create();
  all->set_name("All Files");
  all->add_pattern("*");
  chooser_->add_filter(all);
  chooser_->set_action(Gtk::FILE_CHOOSER_ACTION_OPEN);
  if (folder_) chooser_->set_current_folder(*folder_);

  conns_.push_back(
      chooser_->signal_file_set().connect([this] { start_index(chooser_->get_filename()); }));
  // Clearing the list can also fire this with no row selected, hence the count; start_index() is
  // what turns OK off again.
  conns_.push_back(treeview_->get_selection()->signal_changed().connect([this] {
    if (treeview_->get_selection()->count_selected_rows() > 0) ok_->set_sensitive(true);
  }));
  // Sends 1001, the one id for which on_response() reads the selection.
  conns_.push_back(treeview_->signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) { dialog_->response(1001); }));
  conns_.push_back(dialog_->signal_response().connect([this](int id) { on_response(id); }));
  // Returning true stops GTK from destroying the dialog, which is used again; the response sent
  // instead is answered with no flight.
  dialog_->signal_delete_event().connect([this](GdkEventAny*) {
    dialog_->response(Gtk::RESPONSE_DELETE_EVENT);
    return true;
  });
  dialog_->set_title("tovo Misc Log replay");
  if (parent_) dialog_->set_transient_for(*parent_);
  return true;
}

OTXDialog::~OTXDialog() {
  for (auto& c : conns_) c.disconnect();
}

void OTXDialog::set_busy(bool busy) {
  if (!dialog_) return;
  // The GDK window exists only once the dialog is realized; before that there is no cursor to set.
  auto win = dialog_->get_window();
  if (!win) return;
  if (busy) {
    win->set_cursor(Gdk::Cursor::create(dialog_->get_display(), Gdk::WATCH));
  } else {
    win->set_cursor();
  }
}

void OTXDialog::start_index(const std::string& file) {
  file_ = file;
  list_->clear();
  // Off until a row of the new file is selected, since the old rows are gone.
  ok_->set_sensitive(false);
  set_busy(true);
  index_.index(
      file_,
      [this](const log_index::Flight& f) {
        auto row = *list_->append();
        row[cols_.index] = f.index;
        row[cols_.stamp] = f.stamp;
        row[cols_.duration] = f.duration;
        row[cols_.lines] = f.lines;
      },
      [this] { set_busy(false); });
}

void OTXDialog::prepare(std::optional<std::string_view> file, Answer answer) {
  // The caller still gets its answer, an empty one, when the dialog can't be made.
  if (!made()) {
    if (answer) answer(std::nullopt);
    return;
  }
  answer_ = std::move(answer);
  if (file) {
    const std::string f(*file);
    chooser_->set_filename(f);
    // Called directly because the button's file-set signal is for the user's choices, not for
    // set_filename().
    start_index(f);
  }
  dialog_->show_all();
}

std::optional<OTXDialog::Result> OTXDialog::get_index() const {
  auto it = treeview_->get_selection()->get_selected();
  if (!it) return std::nullopt;
  Result r;
  r.file = file_;
  r.index = (*it)[cols_.index];
  const Glib::ustring d = (*it)[cols_.duration];
  r.duration = log_index::ms_to_seconds(d.raw());
  // Row 0 gives -1, row 1 gives 0 and so on; no selection (-1) also gives -1 instead of -2.
  r.model_type = combo_->get_active_row_number() < 0 ? -1 : combo_->get_active_row_number() - 1;
  return r;
}

void OTXDialog::hide() {
  if (!dialog_) return;
  set_busy(false);
  dialog_->hide();
}

void OTXDialog::on_response(int id) {
  hide();
  // The callback is moved out before it is called, so it may call prepare() with a new one, and a
  // repeated response finds nothing to answer.
  auto answer = std::move(answer_);
  answer_ = nullptr;
  if (!answer) return;
  answer(id == 1001 ? get_index() : std::nullopt);
}

}  // namespace gui
