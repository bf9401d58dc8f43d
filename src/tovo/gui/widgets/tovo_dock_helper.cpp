// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/tovo_dock_helper.hpp"

#include "base/check.hpp"
#include "gui/widgets/handler_blocker.hpp"

namespace {

// Keeps a dock item either in its dock or in a window owned by the helper. Hide and show signals
// of the item lead to hide() and pop_out(), and the end of a drag decides through floating_ which
// of the two places applies. As show() and hide() change the item themselves, they block those
// signals meanwhile, or each would call back into the helper.
template <typename T>
gobj::Ref<T> add_ref(T* p) {
  return gobj::Ref<T>{static_cast<T*>(g_object_ref(p))};
}

}  // namespace

std::unique_ptr<TovoDockHelper> TovoDockHelper::create(GdlDockItem* _di, GdlDock* dock,
                                                       const std::string& title, bool floating) {
  TOVO_RETURN_VAL_IF_FAIL(_di != NULL, nullptr);
  TOVO_RETURN_VAL_IF_FAIL(dock != NULL, nullptr);
  return std::unique_ptr<TovoDockHelper>(new TovoDockHelper(_di, dock, title, floating));
}

TovoDockHelper::TovoDockHelper(GdlDockItem* item, GdlDock* dock, const std::string& title,
                               bool floating)
    : item_(add_ref(item)), dock_(add_ref(dock)), floating_(floating) {
  window_.set_title(title);
  window_.set_default_size(kWidth, kHeight);
  window_.set_position(Gtk::WIN_POS_MOUSE);
  window_.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);

  // Runs before item_hide_ and item_show_ are connected; the blockers inside leave such empty
  // connections alone.
  pop_out();

  // Closing the window only puts the item away; the window stays for the next time.
  window_.signal_delete_event().connect(
      [this](GdkEventAny*) {
        gdl_dock_item_iconify_item(item_.get());
        return true;
      },
      false);
  g_signal_connect(item_.get(), "dock-drag-end", G_CALLBACK(&TovoDockHelper::on_item_drag_end),
                   this);
  // Before the item's own class handlers are done, as GLib's plain connections run.
  Gtk::Widget* item_widget = Glib::wrap(GTK_WIDGET(item_.get()));
  item_hide_ = item_widget->signal_hide().connect([this] { hide(); }, false);
  item_show_ = item_widget->signal_show().connect([this] { pop_out(); }, false);

  accel_ = Gtk::AccelGroup::create();
  // No modifier, so plain F3 while this window has the focus.
  gtk_accel_group_connect(accel_->gobj(), GDK_KEY_F3, static_cast<GdkModifierType>(0),
                          GTK_ACCEL_VISIBLE,
                          g_cclosure_new(G_CALLBACK(&TovoDockHelper::on_f3), this, nullptr));
  window_.add_accel_group(accel_);
}

TovoDockHelper::~TovoDockHelper() {
  // The item is reference counted and may outlive the helper, so each handler that holds this
  // pointer is taken off first.
  item_hide_.disconnect();
  item_show_.disconnect();
  g_signal_handlers_disconnect_by_data(item_.get(), this);
  window_.remove_accel_group(accel_);
  accel_->disconnect_key(GDK_KEY_F3, static_cast<Gdk::ModifierType>(0));
}

void TovoDockHelper::show() {
  HandlerBlocker quiet{item_hide_, item_show_};
  gdl_dock_item_show_item(item_.get());
  window_.show_all();
  visible_ = true;
}

void TovoDockHelper::hide() {
  HandlerBlocker quiet{item_hide_, item_show_};
  gdl_dock_item_iconify_item(item_.get());
  window_.hide();
  visible_ = false;
}

// The item sits in a holder and the holder in the window, hence the two steps up.
bool TovoDockHelper::in_float_window() const {
  GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(item_.get()));
  return parent && gtk_widget_get_parent(parent) == GTK_WIDGET(window_.gobj());
}

void TovoDockHelper::pop_out() {
  // An item that is put away or docked stays where it is.
  if (gdl_dock_item_is_iconified(item_.get()) || !floating_) return;
  if (!in_float_window()) {
    HandlerBlocker quiet{item_hide_, item_show_};
    // Floating makes the library create a dock in a window of its own. That dock, the item's new
    // parent, is then moved over to window_.
    gdl_dock_item_dock_to(item_.get(), nullptr, GDL_DOCK_FLOATING, -1);
    GtkWidget* holder = gtk_widget_get_parent(GTK_WIDGET(item_.get()));
    if (!holder) return;
    GtkWidget* own_top = gtk_widget_get_parent(holder);
    // Removing the holder from its container drops that container's reference, which could be the
    // last; this one keeps it alive until window_ has taken it.
    g_object_ref(holder);
    if (own_top) {
      gtk_container_remove(GTK_CONTAINER(own_top), holder);
      // The library's own window is left empty; it is not to stay on screen.
      gtk_widget_hide(own_top);
    }
    // A window holds a single child, so one left from an earlier time has to go first.
    if (window_.get_child()) window_.remove();
    gtk_container_add(GTK_CONTAINER(window_.gobj()), holder);
    g_object_unref(holder);
  }
  show();
}

void TovoDockHelper::transient(Gtk::Window* w, bool above) {
  TOVO_RETURN_IF_FAIL(w != NULL);
  window_.set_transient_for(*w);
  window_.set_keep_above(above);
}

void TovoDockHelper::on_drag_end() {
  // The toplevel tells where the drag ended: the helper's own dock means docked, anything else
  // floating.
  GdlDock* top = gdl_dock_object_get_toplevel(GDL_DOCK_OBJECT(item_.get()));
  if (top == dock_.get()) {
    floating_ = false;
    hide();
  } else {
    // Set before the call, since pop_out() returns early while the flag is false.
    floating_ = true;
    pop_out();
  }
}

void TovoDockHelper::on_item_drag_end(GdlDockItem*, gboolean, gpointer self) {
  static_cast<TovoDockHelper*>(self)->on_drag_end();
}

gboolean TovoDockHelper::on_f3(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer data) {
  static_cast<TovoDockHelper*>(data)->menu_key_.emit();
  // TRUE marks the key as handled, so it goes no further.
  return TRUE;
}
