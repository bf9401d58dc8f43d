// SPDX-License-Identifier: GPL-3.0-or-later
// window_menus: the menu bar in the header bar, the full-screen menu button and the
// shortcuts window, made from the builder's "menubar", "hb", "fsmenu_button" and
// "scwindow". The window's actions that the menus name come with the actions of the window.
#pragma once

#include <gtkmm.h>

#include "core/app/app_state.hpp"

namespace window_menus {

void menu_bar_and_header_bar(Gtk::Application& app, Gtk::ApplicationWindow& window,
                             const Glib::RefPtr<Gtk::Builder>& builder,
                             const AppState::Setup& setup);
// The shortcuts window, hidden (never destroyed) when closed; null when the builder lacks it.
Gtk::ShortcutsWindow* shortcuts_window(Gtk::ApplicationWindow& window,
                                       const Glib::RefPtr<Gtk::Builder>& builder);

}  // namespace window_menus
