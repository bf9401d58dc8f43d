// SPDX-License-Identifier: GPL-3.0-or-later
// WPPopEdit: the small "WP Edit" dialog for one mission point and the modifier rows after it
// (SET_HEAD, JUMP, RTH). It lays out the fields of the point's action, rebuilds them when the
// action combo changes (keeping what was typed where both layouts have the field) and reads
// them back into an EditItem; it checks nothing and changes no mission data (the editor's
// hand-over, wp_edit::, does). QLabel and QEntry are the grid's start-aligned, non-expanding
// label and entry. Main loop only.
#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <string>

#include "core/editor/wp_edit.hpp"

namespace gui {

class QLabel : public Gtk::Label {
 public:
  explicit QLabel(const Glib::ustring& text);
};

class QEntry : public Gtk::Entry {
 public:
  QEntry(const Glib::ustring& text, int width, Gtk::InputPurpose purpose);
};

class WPPopEdit : public Gtk::Dialog {
 public:
  // `posit` is the position text shown, already formatted by the caller.
  WPPopEdit(Gtk::Window* parent, std::string posit);
  ~WPPopEdit() override;

  // Keeps a copy of wpt, builds the fields for it and shows the dialog.
  void wpedit(const EditItem& wpt);
  // Writes the fields of the layout for `action` (-1: the combo's) into wpt.
  void extract_data(int action, EditItem& wpt) const;

  // ---- the widgets, read by the tests ----
  Gtk::ComboBoxText& combo() { return combo_; }
  Gtk::Grid& grid() { return grid_; }
  Gtk::Entry* alt_entry() const { return alt_.get(); }
  Gtk::Entry* speed_entry() const { return speed_.get(); }
  Gtk::Entry* loiter_entry() const { return loiter_.get(); }
  Gtk::Entry* jump_entry() const { return jump_wp_.get(); }
  Gtk::Entry* count_entry() const { return jump_count_.get(); }
  Gtk::CheckButton* amsl_check() const { return amsl_.get(); }
  Gtk::CheckButton* jump_check() const { return jump_.get(); }
  Gtk::CheckButton* rth_check() const { return rth_.get(); }
  Gtk::CheckButton* sethead_check() const { return sethead_.get(); }
  Gtk::CheckButton* action_check(int n) const { return acts_[static_cast<size_t>(n - 1)].get(); }

 private:
  void refresh_grid(const EditItem& wpt);
  void on_action_changed();
  void on_amsl_clicked();
  void mark_alt(const char* colour);
  template <class W, class... Args>
  W* place(std::unique_ptr<W>& slot, int col, int row, int width, Args&&... args);

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 5};
  Gtk::ComboBoxText combo_;
  Gtk::Grid upper_;
  Gtk::Grid grid_;
  std::string posit_;
  EditItem item_;
  bool built_ = false;
  int shown_action_ = 0;
  Glib::RefPtr<Gtk::CssProvider> alt_css_;

  std::unique_ptr<QLabel> l_pos_, l_posit_, l_alt_, l_speed_, l_loiter_, l_land_, l_iter_;
  std::unique_ptr<QEntry> alt_, speed_, loiter_, land_alt_, heading_, jump_wp_, jump_count_;
  std::unique_ptr<Gtk::CheckButton> amsl_, fbh_, sethead_, jump_, rth_, land_;
  std::array<std::unique_ptr<Gtk::CheckButton>, 4> acts_;
};

}  // namespace gui
