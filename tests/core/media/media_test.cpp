// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player and the camera monitor on real GStreamer: sounds the test encodes play
// into a fake sink; cameras come from a device provider the test registers.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/media/gst_audio_player.hpp"
#include "core/media/gst_monitor.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

using testsupport::pump_until;

// Runs a pipeline description to its end; false on an error or after 20 s.
bool run_pipeline(const std::string& description) {
  GError* error = nullptr;
  GstElement* p = gst_parse_launch(description.c_str(), &error);
  if (!p) {
    ADD_FAILURE() << (error ? error->message : "no pipeline");
    if (error) g_error_free(error);
    return false;
  }
  gst_element_set_state(p, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(p);
  // The pop takes the message off the bus itself, so no main loop has to run. When the 20 s are up
  // it returns null, which counts as a failure just as an error message does.
  GstMessage* m = gst_bus_timed_pop_filtered(
      bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
  if (m) gst_message_unref(m);
  gst_object_unref(bus);
  // GStreamer wants an element back in the NULL state before its last reference goes. For a
  // filesink this also closes the file, so the clip is complete when the caller plays it.
  gst_element_set_state(p, GST_STATE_NULL);
  gst_object_unref(p);
  return ok;
}

// GStreamer is initialised once for the suite, before the first test makes an element. Each test
// gets its own fixture object and so its own empty folder.
struct Media : ::testing::Test {
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
  testsupport::TempDir dir;
};

TEST_F(Media, TwoAlarmsPlayTogetherToTheirEnds) {
  const std::string clip = dir.file("alarm.ogg");
  ASSERT_TRUE(
      run_pipeline("audiotestsrc num-buffers=40 ! audioconvert ! vorbisenc ! oggmux ! "
                   "filesink location=" +
                   clip));
  GstAudioPlayer player("fakesink");
  std::vector<std::pair<std::string, bool>> done;
  player.signal_done().connect(
      [&](const std::string& uri, bool eos) { done.emplace_back(uri, eos); });
  // Nothing waits between the two calls, so the second sound starts while the first is still
  // unreported. A player that replaced the first sound with the second would give one entry and
  // time out.
  player.play(clip);
  player.play(clip);
  ASSERT_TRUE(pump_until([&] { return done.size() == 2; }, 20000));
  for (const auto& [uri, eos] : done) {
    EXPECT_TRUE(eos);
    EXPECT_EQ(uri, "file://" + clip);
  }
}

TEST_F(Media, ASoundThatFailsIsLoggedAndLetGo) {
  const testsupport::LogTail log;
  GstAudioPlayer player("fakesink");
  std::vector<bool> done;
  player.signal_done().connect([&](const std::string&, bool eos) { done.push_back(eos); });
  // Two different failures: this file exists but holds no sound to decode, and the next one cannot
  // be opened at all. Each has to end in one signal with eos false and one line in the log.
  testsupport::write_file(dir.file("noise.ogg"), "not a sound at all");
  player.play(dir.file("noise.ogg"));
  player.play(dir.file("missing.ogg"));
  ASSERT_TRUE(pump_until([&] { return done.size() == 2; }, 20000));
  EXPECT_EQ(done, (std::vector<bool>{false, false}));
  EXPECT_EQ(log.lines_with("Audio: ").size(), 2u) << log.text();
}

// ---- a device provider of the test's own ----

struct TestCam {
  // GObject inheritance in C: the parent has to be the first member, so that a pointer to this
  // struct is also a valid GstDevice pointer. The class struct follows the same rule.
  GstDevice parent;
};
struct TestCamClass {
  GstDeviceClass parent_class;
};
// The macro generates test_cam_get_type and declares the two init functions, so they must be
// defined under exactly these names even though they have nothing to do.
G_DEFINE_TYPE(TestCam, test_cam, GST_TYPE_DEVICE)
void test_cam_class_init(TestCamClass*) {}
void test_cam_init(TestCam*) {}

struct TestCams {
  GstDeviceProvider parent;
};
struct TestCamsClass {
  GstDeviceProviderClass parent_class;
};
G_DEFINE_TYPE(TestCams, test_cams, GST_TYPE_DEVICE_PROVIDER)

// The cameras present when the monitor first asks.
std::vector<GstDevice*> present;

// Takes over props: the new device keeps its own copy of the structure and its own reference to
// the caps, so both are released here. The device comes back with a floating reference.
GstDevice* make_cam(const char* name, GstStructure* props, const char* klass = "Video/Source") {
  GstCaps* caps = gst_caps_from_string("video/x-raw");
  auto* d = GST_DEVICE(g_object_new(test_cam_get_type(), "display-name", name, "device-class",
                                    klass, "caps", caps, "properties", props, nullptr));
  gst_caps_unref(caps);
  gst_structure_free(props);
  return d;
}

// The caller frees the list and drops a reference on each device, so each one is referenced again
// here. Without that, the devices in present would be gone before the test releases them.
GList* probe(GstDeviceProvider*) {
  GList* list = nullptr;
  for (auto* d : present) list = g_list_append(list, gst_object_ref(d));
  return list;
}
// TRUE makes the provider count as started. There is no hardware to watch, so later arrivals are
// announced by the test itself.
gboolean start(GstDeviceProvider*) { return TRUE; }
void stop(GstDeviceProvider*) {}

void test_cams_class_init(TestCamsClass* klass) {
  auto* dp = GST_DEVICE_PROVIDER_CLASS(klass);
  dp->probe = probe;
  dp->start = start;
  dp->stop = stop;
  // The class text is more than a label: a device monitor that filters by class compares it with
  // the provider's metadata as well, so it matches the default class in make_cam.
  gst_device_provider_class_set_static_metadata(dp, "Test cameras", "Video/Source",
                                                "Cameras of the test", "tovo");
}
void test_cams_init(TestCams*) {}

TEST_F(Media, CamerasAreReportedAsTheyComeAndGo) {
  // A device monitor finds its providers in the registry, so this has to come before the monitor
  // is set up.
  ASSERT_TRUE(gst_device_provider_register(nullptr, "testcams", GST_RANK_PRIMARY + 10,
                                           test_cams_get_type()));
  present = {make_cam("Desk camera", gst_structure_new("props", "api.v4l2.path", G_TYPE_STRING,
                                                       "/dev/video0", "api.v4l2.cap.card",
                                                       G_TYPE_STRING, "Desk camera", nullptr)),
             // No node path: not reported.
             make_cam("Pathless",
                      gst_structure_new("props", "device.serial", G_TYPE_STRING, "1234", nullptr))};

  // Declared before the monitor and so destroyed after it: the callback's reference stays valid as
  // long as the monitor can emit.
  std::vector<std::string> seen;
  GstMonitor monitor;
  monitor.signal_source_changed().connect(
      [&](std::string_view action, const GstMonitor::VideoDev& d) {
        seen.push_back(std::string(action) + " " + d.path + " " + d.name);
      });
  ASSERT_TRUE(monitor.setup_device_monitor());
  // The loop has not been pumped yet, so the cameras already present are reported from within the
  // set-up call.
  EXPECT_EQ(seen, std::vector<std::string>{"init /dev/video0 Desk camera"});

  // The provider the monitor started: the one registered above.
  GstDeviceProvider* provider = gst_device_provider_factory_get_by_name("testcams");
  ASSERT_TRUE(provider);
  // Only "device.path" and no name property: "?Camera?".
  GstDevice* plain = make_cam(
      "Plain", gst_structure_new("props", "device.path", G_TYPE_STRING, "/dev/video2", nullptr));
  // Adding sinks the floating reference, so the provider owns the device from here and the test
  // never unreferences it. The news travels over the provider's bus, hence the pumping before each
  // check.
  gst_device_provider_device_add(provider, plain);
  ASSERT_TRUE(pump_until([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1], "add /dev/video2 ?Camera?");
  gst_device_provider_device_remove(provider, plain);
  ASSERT_TRUE(pump_until([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen[2], "remove /dev/video2 ?Camera?");
  gst_object_unref(provider);
  // These are the references make_cam returned. The list is emptied as well, so that a later probe
  // cannot hand out freed devices.
  for (auto* d : present) gst_object_unref(d);
  present.clear();
}

}  // namespace
