// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences' apply rules over the memory settings backend: a second settings
// object on the schema counts the keys written, so "nothing written" is seen as such.
#include "core/dialogs/prefs_rules.hpp"

#include <giomm/init.h>
#include <gtest/gtest.h>

#include <map>

#include "base/tovo_settings.hpp"
#include "main_loop.hpp"

using prefs::PrefsForm;
using testsupport::drain;

namespace {

// Applies edited preference forms to a settings store and checks both the values in memory and the
// keys that were written. SetUp resets the schema's keys, loads the store and then starts counting
// change signals on a second settings object. Tests go through run, which fills a form, edits it
// and applies it, leaving in writes just the changes of that call. The signals arrive through the
// main loop, so it has to be drained before the counts mean anything. The global tovo_conf shares
// the store until TearDown lets go of it.
class PrefsRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // The wrappers' bookkeeping, which frees a wrapper with its object.
    Gio::init();
    outside = Gio::Settings::create(TovoSettings::schema_id);
    for (const auto& k : TovoSettings::find_schema()->list_keys()) outside->reset(k);
    // Delivers the resets before the store loads and before the counter is connected, so that they
    // are not counted as writes.
    drain();
    store = TovoSettings::create();
    store->read_settings();
    tovo_conf = store;
    outside->signal_changed().connect([this](const Glib::ustring& k) { ++writes[k.raw()]; });
  }
  void TearDown() override { tovo_conf.reset(); }

  // Fills the form, lets `edit` change it, applies it and counts the writes.
  prefs::Applied run(const std::function<void(PrefsForm&)>& edit) {
    PrefsForm f = prefs::fill(*store);
    // The device text as first shown, taken before the edit; apply needs it to tell an edited list
    // from an untouched one.
    const std::string shown = f.devices;
    edit(f);
    // Changes a test made directly, such as set_latitude, are delivered here and then cleared;
    // otherwise they would count as writes of apply.
    drain();
    writes.clear();
    auto applied = prefs::apply(*store, f, shown);
    drain();
    return applied;
  }

  Glib::RefPtr<Gio::Settings> outside;
  std::shared_ptr<TovoSettings> store;
  // Writes per key since the last clear. Indexing with [] adds a missing key with 0, so absence is
  // checked with count or empty.
  std::map<std::string, int> writes;
};

}  // namespace

TEST_F(PrefsRules, UnchangedFormWritesNothing) {
  auto a = run([](PrefsForm&) {});
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(a.written.empty());
}

TEST_F(PrefsRules, SpeakIntervalIsRaisedToFifteen) {
  struct Case {
    const char* typed;
    uint32_t stored;
    bool text_changed;
  };
  // 1 to 14 go up to 15, while 0 stays 0. speak_text is set only when the number was raised, to
  // replace what was typed.
  for (auto c : {Case{"5", 15, true}, Case{"14", 15, true}, Case{"0", 0, false},
                 Case{"40", 40, false}, Case{"1", 15, true}}) {
    auto a = run([&](PrefsForm& f) { f.speak = c.typed; });
    EXPECT_EQ(store->get_speakint(), c.stored) << c.typed;
    EXPECT_EQ(a.speak_text.has_value(), c.text_changed) << c.typed;
    if (c.text_changed) {
      EXPECT_EQ(*a.speak_text, "15");
    }
  }
}

TEST_F(PrefsRules, PositionsAndSpeedWriteOnlyBeyondTheirTolerance) {
  store->set_latitude(50.0);
  // 0.000005 degrees from the stored value is within the tolerance; the 0.0001 of the next run is
  // beyond it.
  auto a = run([](PrefsForm& f) { f.latitude = "50.000005"; });
  EXPECT_EQ(writes.count("default-latitude"), 0u);
  run([](PrefsForm& f) { f.latitude = "50.0001"; });
  EXPECT_EQ(writes["default-latitude"], 1);
  EXPECT_NEAR(store->get_latitude(), 50.0001, 1e-9);

  run([](PrefsForm& f) { f.longitude = "-0.12"; });
  EXPECT_EQ(writes["default-longitude"], 1);

  // A difference of 0.05 is not written, one of 0.20 is.
  run([](PrefsForm& f) { f.nav_speed = "2.55"; });  // 2.50 to start with
  EXPECT_EQ(writes.count("default-nav-speed"), 0u);
  run([](PrefsForm& f) { f.nav_speed = "2.70"; });
  EXPECT_EQ(writes["default-nav-speed"], 1);
  EXPECT_DOUBLE_EQ(store->get_nav_speed(), 2.7);
}

