// SPDX-License-Identifier: GPL-3.0-or-later
// gui::ListBox's "Edit WP": the point of the marker menu and its modifier rows handed to a
// WPPopEdit, and the dialog's answer applied back through wp_edit::.
#include "base/pos_format.hpp"
#include "core/editor/ev_cache.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/list_box.hpp"

namespace gui {

namespace {

// The result -99999 means no cached elevation, because 0 is a real height; pop_menu_edit checks
// for the same number before adding metres to the position text.
int cached_elevation(int index) {
  int e = 0;
  return EvCache::get_elev(index, e) ? e : -99999;
}

}  // namespace

void ListBox::pop_menu_edit() {
  const auto rs = rows();
  const auto at = wp_rows::row_for_number(rs, popup_no_);
  if (!at) return;
  const int elevation = cached_elevation(popup_no_);
  EditRun run;
  run.row = *at;
  run.handed = wp_edit::hand_over(rs, *at, elevation, cached_elevation(EvCache::HOME));
  std::string posit = pos_format::pos(rs[*at].lat, rs[*at].lon, core_.settings().get_dms());
  if (elevation != -99999) posit += " (" + std::to_string(elevation) + "m)";
  auto* top = dynamic_cast<Gtk::Window*>(view_.get_toplevel());
  run.dialog = std::make_unique<WPPopEdit>(top, posit);
  run.dialog->signal_response().connect([this](int id) { iter_from_ei(id); });
  // Markers stay inactive while the dialog is open; iter_from_ei activates them again at its end,
  // whatever the answer was.
  if (markers_) markers_->set_markers_active(false);
  // The edit is stored before wpedit runs, since iter_from_ei ignores a response while edit_ is
  // empty. The handed copy stays as it was, so apply can compare it with the item the dialog
  // fills.
  edit_ = std::move(run);
  edit_->item = edit_->handed;
  edit_->dialog->wpedit(edit_->item);
}

void ListBox::iter_from_ei(int id) {
  if (!edit_) return;
  // Closing the window applies nothing but still runs the cleanup below.
  if (id != GTK_RESPONSE_DELETE_EVENT) {
    edit_->dialog->extract_data(-1, edit_->item);
    std::optional<geo::Position> home;
    const auto& fh = core_.neighbours().fake_home();
    if (fh.get_has_loc()) home = geo::Position{fh.get_xlat(), fh.get_xlon()};
    int lastid = lastid_;
    auto applied = wp_edit::apply(rows(), edit_->row, edit_->handed, edit_->item, home, lastid);
    if (applied.refused) {
      core_.warning_box(*applied.refused, MessageType::WARNING, 10);
    } else if (applied.renumber) {
      apply_rows(applied.rows);
    } else {
      // Row i overwrites store row i, so this path needs an unchanged row count.
      for (size_t i = 0; i < applied.rows.size(); ++i) write_row(iter_at(i), applied.rows[i]);
      if (markers_) markers_->add_list_store();
      calc_mission();
    }
  }
  // The dialog goes once its response has been handled.
  auto done = std::make_shared<std::unique_ptr<WPPopEdit>>(std::move(edit_->dialog));
  (*done)->hide();
  // The dialog is still emitting its response here, so destroying it waits for the idle loop. The
  // shared_ptr makes the lambda copyable, as the slot requires.
  Glib::signal_idle().connect_once([done] { done->reset(); });
  edit_.reset();
  if (markers_) markers_->set_markers_active(true);
}

}  // namespace gui
