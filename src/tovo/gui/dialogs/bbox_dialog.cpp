// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/bbox_dialog.hpp"

#include <cstdlib>

#include "base/check.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/replay/log_index.hpp"
#include "gui/widgets/builder_widget.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace gui {

// Lets the user pick a blackbox log file, one log within it and the replay settings, and hands the
// choice to a callback. The index reports rows, progress text, zones and failures through the
// lambdas set here, which use widgets that stay null until made() has succeeded, so run() calls
// that first. From then on signals drive the dialog: a chosen file is analysed, a zone change
// rewrites the start times, and a response ends in on_response(), which calls the stored answer.
BBoxDialog::BBoxDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent,
                       const std::string& decoder, const std::optional<std::string>& log_dir,
                       const bbox_search::Offset& offset)
    : builder_(builder),
      decoder_(decoder),
      offset_(offset),
      parent_(parent),
      log_dir_(log_dir),
      index_({decoder, offset, std::nullopt, std::nullopt, !g_getenv("TOVO_BB_NOZOOM")},
             BBoxIndex::View{[this](const std::string& s) { items_->set_text(s); },
                             [this](bool b) { set_busy(b); },
                             [this](int log, const std::string& d, const std::string& s) {
                               // Column 0 is the log number, 1 the duration and 2 the start time;
                               // refresh_times() and get_result() read them by these positions.
                               auto row = *list_->append();
                               row.set_value(0, log);
                               row.set_value(1, Glib::ustring(d));
                               row.set_value(2, Glib::ustring(s));
                             },
                             [this](double lat, double lon) { new_pos_.emit(lat, lon); },
                             [this](const std::string& z) { add_zone(z, true); },
                             [this]() -> std::optional<std::string> {
                               return std::string(tz_->get_active_text());
                             },
                             [this](const std::string& t) { decoder_failed(t); }, nullptr}) {
  TovoLog::message("BB load async map zoom : %s\n", g_getenv("TOVO_BB_NOZOOM") ? "false" : "true");
}

