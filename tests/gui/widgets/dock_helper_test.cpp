// SPDX-License-Identifier: GPL-3.0-or-later
// The dock helper on a real dock under the X server: floating, going back into the dock,
// closing the float window, and F3.
#include "gui/widgets/tovo_dock_helper.hpp"

#include "main_loop.hpp"
#include "x_pointer.hpp"

#include <gdl/gdl.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

namespace {

// Checks a TovoDockHelper against a real GDL dock, with drags and keys that go through GTK's own
// event handling. The fixture docks two items in the main window: item, which the helper manages,
// and other, which serves as a drop target. make() has to run before the calls that look at the
// float window, since they go through helper. The tests act through the helper, the dock library
// or the pointer, then compare what the helper reports with where the item really is and which
// windows are shown.
class DockHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_window.set_default_size(800, 600);
    dock = GDL_DOCK(gdl_dock_new());
    main_window.add(*Glib::wrap(GTK_WIDGET(dock)));
    item = GDL_DOCK_ITEM(gdl_dock_item_new("tote", "Mission Editor", GDL_DOCK_ITEM_BEH_NORMAL));
    add_content(item, "Mission Editor");
    gdl_dock_add_item(dock, item, GDL_DOCK_TOP);
    other = GDL_DOCK_ITEM(gdl_dock_item_new("gps", "GPS", GDL_DOCK_ITEM_BEH_NORMAL));
    add_content(other, "GPS");
    gdl_dock_add_item(dock, other, GDL_DOCK_BOTTOM);
    // The unary plus turns the lambda into a plain function pointer, which the G_CALLBACK cast
    // needs. The count lives in the fixture, where drag_to() uses it to tell that the library
    // really finished a drag.
    g_signal_connect(item, "dock-drag-end", G_CALLBACK(+[](GdlDockItem*, gboolean, gpointer count) {
                       ++*static_cast<int*>(count);
                     }),
                     &drag_ends);
    main_window.show_all();
    testsupport::pump_for(50);
  }
  void TearDown() override {
    // The helper goes while the item and dock it was given still live in main_window, and the loop
    // then runs so that work queued by its end is done before the window goes too.
    helper.reset();
    testsupport::pump_for(20);
  }

  void make(bool floating) {
    helper = TovoDockHelper::create(item, dock, "Mission Editor", floating);
    ASSERT_NE(helper, nullptr);
    testsupport::pump_for(50);
  }

  // Content and grip label, as the main window gives its items.
  static void add_content(GdlDockItem* i, const char* title) {
    // Two labels are made from the same title because a GTK widget can have one parent at a time.
    gtk_container_add(GTK_CONTAINER(i), gtk_label_new(title));
    gdl_dock_item_grip_set_label(GDL_DOCK_ITEM_GRIP(gdl_dock_item_get_grip(i)),
                                 gtk_label_new(title));
  }

  // An item that floats under another GdlDock has that dock as its toplevel. An iconified item can
  // still count as inside the main dock, so the tests ask iconified() separately.
  bool in_main_dock() const { return gdl_dock_object_get_toplevel(GDL_DOCK_OBJECT(item)) == dock; }
  bool in_float_window() const {
    return gtk_widget_get_toplevel(GTK_WIDGET(item)) == GTK_WIDGET(helper->float_window().gobj());
  }
  bool float_window_shown() const { return helper->float_window().get_visible(); }
  // Counts the program's visible toplevels, the main window included, so 2 means main window plus
  // float window. The list is freed here, but the windows in it are borrowed.
  static int shown_windows() {
    int shown = 0;
    GList* tops = gtk_window_list_toplevels();
    for (GList* p = tops; p; p = p->next)
      if (gtk_widget_get_visible(GTK_WIDGET(p->data))) ++shown;
    g_list_free(tops);
    return shown;
  }
  bool iconified() const { return gdl_dock_item_is_iconified(item); }

  // A user's drag of the item's grip to a point of the screen, through the X server's
  // test extension: press, move in steps, release.
  void drag_to(int root_x, int root_y) {
    GtkWidget* grip = gdl_dock_item_get_grip(item);
    // Looked up anew at the start of a drag, because the grip may sit in the main window or, once
    // the item floats, in the float window.
    GtkWidget* top = gtk_widget_get_toplevel(grip);
    int gx = 0, gy = 0, ox = 0, oy = 0;
    // Takes a point just inside the grip, first in the toplevel's coordinates, then moved by the
    // window's origin to screen coordinates. With the window at (100, 50) and the point at (10,
    // 20) in it, the press lands on (110, 70).
    gtk_widget_translate_coordinates(grip, top, 8, 4, &gx, &gy);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    GdkDisplay* display = gtk_widget_get_display(top);
    const int sx = ox + gx, sy = oy + gy;
    xpointer::move_to(display, sx, sy);
    testsupport::pump_for(30);
    xpointer::button(display, 1, true);
    testsupport::pump_for(30);
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
      // Multiplying before the integer division keeps the steps even and makes the last one land
      // exactly on the target: from sx 100 to root_x 1100 the pointer goes to 150, 200 and so on
      // up to 1100.
      xpointer::move_to(display, sx + (root_x - sx) * i / steps, sy + (root_y - sy) * i / steps);
      testsupport::pump_for(15);
    }
    // Read just before the release, which has to add exactly one. Without this check a drag that
    // never began could pass for one that left the item where it was.
    const int ends_before = drag_ends;
    xpointer::button(display, 1, false);
    testsupport::pump_for(100);
    EXPECT_EQ(drag_ends, ends_before + 1) << "the drag did not reach the dock";
  }
  // The middle of the other item, in the main dock.
  void drag_into_main_dock() {
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(other)), &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(other), &a);
    // A widget without its own window reports its parent's, so its allocation offset must be
    // added; one with its own window already has the right origin. For a windowless item with
    // origin (50, 50) and allocation 400x200 at (0, 300), the drop point is (250, 450).
    if (!gtk_widget_get_has_window(GTK_WIDGET(other))) ox += a.x, oy += a.y;
    drag_to(ox + a.width / 2, oy + a.height / 2);
  }

  // Sends the key straight to the float window's GdkWindow, so the window must be realised. No
  // release event follows the press.
  void press_key(guint keyval, GdkModifierType state = static_cast<GdkModifierType>(0)) {
    GdkWindow* w = helper->float_window().get_window()->gobj();
    GdkDisplay* display = gdk_window_get_display(w);
    GdkEvent* ev = gdk_event_new(GDK_KEY_PRESS);
    ev->key.window = GDK_WINDOW(g_object_ref(w));
    ev->key.send_event = TRUE;
    ev->key.time = GDK_CURRENT_TIME;
    ev->key.keyval = keyval;
    ev->key.state = state;
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    // The hardware code is filled in from the display's keymap to make the event look like a real
    // key press; a keyval with no key on it leaves the code at 0.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n) &&
        n > 0)
      ev->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(ev, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(ev);
    gdk_event_free(ev);
    testsupport::pump_for(20);
  }

  Gtk::Window main_window;
  GdlDock* dock = nullptr;
  GdlDockItem* item = nullptr;
  GdlDockItem* other = nullptr;
  int drag_ends = 0;
  // Declared last, so it is destroyed before main_window and the dock inside it.
  std::unique_ptr<TovoDockHelper> helper;
};

