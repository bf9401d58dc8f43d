// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain analysis' parameters dialog (FakeHomeDialog), the altitude-mode dialog
// (AltModeDialog) and the climb and dive report window (ScrollView). The two dialogs are
// taken from the main window's UI file when first opened (the window's start leaves them
// out) and only hidden; closing them from the frame hides them too. The mission home's
// position reaches the terrain dialog while it is dragged, also before it is opened: it is
// kept and shown once the dialog is made. Main loop only.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "core/editor/wp_rows.hpp"

namespace gui {

class FakeHomeDialog {
 public:
  FakeHomeDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  ~FakeHomeDialog();
  FakeHomeDialog(const FakeHomeDialog&) = delete;
  FakeHomeDialog& operator=(const FakeHomeDialog&) = delete;

  void set_pos(const std::string& s);
  std::string get_pos() const;
  void set_margin(int m);
  int get_margin() const;
  void set_rthalt(int a);
  int get_rthalt() const;
  bool get_replace() const;
  bool get_land() const;
  // The altitude mode's active id (-1 none, 0 relative, 1 absolute).
  int get_altmode() const;
  void set_land_sensitive(bool s);
  // The altitude mode and both angles together.
  void set_altmode_sensitive(bool s);
  void unhide();
  void dismiss();
  bool visible() const { return visible_; }

  // Null until the dialog is first opened.
  Gtk::Window* window() const { return dialog_; }
  // True: run an analysis (the dialog stays); false: the dialog was closed.
  sigc::signal<void(bool)>& signal_ready() { return ready_; }

 private:
  // Makes the dialog once; false when the definition lacks it.
  bool build();
  void store_angles();

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window* parent_ = nullptr;
  std::optional<std::string> pos_;  // set before the dialog was made
  Gtk::Window* dialog_ = nullptr;
  Gtk::Entry* home_ = nullptr;
  Gtk::Entry* clearance_ = nullptr;
  Gtk::Entry* rthalt_ = nullptr;
  Gtk::Entry* climb_ = nullptr;
  Gtk::Entry* dive_ = nullptr;
  Gtk::CheckButton* replace_ = nullptr;
  Gtk::CheckButton* land_ = nullptr;
  Gtk::ComboBoxText* altmode_ = nullptr;
  Gtk::Button* close_ = nullptr;
  Gtk::Button* ok_ = nullptr;
  bool visible_ = false;
  std::vector<sigc::connection> conns_;
  sigc::signal<void(bool)> ready_;
};

class AltModeDialog {
 public:
  AltModeDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  ~AltModeDialog();
  AltModeDialog(const AltModeDialog&) = delete;
  AltModeDialog& operator=(const AltModeDialog&) = delete;

  // mode -1: the LAND offset form, without the mode choice.
  void edit_alt_modes(int mode, const std::string& location);
  // The typed elevation, in the display unit, as whole metres.
  int get_manual() const;
  void set_location(const std::string& s);

  int home_state = 0;
  // Null until the dialog is first opened.
  Gtk::Window* window() const { return dialog_; }
  // (mode, reference bits, home_state)
  sigc::signal<void(ListBoxALTMODES, int, int)>& signal_complete() { return complete_; }

 private:
  bool build();

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window* parent_ = nullptr;
  Gtk::Window* dialog_ = nullptr;
  Gtk::RadioButton* amsl_ = nullptr;
  Gtk::RadioButton* rel_ = nullptr;
  Gtk::RadioButton* ref_[3] = {nullptr, nullptr, nullptr};
  Gtk::Entry* manual_ = nullptr;
  Gtk::Label* location_ = nullptr;
  Gtk::Box* mode_box_ = nullptr;
  bool land_ = false;
  std::vector<sigc::connection> conns_;
  sigc::signal<void(ListBoxALTMODES, int, int)> complete_;
};

// The climb and dive report: a selectable markup label in a scrolled window, and "OK".
class ScrollView : public Gtk::Window {
 public:
  explicit ScrollView(const std::string& title);
  // Fills the report from the tool's lines and shows it.
  void generate_climb_dive(const std::vector<std::string>& lines);
  Gtk::Label& label() { return label_; }
  Gtk::Button& ok() { return ok_; }

 private:
  Gtk::Grid grid_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Label label_;
  Gtk::Button ok_{"OK"};
};

}  // namespace gui
