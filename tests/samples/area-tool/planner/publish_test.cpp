// SPDX-License-Identifier: GPL-3.0-or-later
// Publishing: the planner's proxy against the real TovoServer on a private session bus,
// following tovo's name going and coming back.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "../../../common/mapsources/loop_thread.hpp"
#include "core/dbus/tovo_server_owner.hpp"
#include "main_loop.hpp"
#include "output_capture.hpp"
#include "planner/survey_build.hpp"
#include "planner/tovo_bus_watch.hpp"
#include "private_bus.hpp"

using namespace testsupport;

namespace {

// tovo's service as the main application runs it, on a thread of its own so that it
// answers while the planner's call blocks; it records the texts handed over.
class RunningTovo {
 public:
  // Connection and owner are created on the loop's thread, because GDBus delivers incoming calls
  // in the main context that is the thread's default when an object or name is registered. A
  // blocking call from the test thread can then still be answered.
  explicit RunningTovo(const PrivateBus& bus) {
    loop_.run([&] {
      connection_ = bus.connect();
      owner_ = std::make_unique<TovoServerOwner>(connection_, [this](TovoServer& s) {
        s.signal_i_set_mission().connect([this](const std::string& text) -> uint32_t {
          // The handler runs on the loop's thread while the test reads from its own, so both sides
          // take the lock.
          std::lock_guard lock(mu_);
          texts_.push_back(text);
          return 5;
        });
      });
    });
  }
  // Teardown runs on the thread that made the objects. The owner goes first, while its connection
  // is still open, and the reference is dropped only after the close, which still needs the
  // object.
  ~RunningTovo() {
    loop_.run([&] {
      owner_.reset();
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    });
  }
  // Returns a copy made under the lock, so the caller can inspect it while further calls arrive.
  std::vector<std::string> texts() {
    std::lock_guard lock(mu_);
    return texts_;
  }

 private:
  LoopThread loop_;
  GDBusConnection* connection_ = nullptr;
  std::unique_ptr<TovoServerOwner> owner_;
  std::mutex mu_;
  std::vector<std::string> texts_;
};

// Two rows 40 m apart give four waypoints, and rth adds a fifth item; the round trip below counts
// on five.
Mission built_mission() {
  SurveyParams p;
  p.rowsep = "40";
  p.rth = true;
  SurveyBuild b;
  b.build(std::vector<SPos>{{51.501, -1.2}, {51.501, -1.199}, {51.500, -1.199}, {51.500, -1.2}}, p,
          {});
  return b.mission();
}

// Stands in for a call that gets no reply, with no bus involved: an empty result plus an error
// text, which is written only if the caller passed somewhere to put it.
struct FailingTovo : TovoIF {
  std::optional<uint32_t> set_mission(const std::string&, std::string* error) override {
    if (error) *error = "Timeout was reached";
    return std::nullopt;
  }
};

}  // namespace

