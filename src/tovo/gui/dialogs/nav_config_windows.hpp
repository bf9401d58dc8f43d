// SPDX-License-Identifier: GPL-3.0-or-later
// gui::NavConfigWindows: the core's NavConfig on the builder's three navigation windows
// ("inav_mr_conf", "inav_fw_config", "nc_window"), one bound at a time for the controller's
// capabilities.
//
// Replies fill the bound kind's window (hidden or not); Apply reads it into the kind's
// record and emits it, Close and the window's close request hide it. A value too big for
// its field sends nothing: the refusal goes to `notice`. Setting up again with the same
// capabilities only makes the window transient again; new ones hide the old window, which
// stays intact in the builder for a later setup of its kind. The window's start leaves the
// three windows out of the builder; each is added when a setup first binds its kind. Main
// loop only.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/nav_config_form.hpp"
#include "core/neighbours/nav_config.hpp"

namespace gui {

class NavConfigWindows : public ::NavConfig {
 public:
  using Notice = std::function<void(const std::string&)>;
  NavConfigWindows(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent, Notice notice);
  ~NavConfigWindows() override;

  void mr_update(const MSP_NAV_POSHOLD& poshold) override;
  void fw_update(const MSP_FW_CONFIG& fw) override;
  void mw_update(const MSP_NAV_CONFIG& nc) override;
  void setup(uint32_t navcaps) override;
  void show() override;
  void hide() override;

  sigc::signal<void(const MSP_NAV_POSHOLD&)>& signal_mr_nav_poshold_event() { return mr_; }
  sigc::signal<void(const MSP_FW_CONFIG&)>& signal_fw_config_event() { return fw_; }
  sigc::signal<void(const MSP_NAV_CONFIG&)>& signal_mw_navconf_event() { return mw_; }

  Gtk::Window* window() const { return window_; }
  std::optional<nav_config_form::Kind> kind() const { return kind_; }
  // The bound window's form as its widgets hold it.
  nav_config_form::Form read_form() const;
  Gtk::Widget* field(const std::string& id) const;
  void apply();

 private:
  void bind(nav_config_form::Kind kind);
  void unbind();
  void fill(nav_config_form::Kind kind, const nav_config_form::Form& form);

  Glib::RefPtr<Gtk::Builder> builder_;
  Gtk::Window& parent_;
  Notice notice_;
  Gtk::Window* window_ = nullptr;
  std::optional<nav_config_form::Kind> kind_;
  std::optional<uint32_t> flags_;
  MSP_NAV_CONFIG kept_;
  std::vector<sigc::connection> conns_;
  sigc::signal<void(const MSP_NAV_POSHOLD&)> mr_;
  sigc::signal<void(const MSP_FW_CONFIG&)> fw_;
  sigc::signal<void(const MSP_NAV_CONFIG&)> mw_;
};

}  // namespace gui
