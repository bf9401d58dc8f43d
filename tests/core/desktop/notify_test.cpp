// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications against python3-dbusmock's notification daemon on a private
// session bus: what each Notify call carries, a refused call that silences the sender,
// and sessions without a service, with a silent one, or without a bus.
#include "core/desktop/tovo_notify.hpp"

#include "log_capture.hpp"
#include "private_bus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::BusKind;
using testsupport::ChildProcess;
using testsupport::LogCapture;
using testsupport::PrivateBus;
using testsupport::TempDir;

namespace {

// D-Bus interface on which the mock daemon takes orders and hands out its call log. It sits on the
// same name and object path as the notification service.
constexpr const char* kMock = "org.freedesktop.DBus.Mock";

// Gives each test its own bus. The daemon is left for the test to start, so that a bus without a
// service can be tested too.
class NotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus = std::make_unique<PrivateBus>(BusKind::session);
    ASSERT_NE(bus->connection(), nullptr) << "the private session bus did not start";
  }
  void TearDown() override {
    // The daemon is a client of the bus, so it goes first.
    daemon.reset();
    bus.reset();
  }

  // A test that expects delivery calls this before its first send, because a sender that has given
  // up does not try again.
  void start_daemon() {
    daemon = testsupport::start_mock(*bus, TovoNotify::kBusName, "notification_daemon");
  }

  // The arguments of every Notify call the daemon received, oldest first.
  std::vector<GVariant*> notify_calls() {
    std::vector<GVariant*> calls;
    // The reply is one array with an entry per call: a 64-bit stamp, then the arguments, each
    // boxed in a variant. It is the whole log, not only what came since the last query.
    GVariant* reply =
        bus->call(TovoNotify::kBusName, TovoNotify::kObjectPath, kMock, "GetMethodCalls",
                  g_variant_new("(s)", "Notify"), G_VARIANT_TYPE("(a(tav))"));
    // A failed query gives the same empty list as a daemon that received nothing.
    if (!reply) return calls;
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(a(tav))", &iter);
    guint64 stamp = 0;
    GVariant* args = nullptr;
    while (g_variant_iter_next(iter, "(t@av)", &stamp, &args)) calls.push_back(args);
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    // Each step of the iterator hands over a new reference to the arguments. The fixture keeps it,
    // so callers borrow the pointers until the test object is destroyed and must not unref them.
    kept_.insert(kept_.end(), calls.begin(), calls.end());
    return calls;
  }

  // Replaces the daemon's Notify with one that refuses every call.
  void make_daemon_refuse() {
    // AddMethod takes the interface, the method name, the input and output signatures and the
    // Python body. The input signature has to match the eight arguments the sender passes.
    GVariant* reply =
        bus->call(TovoNotify::kBusName, TovoNotify::kObjectPath, kMock, "AddMethod",
                  g_variant_new("(sssss)", TovoNotify::kInterface, "Notify", "susssasa{sv}i", "u",
                                "raise dbus.exceptions.DBusException('no more', "
                                "name='org.freedesktop.DBus.Error.AccessDenied')"));
    if (reply) g_variant_unref(reply);
  }

  ~NotifyTest() override {
    for (GVariant* v : kept_) g_variant_unref(v);
  }

  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<ChildProcess> daemon;

 private:
  std::vector<GVariant*> kept_;
};

// The unboxed argument at index i of a logged call.
GVariant* arg(GVariant* args, gsize i) {
  // Both getters return a new reference: the box is released here, the value inside by the caller.
  // The index must be in range.
  GVariant* boxed = g_variant_get_child_value(args, i);
  GVariant* v = g_variant_get_variant(boxed);
  g_variant_unref(boxed);
  return v;
}

std::string string_arg(GVariant* args, gsize i) {
  GVariant* v = arg(args, i);
  // A wrong type becomes a marker text, so the comparison fails readably instead of building a
  // string from null. The text is copied before its variant is released.
  std::string s = g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) ? g_variant_get_string(v, nullptr)
                                                                 : "<not a string>";
  g_variant_unref(v);
  return s;
}

