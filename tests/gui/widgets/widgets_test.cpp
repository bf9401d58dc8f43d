// SPDX-License-Identifier: GPL-3.0-or-later
// The monospace style and the busy pointer on real widgets.
#include "gui/widgets/mono_font.hpp"
#include "gui/widgets/tovo_cursor.hpp"

#include "log_capture.hpp"
#include "main_loop.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>

namespace {

// Checks MonoFont by the font family GTK resolves for a label, and TovoCursor by the cursor set on
// a window's GdkWindow. The fixed-figures flag is shared by the whole program, so the fixture
// switches it off after its tests to keep one from affecting the next.
std::string font_family(Gtk::Widget& w) {
  GtkStyleContext* ctx = gtk_widget_get_style_context(w.gobj());
  PangoFontDescription* font = nullptr;
  // The description is a copy owned by the caller, and its family string belongs to it, so the
  // string is copied before the description is freed.
  gtk_style_context_get(ctx, gtk_style_context_get_state(ctx), "font", &font, nullptr);
  std::string family = font && pango_font_description_get_family(font)
                           ? pango_font_description_get_family(font)
                           : "";
  if (font) pango_font_description_free(font);
  return family;
}

class MonoFontTest : public ::testing::Test {
 protected:
  void TearDown() override { MonoFont::set_fixed(false); }
};

TEST_F(MonoFontTest, LeavesWidgetsAloneUnlessFixedFiguresWereAskedFor) {
  Gtk::Label label("12.345");
  const std::string family = font_family(label);
  MonoFont::apply(&label);
  EXPECT_FALSE(label.get_style_context()->has_class(MonoFont::kStyleClass));
  EXPECT_EQ(font_family(label), family);
}

TEST_F(MonoFontTest, FixedFiguresWinOverTheUsersStyle) {
  Gtk::Label label("12.345");
  // A user style sheet asking for another family on the same class.
  auto user = Gtk::CssProvider::create();
  user->load_from_data(".monolabel { font-family: serif; }");
  // GTK ranks user providers above application ones, so a rule added at plain application priority
  // would lose to serif here.
  label.get_style_context()->add_provider(user, GTK_STYLE_PROVIDER_PRIORITY_USER);

  MonoFont::set_fixed(true);
  MonoFont::apply(&label);
  EXPECT_TRUE(label.get_style_context()->has_class(MonoFont::kStyleClass));
  EXPECT_EQ(font_family(label), "monospace");
}

// Refused with the argument check's one warning; the flag stays as it was.
TEST_F(MonoFontTest, MissingWidgetIsRefused) {
  MonoFont::set_fixed(true);
  testsupport::LogCapture log;
  MonoFont::apply(nullptr);
  const auto messages = log.messages();
  ASSERT_EQ(messages.size(), 1u) << log.text;
  // The mask strips flag bits, such as the fatal one, that GLib can store beside the level.
  EXPECT_EQ(messages[0].level & G_LOG_LEVEL_MASK, G_LOG_LEVEL_WARNING);
  EXPECT_EQ(messages[0].text, "apply: widget != NULL");
  EXPECT_TRUE(MonoFont::fixed());
}

TEST(CursorTest, BusyThenNormal) {
  Gtk::Window window;
  window.set_default_size(100, 100);
  window.show_all();
  testsupport::pump_for(30);
  GdkWindow* gw = window.get_window()->gobj();
  // Null means that the window has no cursor of its own and shows its parent's.
  ASSERT_EQ(gdk_window_get_cursor(gw), nullptr);

  TovoCursor::set_busy_cursor(&window);
  // The pointer is borrowed from the window, so it is not released here.
  GdkCursor* c = gdk_window_get_cursor(gw);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(gdk_cursor_get_cursor_type(c), GDK_WATCH);
  EXPECT_EQ(static_cast<int>(GDK_WATCH), 150);

  // Normal is expected to mean no cursor set, as at the start, and not an arrow.
  TovoCursor::set_normal_cursor(&window);
  EXPECT_EQ(gdk_window_get_cursor(gw), nullptr);
}

TEST(CursorTest, WidgetWithoutWindowIsLeftAlone) {
  // A label that was not realised has no GdkWindow to put a cursor on. The last check also shows
  // that the calls did not realise it.
  Gtk::Label label("not shown");
  TovoCursor::set_busy_cursor(&label);
  TovoCursor::set_normal_cursor(&label);
  TovoCursor::set_busy_cursor(nullptr);
  EXPECT_FALSE(label.get_window());
}

}  // namespace