TEST(Publish, SendsUnindentedMissionXmlAndFollowsTheName) {
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());
  TovoBusWatch watch(bus.connection());
  int changes = 0;
  watch.signal_changed().connect([&] { ++changes; });
  // Gives the watch's signals time to be handled. Without this the null check would hold merely
  // because nothing had been dispatched yet.
  pump_for(200);
  EXPECT_EQ(watch.proxy(), nullptr);

  auto tovo = std::make_unique<RunningTovo>(bus);
  // The name's arrival is seen only while the main loop runs, so the test pumps until the proxy
  // exists. It must be an ASSERT, as the proxy is dereferenced below.
  ASSERT_TRUE(pump_until([&] { return watch.proxy() != nullptr; }));
  EXPECT_GE(changes, 1);

  const Mission m = built_mission();
  xml_io::WriteOptions opts{.uc = true, .generator = SurveyBuild::kGenerator};
  ASSERT_TRUE(planner::publish_mission(*watch.proxy(), m, opts));
  const auto texts = tovo->texts();
  ASSERT_EQ(texts.size(), 1u);
  const std::string& text = texts[0];
  // A newline followed by a space would be the start of an indented line.
  EXPECT_EQ(text.find("\n "), std::string::npos) << text;
  EXPECT_NE(text.find("<MISSIONITEM"), std::string::npos) << text;
  EXPECT_NE(text.find("generator=\"tovo-area-planner"), std::string::npos) << text;
  EXPECT_NE(text.find("tovo-area-planner 0.0"), std::string::npos) << text;
  // The text that crossed the bus must equal, byte for byte, what the XML writer gives for this
  // one mission with the same options.
  EXPECT_EQ(text, xml_io::to_xml_string(std::span<const Mission>(&m, 1), false, opts));
  auto back = xml_io::read_xml_string(text);
  ASSERT_TRUE(back && back->size() == 1);
  EXPECT_EQ(back->front().size(), 5u);

  // tovo quits: the proxy goes; it starts again: a new proxy comes.
  const int before = changes;
  // Destroying the service closes its connection, which makes the bus release the name. The proxy
  // has to be fetched again afterwards, since the earlier one is gone.
  tovo.reset();
  ASSERT_TRUE(pump_until([&] { return watch.proxy() == nullptr; }));
  EXPECT_GT(changes, before);
  tovo = std::make_unique<RunningTovo>(bus);
  ASSERT_TRUE(pump_until([&] { return watch.proxy() != nullptr; }));
  EXPECT_TRUE(planner::publish_mission(*watch.proxy(), m, opts));
  // The new service object starts with an empty list, so one text here means that the second
  // publish reached it.
  EXPECT_EQ(tovo->texts().size(), 1u);
}

TEST(Publish, AnErrorReplyIsTheCallsError) {
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());
  // Here the service is started before the watch, the reverse of the test above: a name that
  // already has an owner must also produce a proxy.
  RunningTovo tovo(bus);
  TovoBusWatch watch(bus.connection());
  ASSERT_TRUE(pump_until([&] { return watch.proxy() != nullptr; }));
  std::string error;
  EXPECT_FALSE(watch.proxy()->set_mission("no mission at all", &error));
  EXPECT_NE(error.find("Not a mission"), std::string::npos) << error;
  // The bad text is refused before the recording handler is reached, so nothing is stored.
  EXPECT_TRUE(tovo.texts().empty());
}

TEST(Publish, AFailedCallIsToldOnStandardError) {
  FailingTovo tovo;
  StderrCapture err;
  EXPECT_FALSE(planner::publish_mission(tovo, built_mission(), {}));
  // The whole output is compared, so the prefix, the error text and the single closing newline are
  // all fixed.
  EXPECT_EQ(err.text(), "set_mission : Timeout was reached\n");
}

TEST(Publish, TheProxyCarriesTheOneMethod) {
  GDBusInterfaceInfo* info = tovo_if::interface_info();
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->name, "org.tovokit.tovo");
  ASSERT_NE(info->methods[0], nullptr);
  // The method array ends with a null pointer, so a null second entry means exactly one method.
  EXPECT_EQ(info->methods[1], nullptr);
  EXPECT_STREQ(info->methods[0]->name, "SetMission");
  EXPECT_STREQ(info->methods[0]->in_args[0]->signature, "s");
  EXPECT_STREQ(info->methods[0]->in_args[0]->name, "msg");
  EXPECT_STREQ(info->methods[0]->out_args[0]->signature, "u");
  EXPECT_STREQ(info->methods[0]->out_args[0]->name, "result");
  // Having no signals can be expressed as a null array or as one holding only its terminator;
  // either passes.
  EXPECT_EQ(info->signals == nullptr || info->signals[0] == nullptr, true);
  EXPECT_STREQ(g_type_name(TOVO_TYPE_IF_PROXY), "TovoIFProxy");
}
