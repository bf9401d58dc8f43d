// SPDX-License-Identifier: GPL-3.0-or-later
// gui::OTXDialog: the transmitter-log chooser on the builder's "otx_dialog".
//
// Lists the flights OTXIndex finds in the chosen log; selecting one makes OK sensitive,
// activating a row answers it. Every answer hides the dialog first; it is never destroyed
// between uses. Its widgets are made as it is first shown (or a test first asks for one).
// Main loop only.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

#include "core/neighbours/otx_dialog.hpp"
#include "core/replay/otx_index.hpp"

namespace gui {

class OTXDialog : public ::OTXDialog {
 public:
  OTXDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent,
            const std::optional<std::string>& folder, bool use_trailcast);
  ~OTXDialog() override;

  void prepare(std::optional<std::string_view> file, Answer answer) override;
  // The selected flight, or none.
  std::optional<Result> get_index() const;
  void hide();

  Gtk::Dialog* dialog() { return made() ? dialog_ : nullptr; }
  Gtk::TreeView* treeview() { return made() ? treeview_ : nullptr; }
  Gtk::Button* ok_button() { return made() ? ok_ : nullptr; }
  Glib::RefPtr<Gtk::ListStore> list() { return made() ? list_ : Glib::RefPtr<Gtk::ListStore>(); }
  Gtk::FileChooserButton* chooser() { return made() ? chooser_ : nullptr; }
  bool indexing() const { return index_.busy(); }

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(index), add(stamp), add(duration), add(lines); }
    Gtk::TreeModelColumn<int> index;
    Gtk::TreeModelColumn<Glib::ustring> stamp, duration;
    Gtk::TreeModelColumn<int> lines;
  };
  bool made();
  void start_index(const std::string& file);
  void on_response(int id);
  void set_busy(bool busy);

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window* parent_ = nullptr;
  std::optional<std::string> folder_;
  bool use_trailcast_ = false;
  Gtk::Dialog* dialog_ = nullptr;
  Gtk::Button *cancel_ = nullptr, *ok_ = nullptr;
  Gtk::TreeView* treeview_ = nullptr;
  Gtk::ComboBoxText* combo_ = nullptr;
  Gtk::FileChooserButton* chooser_ = nullptr;
  Columns cols_;
  Glib::RefPtr<Gtk::ListStore> list_;
  std::string file_;
  OTXIndex index_;
  Answer answer_;
  std::vector<sigc::connection> conns_;
};

}  // namespace gui
