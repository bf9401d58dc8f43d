// SPDX-License-Identifier: GPL-3.0-or-later
// The NetworkManager client against a private system bus: a stand-in manager from
// python3-dbusmock, no manager at all, a manager that never answers, and no bus.
#include "base/network_manager_proxy.hpp"
#include "base/nmstate.hpp"

#include "test_support.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using testsupport::TempDir;

namespace {

// A child process that is stopped when the object goes.
class Child {
 public:
  // The pointers in args borrow from argv and are needed only until the spawn returns. PATH is not
  // searched, so argv[0] has to be a path to the program.
  explicit Child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    GError* err = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would reap the child itself and the waitpid in stop()
    // would have nothing to wait for. Standard error stays connected, so the child's complaints
    // show in the test output.
    if (!g_spawn_async(nullptr, args.data(), nullptr,
                       static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD |
                                                G_SPAWN_STDOUT_TO_DEV_NULL),
                       nullptr, nullptr, &pid_, &err)) {
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << err->message;
      g_clear_error(&err);
      pid_ = 0;
    }
  }
  ~Child() { stop(); }
  // May be called more than once: the pid is zeroed after the first stop, so the destructor does
  // nothing after an explicit stop. The guard also matters because kill with pid 0 would signal
  // the test's own process group. It blocks until the child has ended.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  GPid pid_ = 0;
};

