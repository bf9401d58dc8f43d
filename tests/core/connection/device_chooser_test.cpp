// SPDX-License-Identifier: GPL-3.0-or-later
// The device chooser's model: finding, prepending, appending, removing and building, with
// made-up Bluetooth entries (no adapter here), the special devices, TOVO_PREF_DEVICE and
// the user's own device names; and the video-device list.
#include "core/connection/device_chooser.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/connection/video_devices.hpp"
#include "log_tail.hpp"

using testsupport::LogTail;
using V = std::vector<std::string>;

namespace {

// Feeds a DeviceChooser made-up port names and checks its entry list, active index, text and
// change signal. The Chooser fixture supplies the two rules the model takes as callbacks, a test
// for refused names and the user's own names, and counts the signals. The table in Rules replays
// short scripts of additions and removals through a new fixture for each case, with PrefDevice
// holding the environment variable for just that case. The last test puts VideoDevices through the
// same kind of sequence and compares the log as well.
const char* kBt1 = "AA:BB:CC:DD:EE:01 Wing";
const char* kBt2 = "AA:BB:CC:DD:EE:02 Quad";

// The second rule reads kept through this at the moment of the call, so a test may fill kept after
// construction. A copy of the struct would still read the original's kept, so use it in place.
struct Chooser {
  V kept;
  int changes = 0;
  DeviceChooser model{DeviceChooser::Rules{
      [](std::string_view d) { return d == "/dev/ttyRADAR" || d == "/dev/ttyFWD"; },
      [this] { return kept; }}};
  Chooser() {
    model.signal_changed().connect([this] { ++changes; });
  }
};

// Unsets TOVO_PREF_DEVICE again at the end of a case.
struct PrefDevice {
  // A null value sets nothing, which is how a case says that it has no preference. The final 1
  // lets setenv replace a value that is already there.
  explicit PrefDevice(const char* value) {
    if (value) setenv("TOVO_PREF_DEVICE", value, 1);
  }
  // Runs also when an ASSERT leaves the test body early, so a failed case does not hand its
  // preference to a later test.
  ~PrefDevice() { unsetenv("TOVO_PREF_DEVICE"); }
};

TEST(DeviceChooser, Find) {
  Chooser c;
  c.model.build({"/dev/ttyUSB0"}, {kBt1, kBt2});
  ASSERT_EQ(c.model.entries(), (V{"/dev/ttyUSB0", kBt1, kBt2}));
  struct Case {
    const char* text;
    // Index into entries, or -1 for no match.
    int at;
  };
  const Case cases[] = {
      {"/dev/ttyUSB0", 0},
      {"/dev/ttyUSB", -1},          // a plain entry matches whole only
      {"AA:BB:CC:DD:EE:02", 2},     // a Bluetooth entry by its address
      {kBt2, 2},                    // or as it stands
      {"AA:BB:CC:DD:EE:0", -1},     // not by part of the address
      {"", -1},                     // nor by nothing
      {"AA:BB:CC:DD:EE:01 W", -1},  // nor by part of the alias
  };
  for (const auto& k : cases) EXPECT_EQ(c.model.find(k.text), k.at) << '"' << k.text << '"';
}

TEST(DeviceChooser, Rules) {
  struct Case {
    const char* name;
    const char* pref;
    V kept;
    // The steps: +x device_added while closed, ^x device_added while open, -x removed.
    V steps;
    V entries;
    std::string text;
  };
  const Case cases[] = {
      {"usb while closed becomes active",
       nullptr,
       {},
       {"+/dev/ttyUSB0", "+/dev/ttyACM0"},
       {"/dev/ttyACM0", "/dev/ttyUSB0"},
       "/dev/ttyACM0"},
      {"usb while open is only appended",
       nullptr,
       {},
       {"+/dev/ttyUSB0", "^/dev/ttyACM0"},
       {"/dev/ttyUSB0", "/dev/ttyACM0"},
       "/dev/ttyUSB0"},
      {"bluetooth is appended",
       nullptr,
       {},
       {"+/dev/ttyUSB0", std::string("+") + kBt1},
       {"/dev/ttyUSB0", kBt1},
       "/dev/ttyUSB0"},
      {"first bluetooth becomes active when none is",
       nullptr,
       {},
       {std::string("+") + kBt1},
       {kBt1},
       kBt1},
      {"radar and forward devices are refused",
       nullptr,
       {},
       {"+/dev/ttyRADAR", "^/dev/ttyFWD", "+/dev/ttyUSB1"},
       {"/dev/ttyUSB1"},
       "/dev/ttyUSB1"},
      {"a listed device is not listed twice",
       nullptr,
       {},
       {"+/dev/ttyUSB0", "^/dev/ttyUSB0", "+/dev/ttyUSB0"},
       {"/dev/ttyUSB0"},
       "/dev/ttyUSB0"},
      {"preferred device wins after an addition",
       "/dev/ttyUSB0",
       {},
       {"+/dev/ttyUSB0", std::string("+") + kBt1},
       {"/dev/ttyUSB0", kBt1},
       "/dev/ttyUSB0"},
      {"preferred bluetooth device by address",
       "AA:BB:CC:DD:EE:02",
       {},
       {"^/dev/ttyUSB0", std::string("+") + kBt1, std::string("+") + kBt2},
       {"/dev/ttyUSB0", kBt1, kBt2},
       kBt2},
      {"preferred device not listed changes nothing",
       "/dev/ttyUSB9",
       {},
       {"^/dev/ttyUSB0", "^/dev/ttyUSB1"},
       {"/dev/ttyUSB0", "/dev/ttyUSB1"},
       "/dev/ttyUSB0"},
      {"removal makes the first active",
       nullptr,
       {},
       {"+/dev/ttyUSB0", "+/dev/ttyUSB1", "-/dev/ttyUSB1"},
       {"/dev/ttyUSB0"},
       "/dev/ttyUSB0"},
      {"the user's names stay on removal",
       nullptr,
       {"/dev/ttyUSB1"},
       {"+/dev/ttyUSB0", "+/dev/ttyUSB1", "-/dev/ttyUSB1"},
       {"/dev/ttyUSB1", "/dev/ttyUSB0"},
       "/dev/ttyUSB1"},
      {"removing what is not listed",
       nullptr,
       {},
       {"^/dev/ttyUSB0", "-/dev/ttyUSB5"},
       {"/dev/ttyUSB0"},
       "/dev/ttyUSB0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Declared ahead of the Chooser, so the variable is set before the model exists and, as
    // destruction runs in reverse, is cleared after the model is gone.
    PrefDevice pref(k.pref);
    Chooser c;
    c.kept = k.kept;
    for (const auto& s : k.steps) {
      // The first character picks the action and the rest is the name: "^/dev/ttyACM0" becomes
      // device_added("/dev/ttyACM0", true).
      const std::string dev = s.substr(1);
      if (s[0] == '-') {
        c.model.device_removed(dev);
      } else {
        c.model.device_added(dev, s[0] == '^');
      }
    }
    EXPECT_EQ(c.model.entries(), k.entries);
    EXPECT_EQ(c.model.text(), k.text);
    // Must be an ASSERT: a -1 cast to size_t in the next check would index far outside the list.
    ASSERT_GE(c.model.active(), 0);
    EXPECT_EQ(c.model.entries()[static_cast<size_t>(c.model.active())], k.text);
    EXPECT_GE(c.changes, 1);
  }
}

TEST(DeviceChooser, Build) {
  Chooser c;
  // The radar device is both a name of the user's and, below, a Bluetooth find. It stays in the
  // user's place despite the refusal rule and appears once.
  c.kept = {"tcp://127.0.0.1:5760", "/dev/ttyRADAR"};
  // Left over from before, to show that build replaces the list; the expected entries lack it.
  c.model.append("/dev/old");
  c.model.build({"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyFWD"}, {kBt1, "/dev/ttyRADAR"});
  // The USB ports at the top (the last one found first), the user's names as they stand,
  // then Bluetooth.
  EXPECT_EQ(c.model.entries(),
            (V{"/dev/ttyACM0", "/dev/ttyUSB0", "tcp://127.0.0.1:5760", "/dev/ttyRADAR", kBt1}));
  EXPECT_EQ(c.model.text(), "/dev/ttyACM0");
  EXPECT_EQ(c.model.append("/dev/ttyFWD"), -1);
}

TEST(DeviceChooser, TypedTextAndActive) {
  Chooser c;
  c.model.append("/dev/ttyUSB0");
  // Text that matches no entry is kept as typed and leaves nothing active; text equal to an entry
  // selects it, as the next step shows.
  c.model.set_text("udp://127.0.0.1:14550");
  EXPECT_EQ(c.model.active(), -1);
  EXPECT_EQ(c.model.text(), "udp://127.0.0.1:14550");
  c.model.set_text("/dev/ttyUSB0");
  EXPECT_EQ(c.model.active(), 0);
  const int at = c.model.append("/dev/ttyUSB3");
  c.model.set_active(at);
  EXPECT_EQ(c.model.text(), "/dev/ttyUSB3");
  c.model.set_active(7);  // out of range: nothing
  EXPECT_EQ(c.model.active(), 1);
}

TEST(VideoDevices, SourceChanges) {
  bool debug = false;
  // Holds debug by reference, so switching it halfway through the test takes effect on the same
  // object.
  VideoDevices v([&] { return debug; });
  int changes = 0;
  v.signal_changed().connect([&] { ++changes; });
  LogTail log;
  v.source_changed("init", "Integrated Camera", "/dev/video0");
  v.source_changed("add", "USB Capture", "/dev/video2");
  v.source_changed("add", "USB Capture", "/dev/video2");  // known: nothing
  ASSERT_EQ(v.devices().size(), 2u);
  // The added device takes the selection from the one present at the start, and the repeated
  // addition raises no third signal.
  EXPECT_EQ(v.active(), 1);
  EXPECT_EQ(changes, 2);
  // From here each removal also logs the remaining list. The unknown one logs no "remove" line but
  // still prints the list, hence two equal VideoDevs lines at the end.
  debug = true;
  v.source_changed("remove", "USB Capture", "/dev/video2");
  v.source_changed("remove", "Other", "/dev/video9");  // unknown: nothing
  ASSERT_EQ(v.devices().size(), 1u);
  EXPECT_EQ(v.devices()[0].path, "/dev/video0");
  EXPECT_EQ(v.active(), 0);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(log.messages(),
            "GST: \"init\" <Integrated Camera> </dev/video0>\n"
            "GST: \"add\" <USB Capture> </dev/video2>\n"
            "GST: \"remove\" <USB Capture> </dev/video2>\n"
            "VideoDevs <Integrated Camera> </dev/video0>\n"
            "VideoDevs <Integrated Camera> </dev/video0>\n");
}

}  // namespace