TEST_F(DockHelperTest, FloatingItemMovesIntoItsOwnWindow) {
  make(true);
  EXPECT_TRUE(helper->get_floating());
  EXPECT_TRUE(helper->visible());
  EXPECT_TRUE(float_window_shown());
  EXPECT_TRUE(in_float_window());
  EXPECT_FALSE(in_main_dock());
  EXPECT_EQ(helper->float_window().get_title(), "Mission Editor");
  int w = 0, h = 0;
  helper->float_window().get_default_size(w, h);
  EXPECT_EQ(w, TovoDockHelper::kWidth);
  EXPECT_EQ(h, TovoDockHelper::kHeight);
  EXPECT_EQ(helper->float_window().get_type_hint(), Gdk::WINDOW_TYPE_HINT_DIALOG);
  // Only the helper's window is on screen besides the main window: the dock library's
  // own floating window is left empty and hidden.
  EXPECT_EQ(shown_windows(), 2);
}

TEST_F(DockHelperTest, NotFloatingStaysInTheDockUntilDraggedOut) {
  make(false);
  EXPECT_FALSE(helper->get_floating());
  EXPECT_FALSE(helper->visible());
  EXPECT_FALSE(float_window_shown());
  EXPECT_TRUE(in_main_dock());

  // With floating off, pop_out() has to leave the item in the dock.
  helper->pop_out();
  EXPECT_FALSE(float_window_shown());
  EXPECT_TRUE(in_main_dock());

  // Dropped outside the main window: the library floats it, the helper takes it over.
  drag_to(1100, 900);
  // The drag alone turned floating on; the test made no call on the helper for it.
  EXPECT_TRUE(helper->get_floating());
  EXPECT_TRUE(float_window_shown());
  EXPECT_TRUE(in_float_window());
  EXPECT_TRUE(helper->visible());

  // Dragged from the float window to another free spot: still floating, still in it,
  // and no second window on screen.
  drag_to(300, 900);
  // This drag started from the grip in the float window, so the library saw an item leave a window
  // that is not its own.
  EXPECT_TRUE(helper->get_floating());
  EXPECT_TRUE(in_float_window());
  EXPECT_TRUE(float_window_shown());
  EXPECT_EQ(shown_windows(), 2);
}

