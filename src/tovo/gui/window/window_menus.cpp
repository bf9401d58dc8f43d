// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_menus.hpp"

#include "core/startup/window_setup.hpp"

namespace window_menus {

namespace {

void relabel(Gtk::MenuBar& bar, bool mavlogdump) {
  for (Gtk::Widget* top : bar.get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(top);
    if (!item || item->get_name() != "GtkModelMenuItem" || !item->get_submenu()) continue;
    for (Gtk::Widget* w : item->get_submenu()->get_children()) {
      auto* sub = dynamic_cast<Gtk::MenuItem*>(w);
      if (!sub || sub->get_name() != "GtkModelMenuItem") continue;
      const std::string label = sub->get_label();
      if (label.find(" OTX ") != std::string::npos)
        sub->set_label(window_setup::otx_label(label, mavlogdump));
    }
  }
}

}  // namespace

void menu_bar_and_header_bar(Gtk::Application& app, Gtk::ApplicationWindow& window,
                             const Glib::RefPtr<Gtk::Builder>& builder,
                             const AppState::Setup& setup) {
  auto model = Glib::RefPtr<Gio::MenuModel>::cast_dynamic(builder->get_object("menubar"));
  if (!model) return;
  auto* bar = Gtk::make_managed<Gtk::MenuBar>(model);
  if (setup.trailcast) relabel(*bar, setup.mavlogdump);
  app.set_menubar(model);
  window.set_show_menubar(false);
  Gtk::HeaderBar* hb = nullptr;
  builder->get_widget("hb", hb);
  if (hb) hb->pack_start(*bar);
  Gtk::MenuButton* fs = nullptr;
  builder->get_widget("fsmenu_button", fs);
  if (fs) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name("open-menu-symbolic", Gtk::ICON_SIZE_BUTTON);
    fs->set_image(*image);
    // A menu, not a popover: chosen before the model is given, since a model given first
    // is built into a popover (tens of milliseconds) only to be rebuilt as a menu.
    fs->set_use_popover(false);
    // The button is only shown in full screen, and building the whole menu for it takes
    // about as long as the menu bar itself: it gets its menu when it first appears. Showing
    // the window leaves it out; the window shows it when it goes full screen.
    fs->set_no_show_all(true);
    fs->hide();
    fs->signal_map().connect([fs, model] {
      if (!fs->get_menu_model()) fs->set_menu_model(model);
    });
  }
}

Gtk::ShortcutsWindow* shortcuts_window(Gtk::ApplicationWindow& window,
                                       const Glib::RefPtr<Gtk::Builder>& builder) {
  auto* sc = dynamic_cast<Gtk::ShortcutsWindow*>(builder->get_object("scwindow").get());
  if (!sc) return nullptr;
  if (auto* section = dynamic_cast<Gtk::Widget*>(builder->get_object("shortcuts").get()))
    section->set_visible(true);
  sc->set_modal(false);
  sc->property_section_name() = "shortcuts";
  sc->set_transient_for(window);
  sc->signal_delete_event().connect([sc](GdkEventAny*) {
    sc->hide();
    return true;
  });
  return sc;
}

}  // namespace window_menus
