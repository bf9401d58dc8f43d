// SPDX-License-Identifier: GPL-3.0-or-later
// The do-nothing neighbours and the Neighbours value, the vehicle rules the core keeps, and
// outside text on its way to labels and notices.
#include <gtest/gtest.h>

#include <string>

#include "core/neighbours/craft.hpp"
#include "core/neighbours/neighbours.hpp"
#include "core/neighbours/outside_text.hpp"
#include "recording_neighbours.hpp"

namespace {

// Among the listed numbers 8, 14 and 24 are fixed-wing. The two predicates must be exact
// complements, so a number outside the usual range, such as -1 or 255, has to come out as a
// multirotor and not as neither.
TEST(CraftRules, FixedWingTypesAndEveryOtherTypeIsAMultirotor) {
  struct Case {
    int type;
    bool fw;
  };
  const Case cases[] = {
      {0, false}, {3, false},  {7, false},  {8, true},   {14, true},  {15, false},  {23, false},
      {24, true}, {25, false}, {26, false}, {42, false}, {-1, false}, {255, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Craft::is_fw(c.type), c.fw) << c.type;
    EXPECT_EQ(Craft::is_mr(c.type), !c.fw) << c.type;
  }
}

// Numbers the table does not cover (28, 40, -1) must still give a usable file name, so the lookup
// may not index by the raw type. 0 and 27 share one picture.
TEST(CraftRules, IconFilesByVehicleKindWithQuadXOutsideTheTable) {
  EXPECT_EQ(Craft::icon_file(0), "arrow.png");
  EXPECT_EQ(Craft::icon_file(5), "QuadX.png");  // GIMBAL has no picture of its own
  EXPECT_EQ(Craft::icon_file(8), "Flying_Wing.png");
  EXPECT_EQ(Craft::icon_file(17), "V-Tail4.png");
  EXPECT_EQ(Craft::icon_file(18), "Hex6P.png");
  EXPECT_EQ(Craft::icon_file(26), "preview.png");
  EXPECT_EQ(Craft::icon_file(27), "arrow.png");
  EXPECT_EQ(Craft::icon_file(28), "QuadX.png");
  EXPECT_EQ(Craft::icon_file(40), "QuadX.png");
  EXPECT_EQ(Craft::icon_file(-1), "QuadX.png");
}

// Value names are the type's prefix and the word, nicks the word in lower case with '-'.
template <class E>
void expect_names(std::string_view prefix) {
  for (const auto& e : enums::entries<E>()) {
    // substr throws std::out_of_range when a name is shorter than the prefix, so such a name ends
    // the test with an exception before the comparison below can report it.
    const std::string_view word = e.name.substr(prefix.size());
    EXPECT_EQ(e.name.substr(0, prefix.size()), prefix) << e.name;
    std::string nick;
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char. Digits pass through unchanged, so HELI_120_CCPM becomes heli-120-ccpm.
    for (char c : word) nick += c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(e.nick, nick) << e.name;
  }
}

TEST(NeighbourEnums, NamesAndNicksFollowTheRegistrationRule) {
  expect_names<CraftVehicles>("CRAFT_VEHICLES_");
  expect_names<CraftSpecial>("CRAFT_SPECIAL_");
  expect_names<CraftRMIcon>("CRAFT_RM_ICON_");
  expect_names<FakeHomeUSERS>("FAKE_HOME_USERS_");
  expect_names<NavStatusSPK>("NAV_STATUS_SPK_");
  expect_names<NavStatusSAY_WHAT>("NAV_STATUS_SAY_WHAT_");
  expect_names<MessageType>("MESSAGE_TYPE_");
  expect_names<MainWindow::DockItem>("MAIN_WINDOW_DOCK_ITEM_");
  // expect_names also passes on an empty list, because its loop never runs. This count shows that
  // the CraftVehicles entries are really there.
  EXPECT_EQ(enums::entries<CraftVehicles>().size(), 29u);
  EXPECT_EQ(enums::nick(CraftVehicles::HELI_120_CCPM), "heli-120-ccpm");
  // Widget enumerations are named by their ids in the UI definition.
  EXPECT_EQ(enums::nick(MainWindow::Label::gyro_sts), "gyro_sts");
  EXPECT_EQ(enums::nick(MainWindow::Check::checkbutton2), "checkbutton2");
  EXPECT_EQ(enums::nick(MainWindow::Button::wp_edit_button), "wp_edit_button");
}

TEST(NullNeighbours, GettersGiveNeutralValuesAndDialogsAreCancelled) {
  // Nothing is installed here, so each accessor must still return a usable object; callers never
  // have to test for a missing neighbour.
  Neighbours n;
  EXPECT_FALSE(n.list_box().calc_mission_dist());
  EXPECT_EQ(n.list_box().get_lastid(), 0);
  EXPECT_EQ(n.list_box().to_mission().size(), 0u);
  EXPECT_FALSE(n.fake_home().get_has_loc());
  EXPECT_EQ(n.fake_home().get_xlat(), 0.0);
  EXPECT_EQ(n.fake_home().get_usedby(), 0u);
  EXPECT_FALSE(n.gcs_icon().get_location());
  EXPECT_FALSE(n.safe_home_dialog().get_home(3).enabled);
  EXPECT_FALSE(n.gps_status().get_visible());
  EXPECT_FALSE(n.main_window().get_check_active(MainWindow::Check::audio_cb));
  EXPECT_FALSE(n.main_window().item_visible(MainWindow::DockItem::GPS_STATUS));
  // The do-nothing window gives cookie 0, while the recording window in the test further down
  // starts at 1 and counts up.
  EXPECT_EQ(n.main_window().inhibit("tovo telem"), 0u);
  EXPECT_EQ(n.map_view().get_zoom(), 0);

  // The map's factories make do-nothing objects, never null ones.
  auto craft = n.map_view().new_craft(CraftVehicles::QUADX, true, 0, 0);
  // ASSERT and not EXPECT: the next line dereferences the pointer, so the test has to stop here if
  // it is null.
  ASSERT_TRUE(craft);
  craft->set_lat_lon(1, 2, 3);
  auto kml = n.map_view().new_kml_overlay();
  ASSERT_TRUE(kml);
  EXPECT_FALSE(kml->load_overlay("/tmp/x.kml"));
  EXPECT_EQ(kml->get_filename(), "");

  // The checks inside the callbacks prove nothing if a callback never runs, so each one also
  // counts itself. No main loop turns before the total is compared with 4, which means every
  // dialog must answer before its call returns.
  int answers = 0;
  n.mdialog().run({}, "t", [&](std::optional<uint32_t> mask) {
    EXPECT_FALSE(mask);
    ++answers;
  });
  n.dirty_dialog().run(true, [&](std::optional<DirtyDialog::Choice> c) {
    EXPECT_FALSE(c);
    ++answers;
  });
  n.bbox_dialog().run(std::nullopt, [&](std::optional<BBoxDialog::Result> r) {
    EXPECT_FALSE(r);
    ++answers;
  });
  n.otx_dialog().prepare("/tmp/o.csv", [&](std::optional<OTXDialog::Result> r) {
    EXPECT_FALSE(r);
    ++answers;
  });
  EXPECT_EQ(answers, 4);
}

TEST(NeighboursValue, SettersHandOverAndNullPutsTheDoNothingOneBack) {
  // Locals are destroyed in reverse order, so fakes has to be declared before n: n refers to the
  // fakes' members, and the craft it owns records into fakes.log.
  RecordingNeighbours fakes;
  Neighbours n;
  fakes.install(n);
  // Addresses are compared to show that the accessor returns the installed object itself and not a
  // copy or a wrapper.
  EXPECT_EQ(&n.nav_status(), &fakes.nav_status);
  EXPECT_EQ(&n.map_view(), &fakes.map_view);
  n.nav_status().update_fmode("Angle");
  // Null is a valid argument and restores the do-nothing object, so the accessor can still be
  // called on the next line. The log is then compared whole: "Angle" is its only entry, which also
  // shows that install itself records nothing.
  n.set_nav_status(nullptr);
  n.nav_status().update_fmode("Horizon");  // goes nowhere
  EXPECT_EQ(fakes.log.entries(), std::vector<std::string>{"NavStatus.update_fmode(Angle)"});

  // The craft: a do-nothing one until the core hands one over, then the core's.
  EXPECT_FALSE(n.has_craft());
  // No craft has been handed over yet, so this call must leave no trace. It is the reason the
  // count below is 1 although park is called twice.
  n.craft().park();
  // Ownership passes to n with the unique_ptr. The craft comes from the installed recording map,
  // so last_craft can identify it afterwards.
  n.set_craft(n.map_view().new_craft(CraftVehicles::AIRPLANE, false, 0, 0));
  ASSERT_TRUE(n.has_craft());
  EXPECT_EQ(&n.craft(), fakes.map_view.last_craft);
  n.craft().park();
  n.set_craft(nullptr);
  EXPECT_FALSE(n.has_craft());
  EXPECT_EQ(fakes.log.count("Craft.park("), 1u);

  // Moving the value moves the craft with it.
  n.set_craft(std::make_unique<RecordingCraft>(fakes.log));
  // A craft is held by unique_ptr, so the value can be moved but its craft cannot be shared; n is
  // not used again after this line.
  Neighbours moved = std::move(n);
  EXPECT_TRUE(moved.has_craft());
  EXPECT_EQ(&moved.nav_status(), &moved.nav_status());
}

TEST(RecordingNeighbours, FakesAnswerWithWhatTheTestSetAndRememberWhatTheyWereTold) {
  RecordingNeighbours f;
  f.fake_home.has_loc = true;
  f.fake_home.xlat = 51.25;
  // The setter takes a plain uint32_t, so the enumerator is cast. Editor has the value 2, which
  // the getter returns below.
  f.fake_home.set_usedby(uint32_t(FakeHomeUSERS::Editor));
  EXPECT_TRUE(f.fake_home.get_has_loc());
  EXPECT_EQ(f.fake_home.get_xlat(), 51.25);
  EXPECT_EQ(f.fake_home.get_usedby(), 2u);

  f.main_window.set_check_active(MainWindow::Check::audio_cb, true);
  EXPECT_TRUE(f.main_window.get_check_active(MainWindow::Check::audio_cb));
  // A check the test never set reads as false, so a test needs to set up just the ones it cares
  // about.
  EXPECT_FALSE(f.main_window.get_check_active(MainWindow::Check::logger_cb));
  f.main_window.visible[MainWindow::DockItem::NAV_STATUS] = true;
  EXPECT_TRUE(f.main_window.item_visible(MainWindow::DockItem::NAV_STATUS));
  EXPECT_EQ(f.main_window.inhibit("tovo telem"), 1u);
  EXPECT_EQ(f.main_window.inhibit("tovo telem"), 2u);
  // The fake counts up from next_cookie. Setting it to 0 makes it answer as the do-nothing window
  // does.
  f.main_window.next_cookie = 0;
  EXPECT_EQ(f.main_window.inhibit("tovo telem"), 0u);

  f.map_view.centre_on(50, 8);
  EXPECT_EQ(f.map_view.get_centre().lat, 50);
  // Set before the overlay is made. A failed load must leave the file name empty, so the name
  // cannot be mistaken for that of a loaded file.
  f.map_view.kml_load_ok = false;
  auto kml = f.map_view.new_kml_overlay();
  EXPECT_FALSE(kml->load_overlay("/tmp/bad.kml"));
  EXPECT_EQ(kml->get_filename(), "");

  std::optional<DirtyDialog::Choice> got;
  // A separate flag is needed because got starts out empty and a cancelled dialog also delivers an
  // empty optional; got alone could not tell "cancelled" from "not answered yet".
  bool answered = false;
  f.dirty_dialog.run(false, [&](std::optional<DirtyDialog::Choice> c) {
    got = c;
    answered = true;
  });
  EXPECT_FALSE(answered);  // until the test answers
  // The recording dialog keeps the callback until answer is called. It returns true when a
  // question was open and runs the callback before returning; the question is then used up, so the
  // second answer gives false.
  EXPECT_TRUE(f.dirty_dialog.answer(DirtyDialog::Choice::SAVE));
  EXPECT_TRUE(answered);
  EXPECT_EQ(got, DirtyDialog::Choice::SAVE);
  EXPECT_FALSE(f.dirty_dialog.answer(std::nullopt));  // nothing open any more

  BBoxDialog::Result chosen;
  chosen.file = "/tmp/f.TXT";
  chosen.index = 2;
  chosen.video_offset = 1500000000;
  std::optional<BBoxDialog::Result> result;
  f.bbox_dialog.run("/tmp/f.TXT", [&](std::optional<BBoxDialog::Result> r) { result = r; });
  EXPECT_TRUE(f.bbox_dialog.answer(chosen));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->index, 2);
  EXPECT_EQ(result->video_offset, 1500000000);
  // Faults are collected apart from the entries; none of the calls above may have added one.
  EXPECT_TRUE(f.log.faults().empty());
}

