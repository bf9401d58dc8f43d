// SPDX-License-Identifier: GPL-3.0-or-later
// The store over the memory backend: initial values, reading and its corrections, change
// notifications, setters and the save operations. A second settings object on the same
// schema stands for every writer outside the store.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "main_loop.hpp"
#include "settings_catalogue.hpp"

using namespace settings_test;
using Glib::Variant;
using testsupport::drain;
using testsupport::pump_until;

namespace {

// Drives one store and one independent settings object over the same backend and records what each
// of them signals. A write through either object reaches the store as a change notification once
// the main loop runs; the store then re-reads the key, and the tests compare the three logs with
// the values held. Setters change the held value alone until a save operation writes it out. Tests
// therefore clear the logs after their preparation, act, pump the loop until the expected signal
// arrives, and drain it before comparing.
class SettingsStore : public ::testing::Test {
 protected:
  // The order matters: the resets and their pending notifications are finished before the store
  // exists and before the outside object is listened to, so each test starts with empty logs.
  void SetUp() override {
    outside = Gio::Settings::create(TovoSettings::schema_id);
    // The backend is shared by the tests of one process, so values written by an earlier test must
    // go first.
    for (const auto& k : TovoSettings::find_schema()->list_keys()) outside->reset(k);
    drain();
    store = TovoSettings::create();
    watch(*store);
    outside->signal_changed().connect([this](const Glib::ustring& k) { written.push_back(k); });
  }

  // The two signals carry different names: notify gives the property, settings_update the key. A
  // change to the zoom appears as "zoom" in one log and "default-zoom" in the other.
  void watch(TovoSettings& s) {
    s.signal_notify().connect([this](const std::string& p) { notified.push_back(p); });
    s.signal_settings_update().connect([this](const std::string& k) { updates.push_back(k); });
  }

  // Draining comes first, as a notification still queued would otherwise land in the logs after
  // they were emptied.
  void clear() {
    drain();
    notified.clear();
    updates.clear();
    written.clear();
  }

  Glib::RefPtr<Gio::Settings> outside;
  std::shared_ptr<TovoSettings> store;
  // notified holds property names from the store, updates the keys the store reported as changed,
  // and written the keys the outside object saw change.
  std::vector<std::string> notified, updates, written;
};

// Keys, not property names, whose empty string the store reads as none. Other string keys keep ""
// as a value, for example "atstart".
const std::set<std::string> empty_is_none = {
    "map-sources",   "default-layout", "mission-path", "kml-path",    "log-path",
    "log-save-path", "speech-api",     "geouser",      "zone-detect", "mag-sanity"};

}  // namespace

TEST_F(SettingsStore, ListsEveryPropertyWithItsAccess) {
  std::vector<std::string> names;
  std::set<std::string> read_only;
  for (const auto& p : TovoSettings::properties()) {
    names.push_back(std::string(p.name));
    if (!p.writable) read_only.insert(std::string(p.name));
  }
  std::vector<std::string> want = {"settings"};
  std::set<std::string> want_ro = {"settings"};
  for (const auto& e : catalogue()) {
    want.push_back(e.property);
    if (e.read_only) want_ro.insert(e.property);
  }
  // The 93 catalogue rows and "settings", which comes first in the list.
  EXPECT_EQ(names.size(), 94u);
  EXPECT_EQ(names, want);
  EXPECT_EQ(read_only.size(), 19u);
  EXPECT_EQ(read_only, want_ro);
}

TEST_F(SettingsStore, FreshStoreHoldsTheInitialValues) {
  for (const auto& e : catalogue()) {
    SCOPED_TRACE(e.property);
    auto v = store->get_property_value(e.property);
    // Must be an ASSERT, as the optional is dereferenced on the next line.
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, e.initial);
  }
  EXPECT_EQ(store->get_wp_text(), "Sans 144/#ff000080");
  EXPECT_FALSE(store->get_devices());
  EXPECT_EQ(store->get_baudrate(), 57600u);
  // A property of its own beside "baudrate", without a key, so it gets its value from the store
  // alone.
  EXPECT_EQ(store->get_buadrate(), 57600u);
  EXPECT_EQ(store->get_osd_mode(), 3u);
  EXPECT_TRUE(store->get_fixedfont());
  EXPECT_TRUE(store->get_settings());
  // Compares the pointers: access by name has to hand out the very object the getter returns.
  EXPECT_EQ(std::get<Glib::RefPtr<Gio::Settings>>(*store->get_property_value("settings")),
            store->get_settings());
}