TEST_F(NotifyTest, EachNotificationCarriesTheFixedArguments) {
  start_daemon();
  TovoNotify notify;
  ASSERT_TRUE(notify.usable());
  notify.send_notification("tovo", "Inhibiting screen/idle/suspend");
  notify.send_notification("tovo", "Unhibit screen/idle/suspend");
  EXPECT_TRUE(notify.usable());

  const auto calls = notify_calls();
  ASSERT_EQ(calls.size(), 2u);
  const char* bodies[] = {"Inhibiting screen/idle/suspend", "Unhibit screen/idle/suspend"};
  for (size_t n = 0; n < calls.size(); ++n) {
    SCOPED_TRACE(n);
    GVariant* c = calls[n];
    // Fatal on purpose: the indexes 0 to 7 below rely on it.
    ASSERT_EQ(g_variant_n_children(c), 8u);
    EXPECT_EQ(string_arg(c, 0), "tovo");
    GVariant* replaces = arg(c, 1);
    ASSERT_TRUE(g_variant_is_of_type(replaces, G_VARIANT_TYPE_UINT32));
    // Zero asks for a new notification rather than the replacement of an earlier one.
    EXPECT_EQ(g_variant_get_uint32(replaces), 0u);
    g_variant_unref(replaces);
    EXPECT_EQ(string_arg(c, 2), "tovo_icon");
    EXPECT_EQ(string_arg(c, 3), "tovo");
    EXPECT_EQ(string_arg(c, 4), bodies[n]);
    GVariant* actions = arg(c, 5);
    EXPECT_EQ(g_variant_n_children(actions), 0u);
    g_variant_unref(actions);

    // The hints hold urgency only, as a 32-bit signed integer 0.
    GVariant* hints = arg(c, 6);
    ASSERT_TRUE(g_variant_is_of_type(hints, G_VARIANT_TYPE("a{sv}")));
    EXPECT_EQ(g_variant_n_children(hints), 1u);
    // No expected type is given, so a value of another type is still found and the type check
    // below reports it.
    GVariant* urgency = g_variant_lookup_value(hints, "urgency", nullptr);
    ASSERT_NE(urgency, nullptr);
    EXPECT_STREQ(g_variant_get_type_string(urgency), "i");
    EXPECT_EQ(g_variant_get_int32(urgency), 0);
    g_variant_unref(urgency);
    g_variant_unref(hints);

    GVariant* expire = arg(c, 7);
    ASSERT_TRUE(g_variant_is_of_type(expire, G_VARIANT_TYPE_INT32));
    // In milliseconds, so five seconds.
    EXPECT_EQ(g_variant_get_int32(expire), 5000);
    g_variant_unref(expire);
  }
}

TEST_F(NotifyTest, TextThatIsNotUtf8IsMendedNotDropped) {
  start_daemon();
  TovoNotify notify;
  // The byte 0xff never occurs in UTF-8, and D-Bus strings must be UTF-8. The test leaves open
  // what replaces it and checks only the text on either side.
  notify.send_notification("tovo", std::string("link \xff lost"));
  EXPECT_TRUE(notify.usable());
  const auto calls = notify_calls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string body = string_arg(calls[0], 4);
  EXPECT_TRUE(g_utf8_validate(body.c_str(), -1, nullptr));
  EXPECT_EQ(body.rfind("link ", 0), 0u);
  EXPECT_NE(body.find(" lost"), std::string::npos);
}

TEST_F(NotifyTest, ARefusedCallSilencesLaterOnes) {
  start_daemon();
  TovoNotify notify;
  notify.send_notification("tovo", "first");
  // Shows that delivery works before the daemon starts refusing.
  ASSERT_EQ(notify_calls().size(), 1u);

  make_daemon_refuse();
  LogCapture logged;
  notify.send_notification("tovo", "refused");
  // Checked with no main loop run in between, so the refusal must be known when the send returns.
  EXPECT_FALSE(notify.usable());
  // The mock logs a call before running its body, so the refused one counts as the second. The
  // third send must leave the count at two.
  EXPECT_EQ(notify_calls().size(), 2u);
  notify.send_notification("tovo", "never sent");
  EXPECT_EQ(notify_calls().size(), 2u);
  EXPECT_EQ(logged.count(), 0);
}

TEST_F(NotifyTest, NoServiceOnTheBusIsSilent) {
  // Set up before the sender, so that messages from its constructor count as well.
  LogCapture logged;
  TovoNotify notify;
  notify.send_notification("tovo", "Inhibiting screen/idle/suspend");
  EXPECT_FALSE(notify.usable());
  notify.send_notification("tovo", "Unhibit screen/idle/suspend");
  EXPECT_EQ(logged.count(), 0);

  // A service that comes later is not asked: the sender gave up.
  start_daemon();
  notify.send_notification("tovo", "late");
  EXPECT_TRUE(notify_calls().empty());
}

TEST_F(NotifyTest, SilentServiceIsBoundedByTheTimeOut) {
  auto silent = testsupport::start_silent_owner(*bus, TovoNotify::kBusName);
  TovoNotify notify(300);
  // The name has an owner, so the sender starts out usable; only the unanswered call changes that.
  ASSERT_TRUE(notify.usable());
  notify.send_notification("tovo", "nobody reads this");
  EXPECT_FALSE(notify.usable());
}

TEST_F(NotifyTest, OnTheCallersConnection) {
  start_daemon();
  TovoNotify notify(bus->connection());
  ASSERT_TRUE(notify.usable());
  notify.send_notification("tovo", "shared");
  EXPECT_EQ(notify_calls().size(), 1u);
  // The caller's connection stays open.
  EXPECT_FALSE(g_dbus_connection_is_closed(bus->connection()));
}

TEST(NotifyNoBus, MadeAnywayAndNeverSends) {
  TempDir dir;
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because changing the environment may invalidate the pointer from getenv. Afterwards the
  // pointer only tells whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.file("no_bus_here")).c_str(), 1);
  LogCapture logged;
  TovoNotify notify;
  EXPECT_FALSE(notify.usable());
  notify.send_notification("tovo", "nowhere");
  EXPECT_EQ(logged.count(), 0);
  // Later tests in this process see the same environment, so a variable that was unset is removed
  // again, not left empty.
  if (old)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
