// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_dock.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "base/gobj.hpp"

#include "base/tovo_log.hpp"
#include "core/app/window_tables.hpp"

namespace {

// Builds the dock and its bar in the window's box, wraps the panel widgets in dock items and keeps
// the panels' menu actions in step with the items. create() can run ahead of build(), because the
// layout manager that build() takes is itself made for the dock. build() fills the items, restores
// a layout and only then connects the hide and layout signals. After that, a layout change runs
// set_dock_menu_status(), which reads the item states afresh. An index means the same panel in
// items_ and in window_tables::kDockItems.
constexpr int kStartMargin = 4;
constexpr int kIconSize = 4;
constexpr unsigned kFlightView = 7;

}  // namespace

WindowDock::WindowDock(Gtk::Box& box, Options options) : box_(box), options_(options) {}

WindowDock::~WindowDock() {
  // Expires the weak pointer held by a flight view check still waiting in the main loop, so the
  // check is dropped instead of running after this object is gone.
  alive_.reset();
  helper_.reset();
  if (!dock_) return;
  if (layout_handler_) {
    // The handler carries a bare pointer to this object, so it goes before the removals below can
    // change the layout.
    if (GObject* master = gdl_dock_object_get_master(GDL_DOCK_OBJECT(dock_)))
      g_signal_handler_disconnect(master, layout_handler_);
  }
  // The panels belong to their parts and the mission list to the window: they leave the
  // items before the dock goes, so neither side destroys what the other still holds.
  for (auto* item : items_) {
    if (!item) continue;
    // Matching on the user data finds the hide handler without a stored id.
    g_signal_handlers_disconnect_by_data(item, this);
    if (GtkWidget* child = gdl_dock_item_get_child(item))
      gtk_container_remove(GTK_CONTAINER(item), child);
  }
  // The docking library's teardown of a dock leaves its items' icons following style
  // changes after they are freed; the program makes one dock for its life, so a dock that
  // is let go is kept, out of the window, until the process ends.
  static std::vector<gobj::Ref<GObject>> kept;
  // The extra reference is taken before the box lets go of its own; in the other order the widget
  // could be destroyed in between.
  for (GtkWidget* w : {bar_, GTK_WIDGET(dock_)}) {
    kept.emplace_back(G_OBJECT(g_object_ref(w)));
    gtk_container_remove(GTK_CONTAINER(box_.gobj()), w);
  }
}

GdlDock* WindowDock::create() {
  // A second call returns the same dock, so build() can call this whether or not the caller
  // already has.
  if (dock_) return dock_;
  dock_ = GDL_DOCK(gdl_dock_new());
  gtk_widget_set_margin_start(GTK_WIDGET(dock_), kStartMargin);
  bar_ = gdl_dock_bar_new(G_OBJECT(dock_));
  gdl_dock_bar_set_style(GDL_DOCK_BAR(bar_),
                         options_.text_style ? GDL_DOCK_BAR_TEXT : GDL_DOCK_BAR_ICONS);
  gtk_box_pack_start(box_.gobj(), bar_, FALSE, FALSE, 0);
  gtk_box_pack_end(box_.gobj(), GTK_WIDGET(dock_), TRUE, TRUE, 0);
  return dock_;
}