TEST_F(DockHelperTest, DroppedBackIntoTheMainDockIsIconified) {
  make(true);
  drag_into_main_dock();
  // The drop ends floating as well as moving the item, which is why showing it below does not open
  // the float window.
  EXPECT_FALSE(helper->get_floating());
  EXPECT_TRUE(in_main_dock());
  EXPECT_TRUE(iconified());
  EXPECT_FALSE(float_window_shown());
  EXPECT_FALSE(helper->visible());

  // Shown again, it stays in the dock: it no longer floats.
  gdl_dock_item_show_item(item);
  testsupport::pump_for(50);
  EXPECT_FALSE(iconified());
  EXPECT_TRUE(in_main_dock());
  EXPECT_FALSE(float_window_shown());
}

TEST_F(DockHelperTest, ClosingTheWindowIconifiesAndShowingPopsOutAgain) {
  make(true);
  Gtk::Window* before = &helper->float_window();
  // Unlike a drop into the main dock, closing the window does not end floating: the show below
  // brings the item back into the float window.
  helper->float_window().close();
  testsupport::pump_for(50);
  EXPECT_TRUE(iconified());
  EXPECT_FALSE(float_window_shown());
  EXPECT_FALSE(helper->visible());
  EXPECT_TRUE(GTK_IS_WINDOW(before->gobj()));  // kept for the next time

  gdl_dock_item_show_item(item);
  testsupport::pump_for(50);
  EXPECT_FALSE(iconified());
  EXPECT_TRUE(float_window_shown());
  EXPECT_TRUE(in_float_window());
  EXPECT_TRUE(helper->visible());

  // And again, through the item's own hide and show.
  gdl_dock_item_iconify_item(item);
  // Iconified through the library, not the helper, so the helper has to notice the change on the
  // item itself.
  testsupport::pump_for(20);
  EXPECT_FALSE(float_window_shown());
  EXPECT_FALSE(helper->visible());
  gdl_dock_item_show_item(item);
  testsupport::pump_for(50);
  EXPECT_TRUE(float_window_shown());
  EXPECT_TRUE(in_float_window());
}

TEST_F(DockHelperTest, HideAndShow) {
  make(true);
  helper->hide();
  testsupport::pump_for(20);
  EXPECT_TRUE(iconified());
  EXPECT_FALSE(float_window_shown());
  EXPECT_FALSE(helper->visible());
  helper->show();
  testsupport::pump_for(20);
  EXPECT_FALSE(iconified());
  EXPECT_TRUE(float_window_shown());
  EXPECT_TRUE(helper->visible());
  EXPECT_TRUE(in_float_window());
}

TEST_F(DockHelperTest, F3EmitsMenuKeyOnce) {
  make(true);
  int menu_keys = 0;
  helper->signal_menu_key().connect([&] { ++menu_keys; });
  press_key(GDK_KEY_F3);
  EXPECT_EQ(menu_keys, 1);
  press_key(GDK_KEY_F2);
  // F3 with Control held must not count, so the handler has to look at the modifiers as well as
  // the key.
  press_key(GDK_KEY_F3, GDK_CONTROL_MASK);
  EXPECT_EQ(menu_keys, 1);
  press_key(GDK_KEY_F3);
  EXPECT_EQ(menu_keys, 2);
}

TEST_F(DockHelperTest, TransientForTheMainWindow) {
  make(true);
  helper->transient(&main_window, false);
  EXPECT_EQ(helper->float_window().get_transient_for(), &main_window);
  helper->transient(nullptr, true);  // refused, nothing changes
  EXPECT_EQ(helper->float_window().get_transient_for(), &main_window);
}

TEST_F(DockHelperTest, MissingArgumentsAreRefused) {
  EXPECT_EQ(TovoDockHelper::create(nullptr, dock, "x", true), nullptr);
  EXPECT_EQ(TovoDockHelper::create(item, nullptr, "x", true), nullptr);
  // Floating was asked for in both calls, so this shows that a refused create() did not move the
  // item first.
  EXPECT_TRUE(in_main_dock());
}

}  // namespace