// The widgets are taken (and added to the builder, when it does not hold them) as the
// dialog is first used.
bool BBoxDialog::made() {
  // A set dialog_ marks the work as done, so a later run does not connect the signals a second
  // time.
  if (dialog_) return true;
  if (!ui_objects::ensure(builder_, "tovo.ui", {"bb_dialog", "bb_liststore"})) return false;
  const auto& builder = builder_;
  dialog_ = get_widget<Gtk::Dialog>(builder, "bb_dialog");
  if (!dialog_) return false;
  cancel_ = get_widget<Gtk::Button>(builder, "bb_cancel");
  ok_ = get_widget<Gtk::Button>(builder, "bb_ok");
  items_ = get_widget<Gtk::Label>(builder, "bb_items");
  treeview_ = get_widget<Gtk::TreeView>(builder, "bb_treeview");
  list_ = Glib::RefPtr<Gtk::ListStore>::cast_dynamic(builder->get_object("bb_liststore"));
  chooser_ = get_widget<Gtk::FileChooserButton>(builder, "bb_filechooser");
  video_ = get_widget<Gtk::FileChooserButton>(builder, "bb_video");
  vehicle_ = get_widget<Gtk::ComboBoxText>(builder, "bb_comboboxtext");
  cog_ = get_widget<Gtk::CheckButton>(builder, "bb_force_gps_cog");
  alt_ = get_widget<Gtk::CheckButton>(builder, "bb_force_gps_alt");
  tz_ = get_widget<Gtk::ComboBoxText>(builder, "bb_tz_combo");
  vstart_ = get_widget<Gtk::CheckButton>(builder, "bb_vstart");
  vmins_ = get_widget<Gtk::Entry>(builder, "bb_vmins");
  vsecs_ = get_widget<Gtk::Entry>(builder, "bb_vsecs");

  auto filter = [](const char* name, std::initializer_list<const char*> patterns) {
    auto f = Gtk::FileFilter::create();
    f->set_name(name);
    for (const char* p : patterns) f->add_pattern(p);
    return f;
  };
  chooser_->set_action(Gtk::FILE_CHOOSER_ACTION_OPEN);
  if (log_dir_) chooser_->set_current_folder(*log_dir_);
  chooser_->add_filter(filter("BB Logs", {"*.bbl", "*.BBL", "*.TXT", "*.txt"}));
  chooser_->add_filter(filter("All Files", {"*"}));
  video_->add_filter(filter("Video files", {"*.mkv", "*.webm", "*.mp4"}));
  video_->add_filter(filter("All Files", {"*"}));

  // Empty parts are skipped: "UTC,,Asia/Tokyo" offers two zones. Passing false leaves the
  // selection alone.
  if (const char* zones = g_getenv("TOVO_BB_TZ")) {
    for (auto z : text::split(zones, ',')) {
      if (!z.empty()) add_zone(std::string(z), false);
    }
  }
  // Selected before the changed handler is connected below, so this does not reach
  // refresh_times().
  tz_->set_active(0);

  // Rows are only ever appended by the index, so those of the previous file must go first.
  conns_.push_back(chooser_->signal_file_set().connect([this] {
    list_->clear();
    items_->set_text("");
    analyse(chooser_->get_filename());
  }));
  conns_.push_back(
      video_->signal_file_set().connect([this] { videofile_.emit(video_->get_filename()); }));
  // The selection also changes when it becomes empty, hence the count.
  conns_.push_back(treeview_->get_selection()->signal_changed().connect([this] {
    if (treeview_->get_selection()->count_selected_rows() > 0) ok_->set_sensitive(true);
  }));
  // Activating a row gives 1001, the one response that on_response() turns into a result.
  conns_.push_back(treeview_->signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) { dialog_->response(1001); }));
  // The row number is -1 while the text being typed matches no chosen row, so half-typed zones
  // rewrite nothing.
  conns_.push_back(tz_->signal_changed().connect([this] {
    if (tz_->get_active_row_number() >= 0) refresh_times();
  }));
  if (auto* entry = tz_->get_entry()) {
    conns_.push_back(entry->signal_activate().connect([this, entry] {
      const std::string z = entry->get_text();
      if (z.empty()) return;
      bool found = false;
      tz_->get_model()->foreach_iter([&](const Gtk::TreeModel::iterator& it) {
        Glib::ustring t;
        it->get_value(0, t);
        // The assignment is also the return value: true ends the walk at the first match.
        return found = (t.raw() == z);
      });
      if (!found) tz_->prepend(z);
      refresh_times();
    }));
  }
  conns_.push_back(dialog_->signal_response().connect([this](int id) { on_response(id); }));
  // Returning true keeps GTK from destroying the window, which the next run shows again.
  dialog_->signal_delete_event().connect([this](GdkEventAny*) {
    dialog_->response(Gtk::RESPONSE_DELETE_EVENT);
    return true;
  });
  dialog_->set_title("tovo BBL replay");
  if (parent_) dialog_->set_transient_for(*parent_);
  return true;
}

// The handlers in conns_ capture this, and the builder's widgets may outlive it.
BBoxDialog::~BBoxDialog() {
  for (auto& c : conns_) c.disconnect();
}

void BBoxDialog::set_tz_tools(std::optional<std::string> geouser,
                              std::optional<std::string> command) {
  index_.set_tz_tools(std::move(geouser), std::move(command));
}

void BBoxDialog::add_zone(const std::string& zone, bool select) {
  // With rows A, B and C, adding B stops at found = 1; adding D finds nothing and leaves n = 3,
  // which is the index of the row then appended.
  int found = -1, n = 0;
  tz_->get_model()->foreach_iter([&](const Gtk::TreeModel::iterator& it) {
    Glib::ustring t;
    it->get_value(0, t);
    if (t.raw() == zone) found = n;
    ++n;
    return found >= 0;
  });
  if (found < 0) {
    tz_->append(zone);
    found = n;
  }
  if (select) tz_->set_active(found);
}

