// SPDX-License-Identifier: GPL-3.0-or-later
// VarioBoxPanel: the vario view, a climb, sink or level arrow over the vertical speed.
//
// The three arrows ("up-arrow.svg", "down-arrow.svg", "double-arrow.svg" in the "pixmaps"
// folder of the configuration lookup) are loaded at four times the label's font size, again
// whenever that size changes; each is drawn from its file when first shown at that size
// (most sessions show only one or two). The first failure of a load, a missing file
// included, is printed once on standard error and ends that load: the arrows after it are
// not loaded at that size. The size is remembered either way, so it is not retried until
// the size changes. Main loop only.
#pragma once

#include <gtkmm.h>

#include <array>
#include <optional>
#include <string>

#include "core/neighbours/vario_box.hpp"

class VarioBoxPanel : public VarioBox {
 public:
  VarioBoxPanel();

  Gtk::Box& box() { return box_; }
  Gtk::Image& image() { return image_; }
  Gtk::Label& label() { return label_; }
  // The arrow shown now: 0 up, 1 down, 2 level; -1 when it is not loaded.
  int shown_arrow() const { return shown_; }

  void update(bool visible, int vario) override;
  void annul() override { update(true, 0); }

 private:
  void load(unsigned font);
  // The arrow at the loaded size, drawn at its first use; null when it is not loaded.
  Glib::RefPtr<Gdk::Pixbuf> arrow(int which);

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Image image_;
  Gtk::Label label_;
  std::array<std::optional<std::string>, 3> paths_;
  std::array<Glib::RefPtr<Gdk::Pixbuf>, 3> pixbufs_;
  unsigned loaded_size_ = 0;
  // The arrows from this one on are not loaded at this size.
  size_t stop_ = 0;
  int shown_ = -1;
  std::string mono_;
};
