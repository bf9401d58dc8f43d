// SPDX-License-Identifier: GPL-3.0-or-later
// NavStatusPanel: the navigation status panel ("grid3") and the battery box ("powerbox") of
// the main window, with the decisions of NavStatusModel.
//
// The panel is the core's NavStatus: every call goes to the model, which writes the labels
// through this object's View side only while the dock item is shown. The battery box's size
// sets the battery labels' font size. The speech sink is the panel's SpeechSwitch unless the
// caller gives one. Main loop only.
#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>

#include "core/panels/nav_status_model.hpp"
#include "core/panels/vox_sink.hpp"

class Logger;

namespace panels_detail {
// Holds the sink before the model that uses it is made.
struct SinkHolder {
  std::shared_ptr<VoxSink> sink;
};
}  // namespace panels_detail

class NavStatusPanel : private panels_detail::SinkHolder,
                       private NavStatusModel::View,
                       public NavStatusModel {
 public:
  // Binds the widgets of `builder`; null or missing widgets are warned about and skipped.
  // Without a sink, speech goes through a SpeechSwitch over `state`.
  NavStatusPanel(const Glib::RefPtr<Gtk::Builder>& builder, std::shared_ptr<VCol> levels,
                 bool reciprocal, std::shared_ptr<AnnounceState> state, Logger* logger,
                 std::shared_ptr<VoxSink> sink = nullptr);
  ~NavStatusPanel() override;

  Gtk::Grid* grid() const { return grid_; }
  Gtk::Box* volt_box() const { return powerbox_; }
  Gtk::Label* label(Label l) const { return labels_[static_cast<size_t>(l)]; }

 private:
  void set_text(Label label, const std::string& text) override;
  void set_markup(Label label, const std::string& markup) override;
  void set_level_class(std::optional<std::string_view> old_class,
                       std::string_view new_class) override;
  void show_amps(bool shown) override;

  Gtk::Grid* grid_ = nullptr;
  Gtk::Box* powerbox_ = nullptr;
  std::array<Gtk::Label*, 12> labels_{};
  sigc::connection allocate_;
};