// Runs the default main context while waiting, because GDBus delivers signals and asynchronous
// replies through it; a plain sleep would leave them queued. The time limit is looked at between
// calls of done, so a slow done can overrun it.
bool spin_until(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The condition is never met, so this runs the main loop for the whole time, and the false result
// is expected.
void spin_for(int ms) {
  spin_until([] { return false; }, ms);
}

// A system bus of the test's own, named by DBUS_SYSTEM_BUS_ADDRESS while it runs.
class PrivateSystemBus {
 public:
  // Leaves control() null if no connection succeeds within the default ten seconds; the caller has
  // to check.
  explicit PrivateSystemBus(const TempDir& dir) {
    const std::string socket = dir.file("system_bus_socket");
    address_ = "unix:path=" + socket;
    const std::string conf = dir.file("system.conf");
    // The policy lets any user own any name and send to any destination, so a test process can
    // take the manager's name with no policy installed for it.
    testsupport::write_file(
        conf,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>system</type>\n"
        "  <listen>" + address_ + "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow user=\"*\"/>\n"
        "    <allow own=\"*\"/>\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    // With --nofork the daemon stays the direct child, so stop() signals and reaps the daemon
    // itself and not a parent that has already gone.
    daemon_ = std::make_unique<Child>(std::vector<std::string>{
        TOVO_DBUS_DAEMON, "--config-file=" + conf, "--nofork", "--nopidfile"});
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    // The daemon needs a moment to open its socket, so failed attempts are expected and repeated,
    // with the error cleared before the next one.
    spin_until([&] {
      GError* err = nullptr;
      // A connection of its own, apart from any the proxy uses. The message bus flag makes it
      // register with the daemon, without which it could not call other names.
      control_ = g_dbus_connection_new_for_address_sync(
          address_.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &err);
      g_clear_error(&err);
      return control_ != nullptr;
    });
  }
  ~PrivateSystemBus() {
    if (control_) {
      g_dbus_connection_close_sync(control_, nullptr, nullptr);
      g_object_unref(control_);
    }
    // Stopped here and not left to the member's destructor, which would run only after the
    // variable had been unset.
    daemon_.reset();
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }

  GDBusConnection* control() const { return control_; }

  // Needs a non-null control_. A failed call, or one with no answer in two seconds, counts as no
  // owner, which suits polling with spin_until.
  bool has_owner(const char* name) const {
    GVariant* r = g_dbus_connection_call_sync(
        control_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!r) return false;
    // Must be a gboolean: g_variant_get writes an int-sized value for b, too large for a bool.
    gboolean b = FALSE;
    g_variant_get(r, "(b)", &b);
    g_variant_unref(r);
    return b;
  }

 private:
  std::string address_;
  std::unique_ptr<Child> daemon_;
  GDBusConnection* control_ = nullptr;
};

class NetworkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus = std::make_unique<PrivateSystemBus>(dir);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use control()
    // without checking it; TearDown still runs.
    ASSERT_NE(bus->control(), nullptr) << "the private system bus did not start";
  }
  // The manager goes while its bus still runs, and both go before dir removes the directory with
  // the socket.
  void TearDown() override {
    manager.reset();
    bus.reset();
  }

  void start_mock_manager() {
    // Starting the process is not enough: the name appears on the bus only once Python has loaded
    // the template, hence the wait of up to 30 seconds.
    manager = std::make_unique<Child>(std::vector<std::string>{
        TOVO_DBUSMOCK_PYTHON, "-m", "dbusmock", "--system", "--template", "networkmanager"});
    ASSERT_TRUE(spin_until([&] { return bus->has_owner(NetworkManagerProxy::kBusName); }, 30000))
        << "the stand-in manager did not come up";
  }

  // Waits for the mock's reply, but the proxy learns of the change through the main loop, so
  // callers have to spin before checking it.
  void set_manager_state(uint32_t state) {
    GError* err = nullptr;
    GVariant* r = g_dbus_connection_call_sync(
        bus->control(), NetworkManagerProxy::kBusName, NetworkManagerProxy::kObjectPath,
        "org.freedesktop.DBus.Mock", "SetGlobalConnectionState", g_variant_new("(u)", state),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
    ASSERT_NE(r, nullptr) << err->message;
    g_variant_unref(r);
  }

  TempDir dir;
  std::unique_ptr<PrivateSystemBus> bus;
  std::unique_ptr<Child> manager;
};

TEST_F(NetworkManagerTest, ReadsTheStateAndFollowsItsChanges) {
  start_mock_manager();
  std::string error;
  auto nm = NetworkManagerProxy::create(error);
  ASSERT_NE(nm, nullptr) << error;
  // Straight after creation the cache may still be empty: the call answers.
  EXPECT_EQ(nm->get_state(), enums::to_underlying(NMSTATE::NM_STATE_CONNECTED_GLOBAL));
  // The first load has to be complete before the handler is connected, or its result could be
  // counted among the changes.
  ASSERT_TRUE(spin_until([&] { return nm->has_owner() && nm->cached_state().has_value(); }));

  std::vector<uint32_t> seen;
  nm->signal_state_changed().connect([&](uint32_t s) { seen.push_back(s); });
  const struct {
    NMSTATE state;
    const char* nick;
  } cases[] = {
      {NMSTATE::NM_STATE_DISCONNECTED, "nm-state-disconnected"},
      {NMSTATE::NM_STATE_CONNECTING, "nm-state-connecting"},
      {NMSTATE::NM_STATE_CONNECTED_SITE, "nm-state-connected-site"},
      {NMSTATE::ASLEEP, "asleep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick);
    const uint32_t value = enums::to_underlying(c.state);
    // Counting from here shows that one change of state gives one signal, neither missed nor
    // doubled.
    const size_t before = seen.size();
    set_manager_state(value);
    ASSERT_TRUE(spin_until([&] { return seen.size() > before; }));
    EXPECT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back(), value);
    EXPECT_EQ(nm->cached_state(), value);
    EXPECT_EQ(nm->get_state(), value);
    EXPECT_EQ(enums::nick(static_cast<NMSTATE>(nm->get_state())), c.nick);
  }
}

TEST_F(NetworkManagerTest, ManagerThatGoesAwayReadsZero) {
  start_mock_manager();
  std::string error;
  auto nm = NetworkManagerProxy::create(error);
  ASSERT_NE(nm, nullptr) << error;
  ASSERT_TRUE(spin_until([&] { return nm->cached_state().has_value(); }));

  manager->stop();
  // Losing the owner is noticed through the main loop, so the cache is checked only after this
  // wait.
  ASSERT_TRUE(spin_until([&] { return !nm->has_owner(); }));
  EXPECT_FALSE(nm->cached_state().has_value());
  EXPECT_EQ(nm->get_state(), 0u);

  // It is picked up again when it comes back.
  start_mock_manager();
  ASSERT_TRUE(spin_until([&] { return nm->cached_state().has_value(); }));
  EXPECT_EQ(nm->get_state(), enums::to_underlying(NMSTATE::NM_STATE_CONNECTED_GLOBAL));
}

TEST_F(NetworkManagerTest, NoManagerOnTheBusReadsZero) {
  std::string error;
  auto nm = NetworkManagerProxy::create(error);
  ASSERT_NE(nm, nullptr) << error;
  EXPECT_EQ(nm->get_state(), 0u);
  // Gives asynchronous work begun by creation time to finish, so the second check sees the settled
  // proxy and not just the fresh one.
  spin_for(200);
  EXPECT_FALSE(nm->has_owner());
  EXPECT_EQ(nm->get_state(), 0u);
}

TEST_F(NetworkManagerTest, ManagerThatNeverAnswersIsBoundedByTheTimeOut) {
  // Owns the manager's name and never reads its messages.
  Child silent(std::vector<std::string>{
      TOVO_DBUSMOCK_PYTHON, "-c",
      "import dbus, time\n"
      "bus = dbus.SystemBus()\n"
      "bus.request_name('org.freedesktop.NetworkManager')\n"
      "time.sleep(600)\n"});
  // Without this wait the zero below could come from a name with no owner, and the silent manager
  // would not be tested at all.
  ASSERT_TRUE(spin_until([&] { return bus->has_owner(NetworkManagerProxy::kBusName); }, 30000));

  std::string error;
  auto nm = NetworkManagerProxy::create(error, 300);
  ASSERT_NE(nm, nullptr) << error;
  EXPECT_EQ(nm->get_state(), 0u);
  EXPECT_FALSE(nm->cached_state().has_value());
  // Going away while its own load is still waiting for an answer.
  nm.reset();
  // Runs the loop past the 300 given as time-out, so that a late callback reaching the destroyed
  // proxy would show up here.
  spin_for(500);
}

TEST(NetworkManagerNoBus, CreationFailsWithAnError) {
  TempDir dir;
  // The directory is new and nothing listens at this path, so connecting fails at once. The
  // variable is unset again after creation, so it does not outlive the test.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir.file("no_bus_here")).c_str(), 1);
  std::string error;
  auto nm = NetworkManagerProxy::create(error);
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  EXPECT_EQ(nm, nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
