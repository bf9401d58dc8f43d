// SPDX-License-Identifier: GPL-3.0-or-later
// gui::BBoxDialog: the blackbox-log chooser on the builder's "bb_dialog".
//
// Shows what BBoxIndex learns of the chosen file: one row per real log (number, duration,
// start time in the chosen zone), the status text, the map position and the time zone.
// Answering hides it; it is reused for every blackbox replay. The box of the chosen log is
// found by BBoxFinder and reported through signal_rescale(). Its widgets are made as it is
// first shown (or a test first asks for one). Main loop only.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

#include "core/neighbours/bbox_dialog.hpp"
#include "core/replay/bbox_index.hpp"

namespace gui {

class BBoxDialog : public ::BBoxDialog {
 public:
  BBoxDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent,
             const std::string& decoder, const std::optional<std::string>& log_dir,
             const bbox_search::Offset& offset);
  ~BBoxDialog() override;

  void set_tz_tools(std::optional<std::string> geouser, std::optional<std::string> command);
  void run(std::optional<std::string_view> file, Answer answer) override;
  void find_bbox_box(std::string_view file, int index) override;
  std::optional<Result> get_result() const;

  sigc::signal<void(double, double)>& signal_new_pos() { return new_pos_; }
  sigc::signal<void(double, double, double, double)>& signal_rescale() { return rescale_; }
  sigc::signal<void(const std::string&)>& signal_videofile() { return videofile_; }

  Gtk::Dialog* dialog() { return made() ? dialog_ : nullptr; }
  Gtk::TreeView* treeview() { return made() ? treeview_ : nullptr; }
  Gtk::Label* status() { return made() ? items_ : nullptr; }
  Gtk::Button* ok_button() { return made() ? ok_ : nullptr; }
  Gtk::ComboBoxText* tz_combo() { return made() ? tz_ : nullptr; }
  Glib::RefPtr<Gtk::ListStore> list() { return made() ? list_ : Glib::RefPtr<Gtk::ListStore>(); }
  bool analysing() const { return busy_; }
  bool finding_box() const { return finder_.busy(); }
  // The text of the last decoder error box.
  const std::string& last_error() const { return last_error_; }

 private:
  bool made();
  void analyse(const std::string& file);
  void refresh_times();
  void add_zone(const std::string& zone, bool select);
  void on_response(int id);
  void set_busy(bool busy);
  void decoder_failed(const std::string& text);

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Dialog* dialog_ = nullptr;
  Gtk::Button *cancel_ = nullptr, *ok_ = nullptr;
  Gtk::Label* items_ = nullptr;
  Gtk::TreeView* treeview_ = nullptr;
  Glib::RefPtr<Gtk::ListStore> list_;
  Gtk::FileChooserButton *chooser_ = nullptr, *video_ = nullptr;
  Gtk::ComboBoxText *vehicle_ = nullptr, *tz_ = nullptr;
  Gtk::CheckButton *cog_ = nullptr, *alt_ = nullptr, *vstart_ = nullptr;
  Gtk::Entry *vmins_ = nullptr, *vsecs_ = nullptr;
  std::unique_ptr<Gtk::MessageDialog> error_box_;
  std::string decoder_;
  bbox_search::Offset offset_;
  Gtk::Window* parent_ = nullptr;
  std::optional<std::string> log_dir_;
  BBoxIndex index_;
  BBoxFinder finder_;
  Answer answer_;
  bool busy_ = false;
  std::string last_error_;
  sigc::signal<void(double, double)> new_pos_;
  sigc::signal<void(double, double, double, double)> rescale_;
  sigc::signal<void(const std::string&)> videofile_;
  std::vector<sigc::connection> conns_;
};

}  // namespace gui
