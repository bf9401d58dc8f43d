// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware chooser on the shipped dialog and on small dialogs of other shapes: which
// button it preselects, and which family each answer gives.
#include "gui/dialogs/mw_chooser.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_support.hpp"

namespace {

using E = mw_chooser::MWVAR;

// Answers the dialog once it runs: notes the preselected button, then clicks `pick`
// (when given) and answers `response`, through the answer button that gives it where
// the dialog has one.
struct Answer {
  Answer(std::optional<std::size_t> pick_, int response_) : pick(pick_), response(response_) {}
  std::optional<std::size_t> pick;
  int response;
  std::optional<std::size_t> preselected;
  bool was_visible = false;

  void arm(MWChooser& chooser) {
    Glib::signal_timeout().connect_once(
        [this, &chooser] {
          was_visible = chooser.get_visible();
          const auto& b = chooser.buttons();
          for (std::size_t i = 0; i < b.size(); ++i)
            if (b[i]->get_active() && !preselected) preselected = i;
          if (pick) b[*pick]->set_active(true);
          Gtk::Button* answer = response == 1001                       ? chooser.ok_button()
                                : response == MWChooser::kResponseNone ? chooser.cancel_button()
                                                                       : nullptr;
          if (answer)
            answer->clicked();
          else
            chooser.response(response);
        },
        20);
  }
};

Glib::RefPtr<Gtk::Builder> shipped_ui() {
  return Gtk::Builder::create_from_file(testsupport::source_path("data/ui/mwchooser.ui"));
}

// A dialog with the given children of its content area.
Glib::RefPtr<Gtk::Builder> dialog_with(const std::string& children) {
  return Gtk::Builder::create_from_string(
      "<interface><object class='GtkDialog' id='mwchooser'><child internal-child='vbox'>"
      "<object class='GtkBox'>" +
      children + "</object></child></object></interface>");
}

// Radio button n, in the group of `group` (none when empty).
std::string radio(int n, const std::string& group = "radiobutton1") {
  const std::string id = "radiobutton" + std::to_string(n);
  const bool grouped = !group.empty() && group != id;
  return "<child><object class='GtkRadioButton' id='" + id + "'>" +
         (grouped ? "<property name='group'>" + group + "</property>" : "") + "</object></child>";
}

TEST(MWChooserTest, ShippedDialogPreselectsTheSuggestionAndReturnsTheChoice) {
  auto chooser = MWChooser::create(shipped_ui());
  ASSERT_TRUE(chooser);
  ASSERT_EQ(chooser->buttons().size(), 3u);
  ASSERT_NE(chooser->ok_button(), nullptr);
  ASSERT_NE(chooser->cancel_button(), nullptr);
  const struct {
    E suggested;
    std::optional<std::size_t> pick;
    int response;
    std::size_t preselected;
    std::optional<E> want;
  } cases[] = {
      {E::MWOLD, {}, 1001, 0, E::MWOLD},
      {E::MWNEW, {}, 1001, 1, E::MWNEW},
      {E::CF, {}, 1001, 2, E::CF},
      {E::INAV, {}, 1001, 2, E::CF},  // past the buttons: the last one
      {E::AUTO, {}, 1001, 2, E::CF},
      {E::UNDEF, {}, 1001, 2, E::CF},  // 0 - 1 as a byte is 255, past the end too
      {E::MWOLD, 2, 1001, 0, E::CF},   // the user's click wins
      {E::CF, 1, 1001, 2, E::MWNEW},
      {E::MWNEW, {}, 1002, 1, std::nullopt},  // no choice
      {E::MWNEW, 0, 1002, 1, std::nullopt},
      // Closed by the window manager: the selection stands.
      {E::MWNEW, {}, GTK_RESPONSE_DELETE_EVENT, 1, E::MWNEW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "suggested " << static_cast<int>(c.suggested) << " response " << c.response);
    Answer answer{c.pick, c.response};
    answer.arm(*chooser);
    EXPECT_EQ(chooser->get_version(c.suggested), c.want);
    EXPECT_TRUE(answer.was_visible);
    EXPECT_EQ(answer.preselected, c.preselected);
    EXPECT_FALSE(chooser->get_visible());
  }
}

TEST(MWChooserTest, ButtonsEndAtTheFirstGapOrWidgetOfAnotherKind) {
  const struct {
    std::string children;
    std::size_t buttons;
  } cases[] = {
      {radio(1) + radio(2) + radio(4), 2},
      {radio(1) + "<child><object class='GtkLabel' id='radiobutton2'/></child>" + radio(3), 1},
      {radio(2, "radiobutton2") + radio(3, "radiobutton2"), 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    auto chooser = MWChooser::create(dialog_with(c.children));
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->buttons().size(), c.buttons);
  }
}

TEST(MWChooserTest, ALaterButtonOrNoButtonAtAll) {
  auto four = MWChooser::create(dialog_with(radio(1) + radio(2) + radio(3) + radio(4)));
  ASSERT_TRUE(four);
  Answer answer{3, 1001};
  answer.arm(*four);
  EXPECT_EQ(four->get_version(E::INAV), E::UNDEF);  // the fourth button names no family here
  EXPECT_EQ(answer.preselected, 3u);

  auto none = MWChooser::create(dialog_with(""));
  ASSERT_TRUE(none);
  Answer plain{{}, 1001};
  plain.arm(*none);
  EXPECT_EQ(none->get_version(E::CF), E::MWOLD);
  Answer refused{{}, 1002};
  refused.arm(*none);
  EXPECT_EQ(none->get_version(E::CF), std::nullopt);
}

TEST(MWChooserTest, ABuilderWithoutTheDialogGivesNoChooser) {
  auto builder = Gtk::Builder::create_from_string(
      "<interface><object class='GtkWindow' id='mwchooser'/></interface>");
  EXPECT_FALSE(MWChooser::create(builder));
  EXPECT_FALSE(MWChooser::create(Gtk::Builder::create()));
  EXPECT_FALSE(MWChooser::create({}));
  // One chooser per dialog: a second would delete the dialog again.
  auto shipped = shipped_ui();
  auto first = MWChooser::create(shipped);
  ASSERT_TRUE(first);
  EXPECT_FALSE(MWChooser::create(shipped));
}

}  // namespace