TEST_F(PrefsRules, AltitudeInFeetAndTheUnitChangeAppliesNextTime) {
  outside->set_uint("display-distance", 1);
  // The store learns of a change made through the other object only once the main loop has run.
  drain();
  ASSERT_EQ(store->get_p_distance(), 1u);
  // 20 m is 65.6 feet, shown rounded as 66. The other way, 100 feet is 30.48 m and is stored as
  // 30.
  EXPECT_EQ(prefs::fill(*store).altitude, "66");  // 20 m
  run([](PrefsForm& f) { f.altitude = "100"; });
  EXPECT_EQ(store->get_altitude(), 30u);

  // Back to metres with 100 typed in the same answer: 100 is still feet.
  run([](PrefsForm& f) {
    f.altitude = "100";
    f.distance_unit = 0;
  });
  EXPECT_EQ(store->get_altitude(), 30u);
  EXPECT_EQ(store->get_p_distance(), 0u);
  EXPECT_EQ(writes["display-distance"], 1);
  EXPECT_EQ(prefs::fill(*store).altitude, "30");
}

TEST_F(PrefsRules, DeviceListIsTrimmedAndWrittenOnlyWhenEdited) {
  // Blanks around a name go, but the empty name between two commas stays as an entry.
  run([](PrefsForm& f) { f.devices = "  /dev/ttyUSB0 ,tcp://localhost:5760,, udp://:14550 "; });
  EXPECT_EQ(writes["device-names"], 1);
  EXPECT_EQ(store->get_devices(),
            (std::vector<std::string>{"/dev/ttyUSB0", "tcp://localhost:5760", "", "udp://:14550"}));
  EXPECT_EQ(prefs::fill(*store).devices, "/dev/ttyUSB0, tcp://localhost:5760, , udp://:14550");
  run([](PrefsForm&) {});
  EXPECT_EQ(writes.count("device-names"), 0u);
  // Empty text gives an empty list, not a list with one empty name.
  run([](PrefsForm& f) { f.devices = ""; });
  EXPECT_EQ(store->get_devices(), std::vector<std::string>{});
}

TEST_F(PrefsRules, EachKeyIsWrittenOnceWhenChanged) {
  auto a = run([](PrefsForm& f) {
    f.loiter = "45";
    f.zoom = "9 levels";
    f.map = "Loopback";
    f.pos_format = 1;
    f.speed_unit = 3;
  });
  // The list follows the order in which apply handles the keys, not that of the edits: the zoom
  // was edited before the map but comes after it. Reordering apply changes this result.
  EXPECT_EQ(a.written, (std::vector<std::string>{"default-loiter", "default-map", "default-zoom",
                                                 "display-dms", "display-speed"}));
  for (const auto& k : a.written) EXPECT_EQ(writes[k], 1) << k;
  EXPECT_EQ(store->get_loiter(), 45u);
  EXPECT_EQ(store->get_zoom(), 9u);
  EXPECT_EQ(store->get_defmap(), "Loopback");
  EXPECT_TRUE(store->get_dms());
  EXPECT_EQ(store->get_p_speed(), 3u);
}

TEST_F(PrefsRules, RthAutolandChangesMemoryOnly) {
  run([](PrefsForm& f) { f.rth_autoland = true; });
  EXPECT_TRUE(store->get_rth_autoland());
  EXPECT_EQ(writes.count("rth-autoland"), 0u);
  // The second object still reads false while the store holds true, so the change never reached
  // the backend.
  EXPECT_FALSE(outside->get_boolean("rth-autoland"));
}

TEST_F(PrefsRules, UnparsableAndNegativeNumbersReadAsZero) {
  run([](PrefsForm& f) {
    f.loiter = "soon";
    f.altitude = "-5";
  });
  EXPECT_EQ(store->get_loiter(), 0u);
  // A negative altitude would wrap in the unsigned key.
  EXPECT_EQ(store->get_altitude(), 0u);
}

TEST(PrefsLabels, EveryRadioLabelAndNoOther) {
  for (size_t g = 0; g < prefs::kUnitLabels.size(); ++g) {
    for (size_t i = 0; i < prefs::kUnitLabels[g].size(); ++i) {
      // The lookup has only the text to go by, so a label used in two groups would fail for one of
      // them.
      auto c = prefs::unit_of_label(prefs::kUnitLabels[g][i]);
      ASSERT_TRUE(c);
      EXPECT_EQ(c->group, int(g));
      EXPECT_EQ(c->index, int(i));
    }
  }
  EXPECT_FALSE(prefs::unit_of_label("metres"));
  EXPECT_FALSE(prefs::unit_of_label("Furlongs"));
}

TEST(PrefsMaps, LastEqualNameElseFirst) {
  const std::vector<std::string> names = {"A", "B", "A", "C"};
  // "A" stands at 0 and 2, and the later one is chosen.
  EXPECT_EQ(prefs::choose_map(names, "A"), 2);
  EXPECT_EQ(prefs::choose_map(names, "C"), 3);
  EXPECT_EQ(prefs::choose_map(names, "Z"), 0);
  // An empty list also gives 0, so the result is no proof that there is an entry to index.
  EXPECT_EQ(prefs::choose_map({}, "Z"), 0);
}