TEST(OutsideText, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // without the split, the b would become part of the escape. The string with a NUL gets an
  // explicit length, since construction from a bare literal would stop at the NUL.
  const Case cases[] = {
      {"", ""},
      {"INAV 7.1.0", "INAV 7.1.0"},
      {"Ünïcødé ⌖", "Ünïcødé ⌖"},
      {"a\xff"
       "b",
       "a\xef\xbf\xbd"
       "b"},
      {"\xc3", "\xef\xbf\xbd"},  // cut in the middle of a character
      {std::string("a\0b", 3),
       "a\xef\xbf\xbd"
       "b"},                                                     // a NUL would end the label's text
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a UTF-16 surrogate
  };
  // Each bad byte gets its own U+FFFD, which is ef bf bd in UTF-8. The byte ff gives one; the
  // surrogate ed a0 80 gives three, not one for the whole sequence.
  for (const auto& c : cases) EXPECT_EQ(text::valid_utf8(c.in), c.out) << c.in;
}

TEST(OutsideText, MarkupEscapeMakesAnyNameSafeInsideMarkup) {
  EXPECT_EQ(text::markup_escape("<b>Tom & \"Jerry's\"</b>"),
            "&lt;b&gt;Tom &amp; &quot;Jerry&apos;s&quot;&lt;/b&gt;");
  // Escaping also repairs the encoding, so a caller needs no separate valid_utf8 call first: ff
  // becomes U+FFFD and the less-than sign becomes an entity.
  EXPECT_EQ(text::markup_escape("x\xff<"), "x\xef\xbf\xbd&lt;");
  EXPECT_EQ(text::markup_escape(""), "");
}