void BBoxDialog::set_busy(bool busy) {
  busy_ = busy;
  // There is no GDK window before the dialog is realized; then only the flag changes.
  if (auto win = dialog_->get_window()) {
    if (busy)
      win->set_cursor(Gdk::Cursor::create(dialog_->get_display(), Gdk::WATCH));
    else
      win->set_cursor();
  }
}

void BBoxDialog::decoder_failed(const std::string& text) {
  last_error_ = text;
  // show() does not block, so the box is kept in a member after this returns. Closing only hides
  // it; the next failure replaces it.
  error_box_ = std::make_unique<Gtk::MessageDialog>(*dialog_, text, false, Gtk::MESSAGE_ERROR,
                                                    Gtk::BUTTONS_CLOSE, true);
  error_box_->signal_response().connect([this](int) { error_box_->hide(); });
  error_box_->show();
}

void BBoxDialog::analyse(const std::string& file) {
  // Callers have emptied the list already, so a zone change set off here finds no rows to rewrite.
  tz_->set_active(0);
  ok_->set_sensitive(false);
  index_.analyse(file);
}

void BBoxDialog::refresh_times() {
  if (!index_.valid()) return;
  for (auto& row : list_->children()) {
    Glib::ustring shown;
    row.get_value(2, shown);
    // These two texts stand in for a start time, so there is nothing to convert to another zone.
    if (shown == "Unknown" || shown == "Invalid") continue;
    int log = 0;
    row.get_value(0, log);
    row.set_value(2, Glib::ustring(index_.start_text(log)));
  }
}

void BBoxDialog::run(std::optional<std::string_view> file, Answer answer) {
  if (!made()) {
    if (answer) answer(std::nullopt);
    return;
  }
  std::string error;
  // Checked after made(), because decoder_failed() needs dialog_ as the parent of its box.
  if (!index_.check_decoder(error)) {
    decoder_failed(
        text::join({"Running blackbox_decode failed (is it on the PATH?)\n", error, "\n"}, ""));
    if (answer) answer(std::nullopt);  // "complete" -1
    return;
  }
  // Kept until the dialog is answered: run() returns as soon as the window is shown.
  answer_ = std::move(answer);
  if (file) {
    const std::string f(*file);
    // Setting the name from code does not emit file-set, so the clearing and analysis are done
    // here.
    chooser_->set_filename(f);
    list_->clear();
    analyse(f);
  }
  dialog_->show_all();
}

std::optional<BBoxDialog::Result> BBoxDialog::get_result() const {
  auto it = treeview_->get_selection()->get_selected();
  // No selected row means no result, even for response 1001.
  if (!it) return std::nullopt;
  Result r;
  r.file = index_.file();
  it->get_value(0, r.index);
  // The first row gives -1 and the fourth gives 2; with no active row the value is -2.
  r.model_type = vehicle_->get_active_row_number() - 1;
  // Bit 0 forces the course and bit 1 the altitude, so both ticked gives 3.
  r.flags = (cog_->get_active() ? 1u : 0u) | (alt_->get_active() ? 2u : 0u);
  Glib::ustring d;
  it->get_value(1, d);
  r.duration = log_index::ms_to_seconds(d.raw());
  if (vstart_->get_active()) {
    r.video_offset = log_index::video_offset_ns(vmins_->get_text().raw(), vsecs_->get_text().raw());
  }
  return r;
}

void BBoxDialog::find_bbox_box(std::string_view file, int index) {
  // A default-made view has a null pointer and is refused, while an empty literal passes this
  // check.
  const char* filename = file.data();
  TOVO_RETURN_IF_FAIL(filename != NULL);
  finder_.find(decoder_, std::string(file), index, offset_, [this](const bbox_search::Box& b) {
    rescale_.emit(b.left, b.bottom, b.right, b.top);
  });
}

void BBoxDialog::on_response(int id) {
  set_busy(false);
  dialog_->hide();
  // Moved out before the call, so an answer that starts another run() can store a new one without
  // it being cleared here. A repeated response finds none and calls nothing.
  auto answer = std::move(answer_);
  answer_ = nullptr;
  if (answer) answer(id == 1001 ? get_result() : std::nullopt);
}

}  // namespace gui