// Reading the schema defaults gives the initial values back, except that the list is
// empty rather than none and the uncorrected strings are empty rather than none.
TEST_F(SettingsStore, ReadingTheDefaults) {
  store->read_settings();
  for (const auto& e : catalogue()) {
    SCOPED_TRACE(e.property);
    settings::Value want = e.initial;
    if (std::string(e.type) == "as") want = Strv{std::vector<std::string>{}};
    // The type is tested before std::get, which would throw on a row that is not a string. So
    // "atstart" turns from none to "", "log-path" stays none, and "gpsd-host" keeps "localhost".
    if (e.key && std::string(e.type) == "s" && !std::get<Str>(want) && !empty_is_none.count(e.key))
      want = Str{""};
    EXPECT_EQ(*store->get_property_value(e.property), want);
  }
}

TEST_F(SettingsStore, ReadingCorrectsValues) {
  using V = Glib::VariantBase;
  // The rows sit on both sides of each limit. An interval of 0 stays 0, 1 to 14 become 15, and 15
  // upwards is kept. A distance above 2 or a speed above 3 becomes 0. Zoom and font size have no
  // limit here, so 1000 and -5 pass unchanged.
  struct Case {
    const char* key;
    V written;
    const char* property;
    settings::Value held;
  } cases[] = {
      {"speak-interval", Variant<guint32>::create(0), "speakint", uint32_t{0}},
      {"speak-interval", Variant<guint32>::create(1), "speakint", uint32_t{15}},
      {"speak-interval", Variant<guint32>::create(7), "speakint", uint32_t{15}},
      {"speak-interval", Variant<guint32>::create(14), "speakint", uint32_t{15}},
      {"speak-interval", Variant<guint32>::create(15), "speakint", uint32_t{15}},
      {"speak-interval", Variant<guint32>::create(120), "speakint", uint32_t{120}},
      {"display-distance", Variant<guint32>::create(2), "p-distance", uint32_t{2}},
      {"display-distance", Variant<guint32>::create(3), "p-distance", uint32_t{0}},
      {"display-distance", Variant<guint32>::create(4294967295u), "p-distance", uint32_t{0}},
      {"display-speed", Variant<guint32>::create(3), "p-speed", uint32_t{3}},
      {"display-speed", Variant<guint32>::create(4), "p-speed", uint32_t{0}},
      {"log-path", Variant<Glib::ustring>::create(""), "logpath", Str{}},
      {"log-path", Variant<Glib::ustring>::create("/srv/logs"), "logpath", Str{"/srv/logs"}},
      {"mag-sanity", Variant<Glib::ustring>::create(""), "mag-sanity", Str{}},
      {"atstart", Variant<Glib::ustring>::create(""), "atstart", Str{""}},
      {"device-names", Variant<std::vector<Glib::ustring>>::create({}), "devices",
       Strv{std::vector<std::string>{}}},
      {"device-names",
       Variant<std::vector<Glib::ustring>>::create({"tcp://127.0.0.1:5760", "/dev/ttyACM0"}),
       "devices", Strv{std::vector<std::string>{"tcp://127.0.0.1:5760", "/dev/ttyACM0"}}},
      {"default-zoom", Variant<guint32>::create(1000), "zoom", uint32_t{1000}},
      {"font-fv", Variant<gint32>::create(-5), "fontfact", int32_t{-5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.written.print());
    ASSERT_TRUE(outside->set_value(c.key, c.written));
    drain();
    // A new store for each case, so the value held can only come from this read or the initial
    // values, not from the case before.
    TovoSettings fresh;
    fresh.read_settings();
    EXPECT_EQ(*fresh.get_property_value(c.property), c.held);
    outside->reset(c.key);
    drain();
  }
}

TEST_F(SettingsStore, CorrectingOneUnitLeavesTheOther) {
  // 3 is one past the highest distance but the highest valid speed, so the same number is
  // corrected in one and kept in the other.
  outside->set_uint("display-distance", 3);
  outside->set_uint("display-speed", 3);
  drain();
  store->read_settings();
  EXPECT_EQ(store->get_p_distance(), 0u);
  EXPECT_EQ(store->get_p_speed(), 3u);
}

TEST_F(SettingsStore, EnumerationKeyDeliversItsNumber) {
  outside->set_enum("forward", 4);
  outside->set_enum("speak-amps", 18);
  drain();
  store->read_settings();
  EXPECT_EQ(store->get_forward(), 4);
  EXPECT_EQ(store->get_speak_amps(), 18);
}

TEST_F(SettingsStore, ChangeOutsideReReadsThatKeyOnly) {
  store->read_settings();
  // Held in the store but never saved. Reading all keys again would bring back the default of 20,
  // so 99 surviving shows that just the changed key was read.
  store->set_loiter(99);
  clear();
  outside->set_uint("default-zoom", 9);
  ASSERT_TRUE(pump_until([&] { return !updates.empty(); }));
  // Waiting stops at the first update; draining lets any surplus signal arrive, so that the exact
  // comparisons below can catch it.
  drain();
  EXPECT_EQ(updates, std::vector<std::string>{"default-zoom"});
  EXPECT_EQ(notified, std::vector<std::string>{"zoom"});
  EXPECT_EQ(store->get_zoom(), 9u);
  EXPECT_EQ(store->get_loiter(), 99u);
}

// The notification still reaches the program when the value read equals the one held.
TEST_F(SettingsStore, ChangeToTheHeldValueNotifiesNoProperty) {
  store->read_settings();
  clear();
  outside->set_uint("default-zoom", 12);
  ASSERT_TRUE(pump_until([&] { return !updates.empty(); }));
  drain();
  EXPECT_EQ(updates, std::vector<std::string>{"default-zoom"});
  EXPECT_TRUE(notified.empty());

  // A value corrected to the one held is no change either: the raw value is never held.
  outside->set_uint("speak-interval", 7);
  // The count goes on from the update for the zoom above, as updates is not cleared in between.
  ASSERT_TRUE(pump_until([&] { return updates.size() == 2; }));
  EXPECT_EQ(store->get_speakint(), 15u);
  // Going from 0 to 15 was a real change and did notify. The next write, 9, is also corrected to
  // 15, so from here on nothing may be added.
  notified.clear();
  outside->set_uint("speak-interval", 9);
  ASSERT_TRUE(pump_until([&] { return updates.size() == 3; }));
  drain();
  EXPECT_EQ(updates.back(), "speak-interval");
  EXPECT_TRUE(notified.empty());
  EXPECT_EQ(store->get_speakint(), 15u);
}

// A dialog's write through the store's own settings object comes back the same way.
TEST_F(SettingsStore, OwnWritesComeBackAsUpdates) {
  store->read_settings();
  clear();
  // This bypasses the setter, so the property can only change when the backend's notification has
  // been handled.
  store->get_settings()->set_boolean("display-dms", true);
  ASSERT_TRUE(pump_until([&] { return !updates.empty(); }));
  EXPECT_EQ(updates.front(), "display-dms");
  EXPECT_TRUE(store->get_dms());
}

TEST_F(SettingsStore, ReadingOneKeyOrNoKey) {
  store->read_settings();
  // These two values exist in the store alone; the backend still has 12 and 20, which makes any
  // unwanted read visible.
  store->set_zoom(5);
  store->set_loiter(99);
  clear();
  // read_settings() takes key names. "zoom" is a property name, so it matches no key and must
  // change nothing.
  for (const char* name : {"no-such-key", "zoom", ""}) store->read_settings(name);
  EXPECT_TRUE(notified.empty());
  EXPECT_EQ(store->get_zoom(), 5u);

  // Reads the backend's 12 over the held 5 and notifies, while the loiter time keeps its unsaved
  // 99.
  store->read_settings("default-zoom");
  EXPECT_EQ(notified, std::vector<std::string>{"zoom"});
  EXPECT_EQ(store->get_zoom(), 12u);
  EXPECT_EQ(store->get_loiter(), 99u);
  // A read asked for by the program is no settings update; that signal is for changes reported by
  // the backend.
  EXPECT_TRUE(updates.empty());
}

TEST_F(SettingsStore, SettersNotifyOnlyOnChange) {
  // All three values equal the initial ones, so none of these calls may notify.
  store->set_zoom(12);
  store->set_dms(false);
  store->set_defmap(std::nullopt);
  EXPECT_TRUE(notified.empty());

  store->set_zoom(13);
  store->set_defmap("");  // empty is not none
  store->set_defmap("");
  store->set_wp_text("Sans 144/#ff000080");
  // Four calls, two changes: the zoom goes from 12 to 13 and the map from none to "". The repeated
  // "" and the unchanged text style stay silent.
  EXPECT_EQ(notified, (std::vector<std::string>{"zoom", "defmap"}));

  // A NaN is never equal, itself included; every list handed in is taken.
  notified.clear();
  store->set_latitude(std::numeric_limits<double>::quiet_NaN());
  store->set_latitude(std::numeric_limits<double>::quiet_NaN());
  store->set_devices(std::vector<std::string>{"/dev/ttyUSB0"});
  store->set_devices(std::vector<std::string>{"/dev/ttyUSB0"});
  EXPECT_EQ(notified, (std::vector<std::string>{"latitude", "latitude", "devices", "devices"}));
  EXPECT_TRUE(std::isnan(store->get_latitude()));
  EXPECT_TRUE(updates.empty());
}

TEST_F(SettingsStore, AccessByName) {
  EXPECT_FALSE(store->get_property_value("no-such-property"));
  // The value must hold exactly the property's alternative, here uint32_t; a plain 3 would be an
  // int32_t and be refused like the 4 below.
  EXPECT_TRUE(store->set_property_value("zoom", uint32_t{3}));
  EXPECT_EQ(store->get_zoom(), 3u);
  EXPECT_EQ(notified, std::vector<std::string>{"zoom"});
  notified.clear();

  // Refused: read-only, the wrong type, unknown.
  EXPECT_FALSE(store->set_property_value("evoice", Str{"en"}));
  EXPECT_FALSE(store->set_property_value("settings", Glib::RefPtr<Gio::Settings>{}));
  EXPECT_FALSE(store->set_property_value("zoom", int32_t{4}));
  EXPECT_FALSE(store->set_property_value("no-such-property", true));
  EXPECT_TRUE(notified.empty());
  EXPECT_EQ(store->get_evoice(), std::nullopt);
  EXPECT_EQ(store->get_zoom(), 3u);
  EXPECT_TRUE(store->get_settings());
}

TEST_F(SettingsStore, SaveSettingsWritesTwelveKeysInOrder) {
  store->read_settings();
  // Each of the twelve values differs from its default, so each write is a change that is
  // signalled. They also lie within the store's limits, so reading them back corrects nothing.
  store->set_devices(std::vector<std::string>{"/dev/ttyACM0", "udp://127.0.0.1:14550"});
  store->set_defmap("osm-cycle");
  store->set_latitude(50.5);
  store->set_longitude(-1.25);
  store->set_loiter(45);
  store->set_altitude(120);
  store->set_nav_speed(7.5);
  store->set_zoom(15);
  store->set_dms(true);
  store->set_speakint(30);
  store->set_p_distance(1);
  store->set_p_speed(3);
  store->set_window_p(10);  // not among them
  store->set_maxclimb(5);
  clear();

  store->save_settings();
  // Waits for twelve updates and then drains, so that a thirteenth key would also show up in the
  // comparison.
  ASSERT_TRUE(pump_until([&] { return updates.size() >= 12; }));
  drain();
  const std::vector<std::string> keys = {
      "device-names",   "default-map",      "default-latitude",  "default-longitude",
      "default-loiter", "default-altitude", "default-nav-speed", "default-zoom",
      "display-dms",    "speak-interval",   "display-distance",  "display-speed"};
  // Compares sequences, so the order in which save_settings() writes is part of what is tested.
  EXPECT_EQ(written, keys);
  EXPECT_EQ(updates, keys);
  EXPECT_EQ(std::vector<Glib::ustring>(outside->get_string_array("device-names")),
            (std::vector<Glib::ustring>{"/dev/ttyACM0", "udp://127.0.0.1:14550"}));
  EXPECT_EQ(outside->get_string("default-map"), "osm-cycle");
  EXPECT_EQ(outside->get_double("default-latitude"), 50.5);
  EXPECT_EQ(outside->get_double("default-longitude"), -1.25);
  EXPECT_EQ(outside->get_uint("default-loiter"), 45u);
  EXPECT_EQ(outside->get_uint("default-altitude"), 120u);
  EXPECT_EQ(outside->get_double("default-nav-speed"), 7.5);
  EXPECT_EQ(outside->get_uint("default-zoom"), 15u);
  EXPECT_TRUE(outside->get_boolean("display-dms"));
  EXPECT_EQ(outside->get_uint("speak-interval"), 30u);
  EXPECT_EQ(outside->get_uint("display-distance"), 1u);
  EXPECT_EQ(outside->get_uint("display-speed"), 3u);
  // The divider was set to 10 in the store but not saved, so the backend still gives the default.
  EXPECT_EQ(outside->get_double("pwdw-p"), 72.0);
  // The values came back unchanged.
  EXPECT_EQ(store->get_zoom(), 15u);
  // The updates re-read just the keys that changed, so the unsaved value survives the save.
  EXPECT_EQ(store->get_window_p(), 10.0);
}

TEST_F(SettingsStore, SavePaneWritesTheDivider) {
  store->read_settings();
  store->set_window_p(33.5);
  clear();
  store->save_pane();
  // Waits on the outside object's log, as the test is about what reached the backend.
  ASSERT_TRUE(pump_until([&] { return !written.empty(); }));
  drain();
  EXPECT_EQ(written, std::vector<std::string>{"pwdw-p"});
  EXPECT_EQ(outside->get_double("pwdw-p"), 33.5);
}

// The argument is written, not the property, which follows only through the backend.
TEST_F(SettingsStore, SaveFloatingWritesItsArgument) {
  store->read_settings();
  clear();
  store->save_floating(true);
  ASSERT_TRUE(pump_until([&] { return !updates.empty(); }));
  drain();
  EXPECT_EQ(written, std::vector<std::string>{"tote-float-p"});
  EXPECT_TRUE(outside->get_boolean("tote-float-p"));
  EXPECT_EQ(updates, std::vector<std::string>{"tote-float-p"});
  // The property was still false when the save was called; this notification comes from re-reading
  // the key.
  EXPECT_EQ(notified, std::vector<std::string>{"tote-floating"});
  EXPECT_TRUE(store->get_tote_floating());
}

// Two stores (tovo and the area planner in one backend) see each other's writes.
TEST_F(SettingsStore, StoresShareTheBackend) {
  TovoSettings planner;
  // Read before the write below, so the new latitude can only arrive through a change
  // notification.
  planner.read_settings();
  store->read_settings();
  store->set_latitude(-33.9);
  store->save_settings();
  ASSERT_TRUE(pump_until([&] { return planner.get_latitude() == -33.9; }));
}

// The speech worker reads unit and bearing settings while the main loop changes them.
TEST_F(SettingsStore, WorkerReadsWhileTheMainLoopWrites) {
  store->read_settings();
  std::atomic<bool> stop{false};
  std::atomic<bool> bad{false};
  std::thread worker([&] {
    while (!stop.load()) {
      // The worker sees a number above 2 if the raw value is ever stored before it is corrected.
      if (store->get_p_distance() > 2) bad = true;
      (void)store->get_say_bearing();
    }
  });
  for (guint32 i = 0; i < 200; ++i) {
    // Runs through 0 to 4, so two writes in every five are out of range: 3 and 4 must both appear
    // as 0.
    outside->set_uint("display-distance", i % 5);
    outside->set_boolean("say-bearing", i % 2);
    // Delivers the change here, so the store re-reads the key on this thread while the worker
    // keeps calling the getters.
    drain();
  }
  // Must precede the join, as the worker loops until it sees this flag.
  stop = true;
  worker.join();
  EXPECT_FALSE(bad.load());
}
