// SPDX-License-Identifier: GPL-3.0-or-later
// The mission editor's small dialogs for its bulk commands: a speed, an altitude, a run of
// points to replicate, a shift of the selection and a shape around a point. Each is taken
// from the main window's UI file when first opened (the window's start leaves them out),
// shown again for every use and only hidden; OK
// (response 1001) hands the answer back as one signal emission, any response hides it.
// None changes the mission itself. Main loop only.
#pragma once

#include <gtkmm.h>

#include <vector>

#include "core/editor/shape_dialog.hpp"

namespace gui {

// The dialog of a builder id with its answer: transient for the window, hidden on any
// response and when closed from its frame (which does not destroy it). `ids` are the
// dialog's top-level objects, the dialog first; they are added to the builder when the
// dialog is first opened.
class EditorDialog {
 public:
  EditorDialog(const Glib::RefPtr<Gtk::Builder>& builder, std::vector<const char*> ids,
               Gtk::Window* parent);
  virtual ~EditorDialog();
  EditorDialog(const EditorDialog&) = delete;
  EditorDialog& operator=(const EditorDialog&) = delete;

  static constexpr int OK = 1001;

  // Null until the dialog is first opened.
  Gtk::Dialog* dialog() const { return dialog_; }

 protected:
  // Makes the dialog and its fields once; false (logged) when the definition lacks them.
  bool build();
  void present();
  // Takes the fields from the builder once the dialog is there; false when one is missing.
  virtual bool bind(const Glib::RefPtr<Gtk::Builder>& builder) = 0;
  // Reads the fields and emits; called for OK only.
  virtual void answer() = 0;

  template <typename W>
  static W* get(const Glib::RefPtr<Gtk::Builder>& builder, const char* id) {
    W* w = nullptr;
    builder->get_widget(id, w);
    return w;
  }

 private:
  Glib::RefPtr<Gtk::Builder> builder_;
  std::vector<const char*> ids_;
  Gtk::Window* parent_ = nullptr;
  Gtk::Dialog* dialog_ = nullptr;
  sigc::connection response_, delete_;
};

class SpeedDialog : public EditorDialog {
 public:
  SpeedDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  // Shows the dialog; flag comes back with the answer.
  void get_speed(bool flag);
  // (speed in m/s, flag)
  sigc::signal<void(double, bool)>& signal_get_value() { return get_value_; }

 private:
  bool bind(const Glib::RefPtr<Gtk::Builder>& builder) override;
  void answer() override;
  Gtk::Entry* entry_ = nullptr;
  bool flag_ = false;
  sigc::signal<void(double, bool)> get_value_;
};

class AltDialog : public EditorDialog {
 public:
  AltDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  void get_alt(bool flag);
  // (altitude in metres, flag)
  sigc::signal<void(double, bool)>& signal_get_value() { return get_value_; }

 private:
  bool bind(const Glib::RefPtr<Gtk::Builder>& builder) override;
  void answer() override;
  Gtk::Entry* entry_ = nullptr;
  bool flag_ = false;
  sigc::signal<void(double, bool)> get_value_;
};

class WPRepDialog : public EditorDialog {
 public:
  WPRepDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  // Fills the three fields and shows the dialog.
  void get_rep(unsigned start, unsigned end, unsigned count);
  // (start, end, count)
  sigc::signal<void(unsigned, unsigned, unsigned)>& signal_get_values() { return get_values_; }

 private:
  bool bind(const Glib::RefPtr<Gtk::Builder>& builder) override;
  void answer() override;
  Gtk::Entry* start_ = nullptr;
  Gtk::Entry* end_ = nullptr;
  Gtk::Entry* count_ = nullptr;
  sigc::signal<void(unsigned, unsigned, unsigned)> get_values_;
};

class DeltaDialog : public EditorDialog {
 public:
  DeltaDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  void get_deltas();
  // (latitude shift in metres, longitude shift in metres, altitude shift in metres)
  sigc::signal<void(double, double, int)>& signal_get_values() { return get_values_; }

 private:
  bool bind(const Glib::RefPtr<Gtk::Builder>& builder) override;
  void answer() override;
  Gtk::Entry* entries_[3] = {};
  sigc::signal<void(double, double, int)> get_values_;
};

class ShapeDialog : public EditorDialog {
 public:
  using ShapePoint = ::ShapeDialog::ShapePoint;
  ShapeDialog(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  // Remembers the centre and shows the dialog.
  void get_points(double lat, double lon);
  // (points, their count); nothing for a radius of 0 or less.
  sigc::signal<void(const std::vector<ShapePoint>&, int)>& signal_get_values() {
    return get_values_;
  }

 private:
  bool bind(const Glib::RefPtr<Gtk::Builder>& builder) override;
  void answer() override;
  Gtk::SpinButton* points_ = nullptr;
  Gtk::SpinButton* radius_ = nullptr;
  Gtk::SpinButton* start_ = nullptr;
  Gtk::ComboBoxText* direction_ = nullptr;
  double lat_ = 0.0, lon_ = 0.0;
  sigc::signal<void(const std::vector<ShapePoint>&, int)> get_values_;
};

}  // namespace gui