void WindowDock::build(const Contents& contents, LayMan& layouts, MainWindow& menu_state,
                       Gtk::Window& main_window) {
  menu_state_ = &menu_state;
  create();

  auto theme = Gtk::IconTheme::get_default();
  for (unsigned i = 0; i < kItems; ++i) {
    const auto& row = window_tables::kDockItems[i];
    const std::string name(row.name), long_name(row.long_name), icon(row.icon), stock(row.stock);
    Glib::RefPtr<Gdk::Pixbuf> pix;
    // load_icon() throws when the theme lacks the icon. The empty pix then selects the stock icon
    // below, so one missing icon does not stop the build.
    try {
      pix = theme->load_icon(icon, kIconSize,
                             Gtk::ICON_LOOKUP_FORCE_SVG | Gtk::ICON_LOOKUP_USE_BUILTIN);
    } catch (const Glib::Error&) {
    }
    GtkWidget* item;
    if (pix) {
      // The item takes over a reference of the icon and drops it when it goes.
      item = gdl_dock_item_new_with_pixbuf_icon(name.c_str(), long_name.c_str(), pix->gobj_copy(),
                                                GDL_DOCK_ITEM_BEH_NORMAL);
      if (options_.debug_icons)
        TovoLog::message("DICON-DBG %d %s %s %s\n", i, name.c_str(), long_name.c_str(),
                         icon.c_str());
    } else {
      item = gdl_dock_item_new_with_stock(name.c_str(), long_name.c_str(), stock.c_str(),
                                          GDL_DOCK_ITEM_BEH_NORMAL);
      if (options_.debug_icons)
        TovoLog::message("DSTOCK-DBG %d %s %s %s (%s)\n", i, name.c_str(), long_name.c_str(),
                         stock.c_str(), icon.c_str());
    }
    items_[i] = GDL_DOCK_ITEM(item);
    // The grip shows the long name; without a label it has nothing to draw.
    if (GtkWidget* grip = gdl_dock_item_get_grip(items_[i]))
      gdl_dock_item_grip_set_label(GDL_DOCK_ITEM_GRIP(grip), gtk_label_new(long_name.c_str()));
    // A panel still to come shows what it will be.
    Gtk::Widget* content = contents[i];
    if (!content) content = Gtk::make_managed<Gtk::Label>(long_name);
    // A GTK widget has at most one parent, so content that already sits in a container is taken
    // out before the item gets it.
    if (auto* parent = content->get_parent()) parent->remove(*content);
    gtk_container_add(GTK_CONTAINER(item), content->gobj());
  }
  // Only the order of adding follows kDockAddOrder; items_ keeps the order of kDockItems.
  for (unsigned i : window_tables::kDockAddOrder)
    gdl_dock_add_item(dock_, items_[i], GDL_DOCK_BOTTOM);
  box_.show_all();

  if (!layouts.load_init()) {
    for (unsigned i : window_tables::kFirstStartIconified) gdl_dock_item_iconify_item(items_[i]);
    layouts.save_config();
  }

  // Item 0 is the mission list. The helper may be null, and helper() then returns null too.
  helper_ = TovoDockHelper::create(items_[0], dock_, "Mission Editor", options_.tote_floating);
  if (helper_) {
    helper_->transient(&main_window, false);
    helper_->signal_menu_key().connect([this] { tote_menu_key_.emit(); });
  }
  g_signal_connect(items_[0], "hide", G_CALLBACK(on_item_hide), this);

  // Connected after the layout is in place, so the changes made while loading do not each update
  // the actions; the single call below brings them all up to date.
  if (GObject* master = gdl_dock_object_get_master(GDL_DOCK_OBJECT(dock_)))
    layout_handler_ =
        g_signal_connect(master, "layout-changed", G_CALLBACK(on_layout_changed), this);
  set_dock_menu_status();
}

void WindowDock::on_layout_changed(GdlDockMaster*, gpointer self) {
  static_cast<WindowDock*>(self)->set_dock_menu_status();
}

void WindowDock::on_item_hide(GtkWidget*, gpointer self) {
  static_cast<WindowDock*>(self)->tote_hidden_.emit();
}

bool WindowDock::closed(unsigned index) const {
  // An index out of range, such as 10, or an item not yet built gives false.
  return index < kItems && items_[index] && gdl_dock_item_is_closed(items_[index]);
}

bool WindowDock::iconified(unsigned index) const {
  return index < kItems && items_[index] && gdl_dock_item_is_iconified(items_[index]);
}

bool WindowDock::item_visible(MainWindow::DockItem item) const {
  const auto i = static_cast<unsigned>(item);
  // An iconified item still counts as visible here; only a closed one does not.
  return i < kItems && items_[i] && !closed(i);
}

void WindowDock::show_dock_id(unsigned index, bool iconify) {
  if (index >= kItems || !items_[index]) return;
  // Both states are read before anything changes, so the printed line and the decision rest on the
  // same values.
  const bool is_closed = closed(index), is_iconified = iconified(index);
  std::fputs(window_tables::dock_show_line(index, iconify, is_closed, is_iconified).c_str(),
             stdout);
  std::fflush(stdout);
  const auto what = window_tables::dock_show(is_closed, is_iconified, iconify);
  if (what.show) {
    gdl_dock_item_show_item(items_[index]);
    if (what.iconify) gdl_dock_item_iconify_item(items_[index]);
  }
  update_dockmenu(index);
}

void WindowDock::update_dockmenu(unsigned index) {
  // Does nothing until build() has stored the menu state; the range check also guards the table
  // lookup below.
  if (!menu_state_ || index >= kItems) return;
  menu_state_->set_menu_state(window_tables::kDockItems[index].id,
                              window_tables::dock_menu_enabled(closed(index), iconified(index)));
}

void WindowDock::set_dock_menu_status() {
  // Covers items 0 to 7; the two calls at the end add 8 and 9, which makes all ten.
  for (unsigned i = 0; i <= kFlightView; ++i) update_dockmenu(i);
  if (!closed(kFlightView) && !iconified(kFlightView) && flight_check_) {
    // At idle priority 200 the check runs after GTK's pending resizing and drawing. It holds its
    // own copy of the callback and tests alive_ first, since the dock may go in the meantime.
    Glib::signal_idle().connect_once(
        [check = flight_check_, alive = std::weak_ptr<bool>(alive_)] {
          if (!alive.expired()) check();
        },
        200);
  }
  update_dockmenu(8);
  update_dockmenu(9);
}