// The recording window flags what a real label would refuse, so a core test sees it.
TEST(OutsideText, TheRecordingWindowFlagsRawOutsideTextAndAcceptsItPrepared) {
  // The name breaks both rules at once: it has markup characters and a byte that is not UTF-8.
  const std::string name = "FC <Tom & Jerry>\xff";
  RecordingNeighbours f;
  // A label takes plain text, so only the encoding is checked and one fault results. The warning
  // box and the waypoint label take markup and report two each, which makes the five faults below.
  f.main_window.set_label(MainWindow::Label::typlab, name);
  f.main_window.warning_box("Craft " + name, MessageType::WARNING, 5);
  f.map_view.set_wp_label_markup("<span size=\"x-small\">" + name + "</span>");
  EXPECT_EQ(f.log.faults(),
            (std::vector<std::string>{"MainWindow.set_label: text is not UTF-8",
                                      "MainWindow.warning_box: text is not UTF-8",
                                      "MainWindow.warning_box: markup does not parse",
                                      "MapView.set_wp_label_markup: text is not UTF-8",
                                      "MapView.set_wp_label_markup: markup does not parse"}));

  // Clears entries and faults together, so index 1 below is the second call after this line, the
  // warning box.
  f.log.clear();
  f.main_window.set_label(MainWindow::Label::typlab, text::valid_utf8(name));
  f.main_window.warning_box("Craft " + text::markup_escape(name), MessageType::WARNING, 5);
  // Only the name is escaped. Escaping the whole string would turn the span tags into visible
  // text.
  f.map_view.set_wp_label_markup("<span size=\"x-small\">" + text::markup_escape(name) + "</span>");
  // The streamed message is evaluated only when the check fails, that is when there is a fault, so
  // front() is never called on an empty list.
  EXPECT_TRUE(f.log.faults().empty()) << f.log.faults().front();
  EXPECT_EQ(f.log.entries()[1],
            "MainWindow.warning_box(Craft FC &lt;Tom &amp; Jerry&gt;\xef\xbf\xbd, warning, 5)");
}

}  // namespace
